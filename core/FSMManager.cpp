/*
 * Drives the game's phases by telling subscribers the old and the new phase of each change,
 * beginning with one announcement when the component is first enabled.
 */
#include "core/FSMManager.h"

#include "engine/core/Time.h"

const char* GamePhaseName(GamePhase _Phase)
{
    switch (_Phase)
    {
    case GamePhase::MAIN_MENU: return "MAIN_MENU";
    case GamePhase::SHOP: return "SHOP";
    case GamePhase::TRANSITION: return "TRANSITION";
    case GamePhase::GAME: return "GAME";
    case GamePhase::PENDING_FAILURE: return "PENDING_FAILURE";
    case GamePhase::PRE_FAILURE: return "PRE_FAILURE";
    case GamePhase::FAILURE: return "FAILURE";
    case GamePhase::PRE_VICTORY: return "PRE_VICTORY";
    case GamePhase::VICTORY: return "VICTORY";
    }
    // Reached only by a number outside the enum, such as a bad cast.
    return "UNKNOWN";
}

void FSMManager::Awake() { Application::SetTargetFrameRate(60); }

void FSMManager::OnEnable()
{
    // The scene's first announcement: (MAIN_MENU, MAIN_MENU), when the machine first becomes active.
    if (m_Announced)
        return;
    // Set before the announcement, so enabling the component again cannot repeat it.
    m_Announced = true;
    ChangePhase(GamePhase::MAIN_MENU);
}

void FSMManager::ChangePhase(GamePhase _GamePhase)
{
    onGamePhaseChanged.Raise(m_CurrentPhase, _GamePhase);
    m_CurrentPhase = _GamePhase;
}
