/*
 * Turns Esc, the back key and a lost window focus into calls on the pause and quit screens, chosen
 * each frame by the current phase. Start looks the screens and the phase machine up, Update acts
 * on the input, and LateUpdate records the text field focus for the next Update. A missing quit
 * screen costs only the quit question and is not logged.
 */
#include "ui/PauseInput.h"

#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "ui/PauseView.h"
#include "ui/QuitView.h"

namespace
{
bool MatchRuns(GamePhase _Phase)
{
    return _Phase == GamePhase::TRANSITION || _Phase == GamePhase::GAME || _Phase == GamePhase::PENDING_FAILURE;
}
} // namespace

void PauseInput::Start()
{
    m_FSMManager = FSMManager::Instance();
    m_PauseView = PauseView::Instance();
    m_QuitView = QuitView::Instance();
    if (!m_FSMManager || !m_PauseView)
        Log::Error("PauseInput on '" + gameObject().name() + "' finds no " +
                   (m_FSMManager ? "PauseView" : "FSMManager") + "; Esc, back and focus loss do nothing");
}

void PauseInput::Update()
{
    FSMManager* machine = m_FSMManager.get();
    PauseView* pause = m_PauseView.get();
    if (!machine || !pause)
        return;
    // A field that was being edited when the frame began has had the key, whichever ran first.
    const bool back = (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Back)) &&
                      !m_TextFieldWasFocused && !InputField::anyFocused();
    const GamePhase phase = machine->CurrentPhase();
    // The pause screen keeps its keys while it is up, whatever the phase. The return below stops
    // the same press from also reaching the quit question.
    if (MatchRuns(phase) || pause->IsPaused())
    {
        // Lost focus is tested first and can only pause: if Esc comes in the same frame on a
        // paused game, the game stays paused, because a second Pause does nothing.
        if (Input::focusLost())
            pause->Pause();
        else if (back)
            pause->IsPaused() ? pause->Resume() : pause->Pause();
        return;
    }
    QuitView* quit = m_QuitView.get();
    if (phase == GamePhase::MAIN_MENU && back && quit)
        quit->IsVisible() ? quit->Hide() : quit->Show();
}

void PauseInput::LateUpdate() { m_TextFieldWasFocused = InputField::anyFocused(); }
