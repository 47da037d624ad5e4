#pragma once
#include "ui/View.h"

#include <string>

class Text;

// The end screen: "Victory!" or "Eliminated!", the final ranking beside it, and the continue button.
class EndView : public View<EndView>
{
public:
    // Set by the builder.
    Ref<Text> m_Header;

    void SetHeaderText(const std::string& _HeaderText);
    // Gives the ads hook its turn, then loads the game scene afresh for the next match.
    void OnContinueButton();
};
