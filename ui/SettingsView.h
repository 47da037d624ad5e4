#pragma once
#include "ui/View.h"

#include <functional>
#include <string>

class SaveManager;
class Text;

// The settings cog, visible in every phase, and the drop-down menu it opens and closes: the steering
// and jump modes of the user's character, and the privacy entry.
class SettingsView : public View<SettingsView>
{
public:
    // Steering: 0 keeps running in the last heading, 1 stops when the stick is let go.
    // Jump: 0 jumps when the finger is lifted, 1 jumps by itself.
    static constexpr int c_ModeCount = 2;

    // Set by the builder: the object that holds the menu's entries, the labels of the two mode entries,
    // and the modes that hold until the user picks one (the user's character template's).
    Ref<GameObject> m_MenuContainer;
    Ref<Text> m_SteeringLabel;
    Ref<Text> m_JumpLabel;
    int m_DefaultSteeringMode = 1;
    int m_DefaultJumpMode = 0;
    // Called after a mode entry changed the saved settings, so the match can take them at once.
    std::function<void()> m_OnModesChanged;

    bool m_IsMenuOpened = false;
    // Looked up on creation.
    Ref<SaveManager> m_SaveManager;

    void OnSettingsButton();
    // The mode entries: each press switches to the other mode and saves it.
    void OnSteeringButton();
    void OnJumpButton();
    // The privacy-consent entry: the game collects nothing, so there is nothing to ask.
    void OnGDPRButton();

    // The modes as saved, or the defaults.
    int steeringMode() const;
    int jumpMode() const;
    static std::string SteeringText(int _Mode);
    static std::string JumpText(int _Mode);

protected:
    void Awake() override;

private:
    void RefreshLabels();
};
