#include "ui/PauseView.h"

#include "engine/core/SceneManager.h"
#include "ui/SettingsView.h"

void PauseView::Awake()
{
    // The screen appears while game time stands still, so its fades run on interface time.
    m_FadesOnInterfaceTime = true;
    View<PauseView>::Awake();
}

void PauseView::OnDestroy()
{
    if (m_Paused)
        Time::SetPaused(false);
    View<PauseView>::OnDestroy();
}

void PauseView::Pause()
{
    if (m_Paused)
        return;
    m_Paused = true;
    Time::SetPaused(true);
    Show();
}

void PauseView::Resume()
{
    if (!m_Paused)
        return;
    m_Paused = false;
    Time::SetPaused(false);
    // The settings menu opened from here goes with the screen.
    if (SettingsView* settings = SettingsView::Instance(); settings && settings->m_IsMenuOpened)
        settings->OnSettingsButton();
    Hide();
}

void PauseView::OnSettingsButton()
{
    if (SettingsView* settings = SettingsView::Instance())
    {
        if (!settings->m_IsMenuOpened)
            settings->OnSettingsButton();
    }
    else
        Log::Error("PauseView on '" + gameObject().name() + "' finds no SettingsView to open");
}

void PauseView::OnQuitToMenuButton()
{
    Resume();
    SceneManager::LoadScene("Game");
}

void PauseView::OnQuitButton() { Application::Quit(); }
