#include "ui/SettingsView.h"

#include "core/SaveManager.h"

void SettingsView::Awake()
{
    View<SettingsView>::Awake();
    m_SaveManager = SaveManager::Instance();
    if (GameObject* menu = m_MenuContainer.get())
        menu->SetActive(false);
    else
        Log::Error("SettingsView on '" + gameObject().name() + "' has no m_MenuContainer");
    // The cog is there in every phase, so it shows itself rather than wait for the binding.
    Show();
}

void SettingsView::OnSettingsButton()
{
    m_IsMenuOpened = !m_IsMenuOpened;
    if (GameObject* menu = m_MenuContainer.get())
        menu->SetActive(m_IsMenuOpened);
}

void SettingsView::OnGDPRButton() {}
