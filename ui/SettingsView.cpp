#include "ui/SettingsView.h"

#include "core/SaveManager.h"
#include "engine/ui/Text.h"

void SettingsView::Awake()
{
    View<SettingsView>::Awake();
    m_SaveManager = SaveManager::Instance();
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
    return m_SaveManager ? KnownMode(m_SaveManager->GetSteeringMode(m_DefaultSteeringMode), m_DefaultSteeringMode)
                         : m_DefaultSteeringMode;
}

int SettingsView::jumpMode() const
{
    return m_SaveManager ? KnownMode(m_SaveManager->GetJumpMode(m_DefaultJumpMode), m_DefaultJumpMode) : m_DefaultJumpMode;
}

void SettingsView::OnSteeringButton()
{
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

void SettingsView::OnGDPRButton() {}

std::string SettingsView::SteeringText(int _Mode) { return _Mode == 1 ? "Stop when released" : "Keep running"; }

std::string SettingsView::JumpText(int _Mode) { return _Mode == 1 ? "Jump by itself" : "Lift to jump"; }

void SettingsView::RefreshLabels()
{
    if (Text* label = m_SteeringLabel.get())
        label->SetText(SteeringText(steeringMode()));
    if (Text* label = m_JumpLabel.get())
        label->SetText(JumpText(jumpMode()));
}
