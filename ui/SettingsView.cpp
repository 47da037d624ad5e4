/*
 * Keeps the settings panel, its labels and the save data in step. The volumes and switches live in
 * a cached GameSettings: a button edits a copy, Change passes it to Keep, which caches, writes and
 * relabels, and then the listener is called. The steering and jump modes are not cached but read
 * from the save manager at each use. Awake has to run first, since it finds the save manager and
 * fills the cache.
 */
#include "ui/SettingsView.h"

#include "core/SaveManager.h"
#include "engine/ui/Text.h"

void SettingsView::Awake()
{
    // The base Awake hides the view, so it has to come before the Show at the end, which it would
    // otherwise undo.
    View<SettingsView>::Awake();
    m_SaveManager = SaveManager::Instance();
    if (m_SaveManager)
        m_Settings = GameSettings::Read(*m_SaveManager);
    if (GameObject* menu = m_MenuContainer.get())
        menu->SetActive(false);
    else
        Log::Error("SettingsView on '" + gameObject().name() + "' has no m_MenuContainer");
    RefreshLabels();
    // The cog is there in every phase, so it shows itself rather than wait for the binding.
    Show();
}

void SettingsView::OnSettingsButton()
{
    m_IsMenuOpened = !m_IsMenuOpened;
    if (GameObject* menu = m_MenuContainer.get())
        menu->SetActive(m_IsMenuOpened);
}

namespace
{
// A saved value that names no mode is the default, as the user's character takes it.
int KnownMode(int _Saved, int _Default) { return _Saved >= 0 && _Saved < SettingsView::c_ModeCount ? _Saved : _Default; }
} // namespace

int SettingsView::steeringMode() const
{
    // With two modes, a saved 7 gives the default, just as a missing save manager does.
    return m_SaveManager ? KnownMode(m_SaveManager->GetSteeringMode(m_DefaultSteeringMode), m_DefaultSteeringMode)
                         : m_DefaultSteeringMode;
}

int SettingsView::jumpMode() const
{
    return m_SaveManager ? KnownMode(m_SaveManager->GetJumpMode(m_DefaultJumpMode), m_DefaultJumpMode) : m_DefaultJumpMode;
}

void SettingsView::OnSteeringButton()
{
    // Starts from the mode in force rather than the raw saved number: with a saved 7 and a default
    // of 1, the first press saves 0.
    if (m_SaveManager)
        m_SaveManager->SetSteeringMode(steeringMode() == 1 ? 0 : 1);
    RefreshLabels();
    if (m_OnModesChanged)
        m_OnModesChanged();
}

void SettingsView::OnJumpButton()
{
    if (m_SaveManager)
        m_SaveManager->SetJumpMode(jumpMode() == 1 ? 0 : 1);
    RefreshLabels();
    if (m_OnModesChanged)
        m_OnModesChanged();
}

void SettingsView::Keep(const GameSettings& _Settings)
{
    m_Settings = _Settings;
    if (m_SaveManager)
        _Settings.Write(*m_SaveManager);
    RefreshLabels();
}

void SettingsView::Change(const GameSettings& _Settings)
{
    // Saving comes first, so a listener that reads settings() sees the same values as in its
    // argument.
    Keep(_Settings);
    if (m_OnSettingsChanged)
        m_OnSettingsChanged(_Settings);
}

void SettingsView::StepMusic(int _Steps)
{
    GameSettings s = settings();
    s.m_MusicVolume = GameSettings::StepVolume(s.m_MusicVolume, _Steps);
    Change(s);
}

void SettingsView::StepEffects(int _Steps)
{
    GameSettings s = settings();
    s.m_EffectsVolume = GameSettings::StepVolume(s.m_EffectsVolume, _Steps);
    Change(s);
}

void SettingsView::OnReducedMotionButton()
{
    GameSettings s = settings();
    s.m_ReducedMotion = !s.m_ReducedMotion;
    Change(s);
}

void SettingsView::OnFrameCounterButton()
{
    GameSettings s = settings();
    s.m_FrameCounter = !s.m_FrameCounter;
    Change(s);
}

void SettingsView::OnFullScreenButton()
{
    GameSettings s = settings();
    s.m_FullScreen = !s.m_FullScreen;
    Change(s);
}

void SettingsView::OnGDPRButton() {}

std::string SettingsView::SteeringText(int _Mode) { return _Mode == 1 ? "Stop when released" : "Keep running"; }

std::string SettingsView::JumpText(int _Mode) { return _Mode == 1 ? "Jump by itself" : "Lift to jump"; }

// 0 reads "Off" and 40 reads "40%".
std::string SettingsView::VolumeText(int _Percent) { return _Percent == 0 ? "Off" : std::to_string(_Percent) + "%"; }

std::string SettingsView::SwitchText(bool _On) { return _On ? "ON" : "OFF"; }

// Takes the modes from the save manager and the rest from m_Settings, so both must be up to date
// before the call. Labels that are not set are skipped.
void SettingsView::RefreshLabels()
{
    if (Text* label = m_SteeringLabel.get())
        label->SetText(SteeringText(steeringMode()));
    if (Text* label = m_JumpLabel.get())
        label->SetText(JumpText(jumpMode()));
    const GameSettings& s = m_Settings;
    const auto show = [](const Ref<Text>& _Label, const std::string& _Text) {
        if (Text* label = _Label.get())
            label->SetText(_Text);
    };
    show(m_MusicLabel, VolumeText(s.m_MusicVolume));
    show(m_EffectsLabel, VolumeText(s.m_EffectsVolume));
    show(m_ReducedMotionLabel, SwitchText(s.m_ReducedMotion));
    show(m_FrameCounterLabel, SwitchText(s.m_FrameCounter));
    show(m_FullScreenLabel, SwitchText(s.m_FullScreen));
}
