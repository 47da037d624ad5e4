/*
 * Turns game phase changes into Show and Hide calls on the views. Awake looks the views up and
 * subscribes to the phase event, OnGamePhaseChanged chooses the calls by the new phase and in
 * places also by the old one, and OnDestroy unsubscribes. The tutorial hint is hidden after a
 * delay instead of by a phase. The views have to be findable by the time Awake runs.
 */
#include "ui/UIBinding.h"

#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/CurrencyView.h"
#include "ui/EndView.h"
#include "ui/InGameView.h"
#include "ui/KillView.h"
#include "ui/MainMenuView.h"
#include "ui/RankingView.h"
#include "ui/TutoView.h"

namespace
{
template <class V>
V* LookUp(const GameObject& _Owner)
{
    V* view = V::Instance();
    if (!view)
        Log::Error("UIBinding on '" + _Owner.name() + "' finds no " + SingletonLookup<V>::SimpleTypeName() +
                   "; it will not be shown or hidden");
    return view;
}

// The reference is resolved at each call, so a view that was never found is passed over.
template <class V>
void Show(const Ref<V>& _View)
{
    if (V* view = _View.get())
        view->Show();
}

template <class V>
void Hide(const Ref<V>& _View)
{
    if (V* view = _View.get())
        view->Hide();
}
} // namespace

void UIBinding::Awake()
{
    m_MainMenuView = LookUp<MainMenuView>(gameObject());
    m_CurrencyView = LookUp<CurrencyView>(gameObject());
    m_TutoView = LookUp<TutoView>(gameObject());
    m_InGameView = LookUp<InGameView>(gameObject());
    m_RankingView = LookUp<RankingView>(gameObject());
    m_KillView = LookUp<KillView>(gameObject());
    m_EndView = LookUp<EndView>(gameObject());
    FSMManager::onGamePhaseChanged.Add(this, &UIBinding::OnGamePhaseChanged);
}

// Without this the event would go on calling a binding that no longer exists.
void UIBinding::OnDestroy() { FSMManager::onGamePhaseChanged.Remove(this, &UIBinding::OnGamePhaseChanged); }

void UIBinding::OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::MAIN_MENU:
        // Only leaving the shop closes it; the first announcement of a scene comes from MAIN_MENU itself.
        if (_OldPhase == GamePhase::SHOP && m_HideShop)
            m_HideShop();
        Show(m_MainMenuView);
        Show(m_CurrencyView);
        break;
    case GamePhase::SHOP:
        Hide(m_MainMenuView);
        if (m_ShowShop)
            m_ShowShop();
        break;
    case GamePhase::TRANSITION:
        // Only a start from the main menu brings up the hint; entering from another phase leaves
        // the views as they are.
        if (_OldPhase != GamePhase::MAIN_MENU)
            break;
        Hide(m_MainMenuView);
        Show(m_TutoView);
        StartSequence(HideTutoLater());
        break;
    case GamePhase::GAME:
        Show(m_InGameView);
        Show(m_RankingView);
        Show(m_KillView);
        break;
    case GamePhase::PENDING_FAILURE:
    case GamePhase::PRE_VICTORY:
        Hide(m_InGameView);
        Show(m_EndView);
        break;
    // No view changes here, so whatever the earlier phases showed stays up.
    case GamePhase::PRE_FAILURE:
    case GamePhase::FAILURE:
    case GamePhase::VICTORY:
        break;
    }
}

// Looks the hint up again after the wait, and does nothing if there is none by then.
Sequence UIBinding::HideTutoLater()
{
    co_await Wait(c_TutoDuration);
    // The hint goes whatever phase the game has reached by then.
    Hide(Ref<TutoView>(TutoView::Instance()));
}
