#pragma once
#include "engine/core/Component.h"

struct GameSettings;

// Puts the saved settings into effect (the two volumes, the frame-time counter, the window) and keeps the
// save in step with the keys that change them behind the settings view's back: F1 for the frame-time
// counter, F11 and Alt+Return for fullscreen. Those keys save their choice like the panel's entries do.
class SettingsKeeper : public Behaviour
{
public:
    // The volumes always; the counter and the window too when _Switches is set (the panel's volume
    // steps leave the window alone).
    static void Apply(const GameSettings& _Settings, bool _Switches);

protected:
    void Awake() override;
    void Update() override;

private:
    // The counter and window state last put in effect or saved, to tell a key's change apart.
    bool m_KnownFrameCounter = false;
    bool m_KnownFullScreen = false;
};
