#pragma once
#include "ui/View.h"

// The question the main menu asks before the game closes: quit, or stay.
class QuitView : public View<QuitView>
{
public:
    void OnQuitButton();
    void OnStayButton() { Hide(); }
};
