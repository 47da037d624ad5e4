#pragma once
#include "ui/View.h"

// The pause screen: while it is up the match stands still (game time, physics, sequences, the titan)
// and the interface runs on. Resume carries on from the very frame the game stopped at.
class PauseView : public View<PauseView>
{
public:
    // Freezes game time and shows the screen; nothing more when already paused.
    void Pause();
    // Hides the screen and lets game time run again.
    void Resume();
    bool IsPaused() const { return m_Paused; }

    void OnResumeButton() { Resume(); }
    // Opens the settings menu over the pause screen; the game stays paused.
    void OnSettingsButton();
    // Leaves the match for the main menu: the game scene starts afresh.
    void OnQuitToMenuButton();
    void OnQuitButton();

protected:
    void Awake() override;
    // A pause must never outlive its screen: a scene change or a torn-down interface lets time run again.
    void OnDestroy() override;

private:
    bool m_Paused = false;
};
