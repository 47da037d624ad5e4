/*
 * Connects the menu's name field and buttons to the save and the phase machine. Awake looks both
 * managers up and reports a missing one; the handlers that need it then do nothing. The name
 * travels from the save to the field on creation and back through the field's end-of-edit event,
 * cut to the same limit both ways.
 */
#include "ui/MainMenuView.h"

#include "core/AdsManager.h"
#include "core/Constants.h"
#include "core/FSMManager.h"
#include "core/SaveManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Utf8.h"

void MainMenuView::Awake()
{
    View<MainMenuView>::Awake();
    m_FSMManager = FSMManager::Instance();
    m_SaveManager = SaveManager::Instance();
    if (!m_FSMManager)
        Log::Error("MainMenuView on '" + gameObject().name() + "' finds no FSMManager; play and shop do nothing");
    if (!m_SaveManager)
        Log::Error("MainMenuView on '" + gameObject().name() + "' finds no SaveManager; the name is not saved");

    InputField* field = m_PlayerNameField.get();
    if (!field)
    {
        Log::Error("MainMenuView on '" + gameObject().name() + "' has no m_PlayerNameField");
        return;
    }
    // Added even without a save manager, since the listener checks for one itself. OnDestroy makes
    // the matching Remove call, so the two must name the same method.
    field->onEndEdit.Add(this, &MainMenuView::OnNameChanged);
    // Filling in the saved name is no edit by the user, so the field's listeners are not told.
    if (m_SaveManager)
        field->SetTextWithoutNotify(Utf8::Truncate(m_SaveManager->GetPlayerName(), Constants::c_MaxPlayerNameLength));
}

void MainMenuView::OnDestroy()
{
    // The field may go first when the whole scene is torn down.
    if (InputField* field = m_PlayerNameField.get())
        field->onEndEdit.Remove(this, &MainMenuView::OnNameChanged);
    // Undone in the reverse order of Awake: the listener first, the base class last.
    View<MainMenuView>::OnDestroy();
}

void MainMenuView::OnNameChanged(std::string _PlayerName)
{
    // The field keeps to the limit already; a name handed in any other way is cut the same.
    if (m_SaveManager)
        m_SaveManager->SetPlayerName(Utf8::Truncate(_PlayerName, Constants::c_MaxPlayerNameLength));
}

void MainMenuView::OnPlayButton()
{
    if (Corvatool::AdsManager* ads = Corvatool::AdsManager::Instance())
        ads->ShowFS();
    // The phase changes after the ads call, and also when there is no ads manager.
    if (m_FSMManager)
        m_FSMManager->ChangePhase(GamePhase::TRANSITION);
}

void MainMenuView::OnShopButton()
{
    if (m_FSMManager)
        m_FSMManager->ChangePhase(GamePhase::SHOP);
}
