/*
 * Moves the settings between the save and a plain value. Read passes each saved number through a
 * range check that puts the default in place of a bad one, while Write stores the fields as they
 * stand, switches as 1 or 0. StepVolume changes no setting itself; it returns the new percentage
 * for the caller to keep.
 */
#include "ui/GameSettings.h"

#include "core/SaveManager.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace
{
// Both ends count as valid: a volume of 0 or 100 passes, while -1 or 101 is logged and gives the
// default.
int Checked(int _Saved, int _Default, int _Most, const char* _Key)
{
    if (_Saved >= 0 && _Saved <= _Most)
        return _Saved;
    Log::Error(std::string("Settings: the saved ") + _Key + " " + std::to_string(_Saved) + " is outside 0.." +
               std::to_string(_Most) + "; using " + std::to_string(_Default));
    return _Default;
}

// A switch must be exactly 0 or 1; a saved 2 is reported and gives the default instead of counting
// as on.
bool CheckedSwitch(int _Saved, bool _Default, const char* _Key) { return Checked(_Saved, _Default ? 1 : 0, 1, _Key) == 1; }
} // namespace

GameSettings GameSettings::Read(const SaveManager& _Save)
{
    // Left at the header's initial values, so the fallbacks are stated in one place.
    const GameSettings d;
    GameSettings s;
    s.m_MusicVolume = Checked(_Save.GetMusicVolume(d.m_MusicVolume), d.m_MusicVolume, 100, "MusicVolume");
    s.m_EffectsVolume = Checked(_Save.GetEffectsVolume(d.m_EffectsVolume), d.m_EffectsVolume, 100, "EffectsVolume");
    s.m_ReducedMotion = CheckedSwitch(_Save.GetReducedMotion(d.m_ReducedMotion), d.m_ReducedMotion, "ReducedMotion");
    s.m_FrameCounter = CheckedSwitch(_Save.GetFrameCounter(d.m_FrameCounter), d.m_FrameCounter, "FrameCounter");
    s.m_FullScreen = CheckedSwitch(_Save.GetFullScreen(d.m_FullScreen), d.m_FullScreen, "FullScreen");
    return s;
}

void GameSettings::Write(SaveManager& _Save) const
{
    _Save.SetMusicVolume(m_MusicVolume);
    _Save.SetEffectsVolume(m_EffectsVolume);
    _Save.SetReducedMotion(m_ReducedMotion ? 1 : 0);
    _Save.SetFrameCounter(m_FrameCounter ? 1 : 0);
    _Save.SetFullScreen(m_FullScreen ? 1 : 0);
}

// Negative steps lower the volume. From 70, two steps give 90; from 95, one step reaches 105 and
// is cut to 100.
int GameSettings::StepVolume(int _Percent, int _Steps) { return std::clamp(_Percent + _Steps * c_VolumeStep, 0, 100); }
