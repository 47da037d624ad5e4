/*
 * Checks which views the interface shows and hides at a change of phase, and in what order.
 * ViewLog listens to the static OnShow and OnHide events of one view type, and BindingLog gathers
 * eight of them into one list, so the order across views is kept. The table test raises the phase
 * event directly on a fresh scene; the others go through the scene start, the phase machine and
 * the removal of the binding.
 */
#include "engine/core/Color.h"
#include "shop/ShopView.h"
#include "tests/ui/GameInterfaceFixture.h"
#include "ui/CurrencyView.h"
#include "ui/EndView.h"
#include "ui/InGameView.h"
#include "ui/KillView.h"
#include "ui/MainMenuView.h"
#include "ui/RankingView.h"
#include "ui/TutoView.h"
#include "ui/UIBinding.h"

#include <string>
#include <vector>

namespace
{
// Writes "+Name" on each Show and "-Name" on each Hide of one view type, in call order.
template <class V>
class ViewLog
{
public:
    // Keeps a reference to the list, which has to outlive this object.
    ViewLog(std::vector<std::string>& _Log, std::string _Name) : m_Log(_Log), m_Name(std::move(_Name))
    {
        V::OnShow.Add(this, &ViewLog::Shown);
        V::OnHide.Add(this, &ViewLog::Hidden);
    }
    // The events belong to the view type and outlive the log, so a listener left behind would be
    // called after its end.
    ~ViewLog()
    {
        V::OnShow.Remove(this, &ViewLog::Shown);
        V::OnHide.Remove(this, &ViewLog::Hidden);
    }
    // The events know this object by its address. A copy would never have been added, yet its
    // destructor would try to remove itself.
    ViewLog(const ViewLog&) = delete;
    ViewLog& operator=(const ViewLog&) = delete;

private:
    void Shown() { m_Log.push_back("+" + m_Name); }
    void Hidden() { m_Log.push_back("-" + m_Name); }
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

// Every view the binding drives.
struct BindingLog
{
    // Must stay the first member: the logs below hold a reference to it, and members are built in
    // this order and destroyed in reverse.
    std::vector<std::string> calls;
    ViewLog<MainMenuView> mainMenu{calls, "MainMenu"};
    ViewLog<CurrencyView> currency{calls, "Currency"};
    ViewLog<ShopView> shop{calls, "Shop"};
    ViewLog<TutoView> tuto{calls, "Tuto"};
    ViewLog<InGameView> inGame{calls, "InGame"};
    ViewLog<RankingView> ranking{calls, "Ranking"};
    ViewLog<KillView> kill{calls, "Kill"};
    ViewLog<EndView> end{calls, "End"};
};

struct BindingCase
{
    GamePhase from;
    GamePhase to;
    std::vector<std::string> calls;
};

using P = GamePhase;
} // namespace

class PhaseBindingTest : public GameInterfaceFixture
{
};

TEST_F(PhaseBindingTest, EachChangeShowsAndHidesItsViewsInOrder)
{
    // Each row gives the old phase, the new phase and the exact calls expected. An empty list
    // means that no logged view may be shown or hidden.
    const BindingCase cases[] = {
        {P::MAIN_MENU, P::MAIN_MENU, {"+MainMenu", "+Currency"}},
        // Only leaving the shop closes it.
        {P::SHOP, P::MAIN_MENU, {"-Shop", "+MainMenu", "+Currency"}},
        {P::TRANSITION, P::MAIN_MENU, {"+MainMenu", "+Currency"}},
        {P::PRE_VICTORY, P::MAIN_MENU, {"+MainMenu", "+Currency"}},
        {P::MAIN_MENU, P::SHOP, {"-MainMenu", "+Shop"}},
        {P::MAIN_MENU, P::TRANSITION, {"-MainMenu", "+Tuto"}},
        // The hint follows only the main menu.
        {P::SHOP, P::TRANSITION, {}},
        {P::GAME, P::TRANSITION, {}},
        {P::TRANSITION, P::TRANSITION, {}},
        {P::TRANSITION, P::GAME, {"+InGame", "+Ranking", "+Kill"}},
        {P::GAME, P::PENDING_FAILURE, {"-InGame", "+End"}},
        {P::GAME, P::PRE_VICTORY, {"-InGame", "+End"}},
        {P::PENDING_FAILURE, P::PRE_FAILURE, {}},
        {P::GAME, P::FAILURE, {}},
        {P::GAME, P::VICTORY, {}},
    };
    for (const BindingCase& c : cases)
    {
        Build();
        // Made after Build, so the views shown by the scene start are not in the list.
        BindingLog log;
        // Raised by hand, so a row can name a pair of phases without first bringing the machine
        // there.
        FSMManager::onGamePhaseChanged.Raise(c.from, c.to);
        EXPECT_EQ(log.calls, c.calls) << GamePhaseName(c.from) << " -> " << GamePhaseName(c.to);
    }
}

TEST_F(PhaseBindingTest, SceneStartFadesInTheMainMenuAndTheCoins)
{
    Build();
    FinishFades();
    EXPECT_TRUE(MainMenuView::Instance()->IsVisible());
    EXPECT_TRUE(CurrencyView::Instance()->IsVisible());
    EXPECT_FLOAT_EQ(MainMenuView::Instance()->m_Group->alpha(), 1.0f);
    // The values are results of IsVisible(), so false is the hidden state.
    for (bool hidden : {InGameView::Instance()->IsVisible(), EndView::Instance()->IsVisible(),
                        TutoView::Instance()->IsVisible(), ShopView::Instance()->IsVisible()})
        EXPECT_FALSE(hidden);
}

TEST_F(PhaseBindingTest, HintHidesTwoSecondsAfterTheTransitionWhateverThePhase)
{
    Build();
    fsm().ChangePhase(GamePhase::TRANSITION);
    TutoView* tuto = TutoView::Instance();
    ASSERT_TRUE(tuto->IsVisible());
    // The match may start meanwhile; the hint keeps its own time.
    driver->StepSeconds(1.0f);
    fsm().ChangePhase(GamePhase::GAME);
    // 1.0 s and 0.9 s make 1.9 s, just short of the limit; the 0.2 s below bring it to 2.1 s.
    driver->StepSeconds(0.9f);
    EXPECT_TRUE(tuto->IsVisible()) << "hidden before 2 s";
    driver->StepSeconds(0.2f);
    EXPECT_FALSE(tuto->IsVisible()) << "still shown after 2 s";
}

TEST_F(PhaseBindingTest, BindingDestroyedWithTheSceneHearsNoMoreChanges)
{
    Build();
    UIBinding* binding = world().FindObjectOfType<UIBinding>();
    ASSERT_NE(binding, nullptr);
    // Removed at once and not at the end of a frame, so the event below is raised with the binding
    // already gone. It has to take itself off that static event, or the raise would call a
    // destroyed object.
    world().DestroyImmediate(&binding->gameObject());
    // The views go with the canvas; a change now must reach nothing of the old interface.
    BindingLog log;
    FSMManager::onGamePhaseChanged.Raise(GamePhase::MAIN_MENU, GamePhase::SHOP);
    EXPECT_TRUE(log.calls.empty());
}
