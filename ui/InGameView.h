#pragma once
#include "ui/View.h"

#include <string>

class Text;
namespace CustomPackages
{
class VisualJoystick;
}

// The display over a match: it carries the on-screen joystick and a label for short messages that
// pop in, stay half a second and shrink away.
class InGameView : public View<InGameView>
{
public:
    static constexpr float c_MessageHiddenScale = 0.01f;
    static constexpr float c_MessagePopSpeed = 4.0f; // pop in and shrink each take 0.25 s
    static constexpr float c_MessageHoldDuration = 0.5f;

    // Set by the builder.
    Ref<CustomPackages::VisualJoystick> m_Jostick;
    Ref<Text> m_MessageText;

    // Shows the view with the message label hidden.
    void Show() override;
    // Replaces any message under way.
    void ShowMessage(const std::string& _Message);

private:
    Sequence MessageSequence();
    void SetMessageScale(float _Scale);

    SequenceHandle m_MessageCoroutine;
};
