#include "content/SettingsKeeper.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/overlay/Gizmos.h"
#include "ui/GameSettings.h"
#include "ui/SettingsView.h"

void SettingsKeeper::Apply(const GameSettings& _Settings, bool _Switches)
{
    Audio::SetBusVolume(AudioBus::MUSIC, static_cast<float>(_Settings.m_MusicVolume) / 100.0f);
    Audio::SetBusVolume(AudioBus::EFFECTS, static_cast<float>(_Settings.m_EffectsVolume) / 100.0f);
    if (!_Switches)
        return;
    DebugSwitches::frameCounter = _Settings.m_FrameCounter;
    Screen::SetFullScreen(_Settings.m_FullScreen);
}

void SettingsKeeper::Awake()
{
    const SettingsView* view = SettingsView::Instance();
    if (!view)
    {
        Log::Error("SettingsKeeper on '" + gameObject().name() + "' finds no SettingsView; the saved settings stay unused");
        return;
    }
    GameSettings settings = view->settings();
    // --fullscreen asks for this run alone: it wins over a saved window without being saved. The keys
    // save what they switch, so a new scene finds the save and the window in step.
    settings.m_FullScreen = settings.m_FullScreen || Screen::fullScreen();
    Apply(settings, true);
    m_KnownFrameCounter = DebugSwitches::frameCounter;
    m_KnownFullScreen = Screen::fullScreen();
}

void SettingsKeeper::Update()
{
    const bool counter = DebugSwitches::frameCounter;
    const bool full = Screen::fullScreen();
    if (counter == m_KnownFrameCounter && full == m_KnownFullScreen)
        return;
    m_KnownFrameCounter = counter;
    m_KnownFullScreen = full;
    if (SettingsView* view = SettingsView::Instance())
    {
        GameSettings settings = view->settings();
        settings.m_FrameCounter = counter;
        settings.m_FullScreen = full;
        view->Keep(settings);
    }
}
