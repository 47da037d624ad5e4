#pragma once
#include "ui/View.h"

// A failure screen with a continue button. Nothing shows it in the current game flow.
class FailureView : public View<FailureView>
{
public:
    // Loads the game scene afresh.
    void OnContinueButton();
};
