#pragma once
#include "ui/GameSettings.h"
#include "ui/View.h"

#include <functional>
#include <string>

class SaveManager;
class Text;

// The settings cog, visible in every phase, and the settings panel it opens and closes: the music and
// effects volumes, reduced motion, the frame-time counter, fullscreen, the steering and jump modes of the
// user's character, and the privacy entry. Every change is saved at once.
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
    Ref<Text> m_MusicLabel;
    Ref<Text> m_EffectsLabel;
    Ref<Text> m_ReducedMotionLabel;
    Ref<Text> m_FrameCounterLabel;
    Ref<Text> m_FullScreenLabel;
    int m_DefaultSteeringMode = 1;
    int m_DefaultJumpMode = 0;
    // Called after a mode entry changed the saved settings, so the match can take them at once.
    std::function<void()> m_OnModesChanged;
    // Called after any other entry changed the saved settings, with the settings now saved.
    std::function<void(const GameSettings&)> m_OnSettingsChanged;

    bool m_IsMenuOpened = false;
    // Looked up on creation.
    Ref<SaveManager> m_SaveManager;

    void OnSettingsButton();
    // The mode entries: each press switches to the other mode and saves it.
    void OnSteeringButton();
    void OnJumpButton();
    // Each volume steps by GameSettings::c_VolumeStep; the switches turn their setting over.
    void OnMusicDownButton() { StepMusic(-1); }
    void OnMusicUpButton() { StepMusic(1); }
    void OnEffectsDownButton() { StepEffects(-1); }
    void OnEffectsUpButton() { StepEffects(1); }
    void OnReducedMotionButton();
    void OnFrameCounterButton();
    void OnFullScreenButton();
    // The privacy-consent entry: the game collects nothing, so there is nothing to ask.
    void OnGDPRButton();

    // The modes as saved, or the defaults.
    int steeringMode() const;
    int jumpMode() const;
    // The other settings as saved (read on creation, so a damaged value is reported once), or the
    // defaults without a save manager.
    const GameSettings& settings() const { return m_Settings; }
    // Saves _Settings and shows them, without calling m_OnSettingsChanged: for a change made elsewhere
    // (F1, F11) that has already taken effect.
    void Keep(const GameSettings& _Settings);
    static std::string SteeringText(int _Mode);
    static std::string JumpText(int _Mode);
    static std::string VolumeText(int _Percent);
    static std::string SwitchText(bool _On);

protected:
    void Awake() override;

private:
    void RefreshLabels();
    void StepMusic(int _Steps);
    void StepEffects(int _Steps);
    void Change(const GameSettings& _Settings);

    GameSettings m_Settings;
};
