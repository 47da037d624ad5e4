/*
 * Tests how the phase manager announces changes and how managers are looked up across scenes. A
 * scene holds a listener and a phase manager; the listener writes down each announced pair and,
 * once it knows the manager, the phase the manager reports during the call. The event is static
 * and outlives a scene, so subscribers must leave it when they are destroyed, which the fixture
 * checks after each test. Two further tests cover the singleton lookup with two instances and with
 * none.
 */
#include "core/FSMManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Announcement = std::pair<GamePhase, GamePhase>;

// A subscriber as the game writes them: on creation in, on destruction out.
class PhaseListener : public Behaviour
{
public:
    std::vector<Announcement> heard;
    // Shorter than heard: machine is still null while the scene loads, so the first announcement
    // leaves no entry here. The indices of the two lists do not line up.
    std::vector<GamePhase> currentDuringCall;
    FSMManager* machine = nullptr;

    void OnGamePhaseChanged(GamePhase _Old, GamePhase _New)
    {
        heard.emplace_back(_Old, _New);
        if (machine)
            currentDuringCall.push_back(machine->CurrentPhase());
    }

protected:
    // Add and Remove must name the same object and method, or the static event would keep a
    // pointer to a destroyed listener.
    void Awake() override { FSMManager::onGamePhaseChanged.Add(this, &PhaseListener::OnGamePhaseChanged); }
    void OnDestroy() override { FSMManager::onGamePhaseChanged.Remove(this, &PhaseListener::OnGamePhaseChanged); }
};

class TwoManagers : public SingletonMB<TwoManagers>
{
};

int g_ScenesBuilt = 0;

void BuildPhaseScene(World& _World)
{
    ++g_ScenesBuilt;
    // The listener comes first, so it is subscribed before the manager exists and cannot miss its
    // opening announcement.
    _World.CreateGameObject("Listener").AddComponent<PhaseListener>();
    _World.CreateGameObject("FSMManager").AddComponent<FSMManager>();
}

struct PhaseMachineTest : ::testing::Test
{
    void SetUp() override
    {
        SceneManager::Register("PhaseScene", 91, BuildPhaseScene);
        ASSERT_TRUE(driver.LoadScene("PhaseScene"));
        listener = driver.world().FindObjectOfType<PhaseListener>();
        machine = FSMManager::Instance();
        listener->machine = machine;
    }
    void TearDown() override
    {
        // Destroying the objects runs their OnDestroy, so the count is read after it.
        driver.world().DestroyAll();
        EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), 0) << "a subscriber outlived its scene";
    }

    HeadlessDriver driver;
    PhaseListener* listener = nullptr;
    FSMManager* machine = nullptr;
};
} // namespace

TEST_F(PhaseMachineTest, FirstAnnouncementIsMainMenuToMainMenu)
{
    ASSERT_NE(machine, nullptr);
    // Comparing the whole list also proves that loading the scene announced exactly once.
    EXPECT_EQ(listener->heard, (std::vector<Announcement>{{GamePhase::MAIN_MENU, GamePhase::MAIN_MENU}}));
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(PhaseMachineTest, SubscribersReadTheOldPhaseDuringTheCall)
{
    machine->ChangePhase(GamePhase::TRANSITION);
    machine->ChangePhase(GamePhase::GAME);
    // ChangePhase raises the event before it stores the new phase. During the change from
    // TRANSITION to GAME a subscriber therefore still reads TRANSITION and must take the new phase
    // from its argument.
    EXPECT_EQ(listener->currentDuringCall.back(), GamePhase::TRANSITION);
    EXPECT_EQ(machine->CurrentPhase(), GamePhase::GAME);
    // Repeats are announced like any other change.
    machine->ChangePhase(GamePhase::GAME);
    EXPECT_EQ(listener->heard.back(), (Announcement{GamePhase::GAME, GamePhase::GAME}));
}

TEST_F(PhaseMachineTest, ChangeWithNoSubscriberOnlyStores)
{
    // Removes the only subscriber at once; the listener pointer must not be used after this.
    DestroyImmediate(&listener->gameObject());
    EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), 0);
    machine->ChangePhase(GamePhase::SHOP);
    EXPECT_EQ(machine->CurrentPhase(), GamePhase::SHOP);
}

TEST_F(PhaseMachineTest, ReloadFindsTheNewInstanceAndOldSubscribersAreGone)
{
    Ref<PhaseListener> oldListener(listener);
    FSMManager* oldMachine = machine;
    // Leaves MAIN_MENU first, so that finding MAIN_MENU after the reload shows a new manager and
    // not the old one's state.
    oldMachine->ChangePhase(GamePhase::GAME);
    SceneManager::LoadScene("PhaseScene");
    driver.Step();
    EXPECT_FALSE(oldListener);
    FSMManager* fresh = FSMManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
    EXPECT_EQ(fresh->CurrentPhase(), GamePhase::MAIN_MENU);
    EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), 1); // only the new scene's listener
    PhaseListener* newListener = driver.world().FindObjectOfType<PhaseListener>();
    EXPECT_EQ(newListener->heard, (std::vector<Announcement>{{GamePhase::MAIN_MENU, GamePhase::MAIN_MENU}}));
}

TEST(SingletonMB, WarnsOnceWhenTwoInstancesExistAndKeepsTheFirst)
{
    HeadlessDriver driver;
    TwoManagers& first = driver.world().CreateGameObject("a").AddComponent<TwoManagers>();
    driver.world().CreateGameObject("b").AddComponent<TwoManagers>();
    // Capture starts after both objects are created, so the warning counted comes from the
    // lookups: two calls, one line.
    LogCapture log;
    EXPECT_EQ(TwoManagers::Instance(), &first);
    EXPECT_EQ(TwoManagers::Instance(), &first);
    EXPECT_EQ(log.Count(LogLevel::Warning, "There is more than one manager of this type in this scene : TwoManagers"), 1);
}

// The lookup does not create a manager, and it must not hand back one cached from an earlier
// test's world.
TEST(SingletonMB, NoInstanceGivesNull)
{
    HeadlessDriver driver;
    EXPECT_EQ(TwoManagers::Instance(), nullptr);
}
