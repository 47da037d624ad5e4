#pragma once
#include "core/GamePhase.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <functional>

class CurrencyView;
class EndView;
class InGameView;
class KillView;
class MainMenuView;
class RankingView;
class TutoView;

// Shows and hides the views as the game phase changes. The views never show or hide each other.
class UIBinding : public Behaviour
{
public:
    // How long the tutorial hint stays after the match begins to start.
    static constexpr float c_TutoDuration = 2.0f;

    // The shop screen, set by the builder: the binding stays the same whether the shop is the real
    // screen or the close-button stand-in. Either may be empty.
    std::function<void()> m_ShowShop;
    std::function<void()> m_HideShop;

    // Looked up on creation; a missing view is logged then and skipped afterwards.
    Ref<MainMenuView> m_MainMenuView;
    Ref<CurrencyView> m_CurrencyView;
    Ref<TutoView> m_TutoView;
    Ref<InGameView> m_InGameView;
    Ref<RankingView> m_RankingView;
    Ref<KillView> m_KillView;
    Ref<EndView> m_EndView;

    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Sequence HideTutoLater();
};
