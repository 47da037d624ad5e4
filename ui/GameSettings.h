#pragma once

class SaveManager;

// The player's settings beyond the steering and jump modes, as one plain value: what the settings view
// shows and changes, and what the game applies (the two volumes, the motion effects, the frame-time
// counter, the window).
struct GameSettings
{
    static constexpr int c_VolumeStep = 10; // percent per press of a volume's - or +
    int m_MusicVolume = 70;    // percent, 0..100
    int m_EffectsVolume = 100; // percent, 0..100
    bool m_ReducedMotion = false;
    bool m_FrameCounter = false;
    bool m_FullScreen = false;

    // The saved settings; a value never saved is the default above, a damaged one is logged (key, value
    // and the default used) and replaced by the default.
    static GameSettings Read(const SaveManager& _Save);
    void Write(SaveManager& _Save) const;
    // Steps a volume by one press, kept in 0..100.
    static int StepVolume(int _Percent, int _Steps);

    bool operator==(const GameSettings&) const = default;
};
