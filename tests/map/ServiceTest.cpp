/*
 * Checks how Service turns game phases into Init, Play and Stop, and when its three loops run. A
 * probe overrides these hooks and notes them in order, so a test can compare whole sequences.
 * Phases arrive through the static event FSMManager::onGamePhaseChanged, which a service joins on
 * creation and leaves on destruction. A service created during GAME does not wait for the event
 * but catches up within the base's creation step.
 */
#include "ServiceFixture.h"

#include "map/Service.h"

#include <string>
#include <vector>

namespace
{
// Records what the base makes it do.
class ProbeService : public Service
{
public:
    std::vector<std::string> calls;
    int playLoops = 0;
    int fixedPlayLoops = 0;
    int latePlayLoops = 0;

    void Play() override
    {
        Service::Play();
        calls.push_back("Play");
    }
    void Stop() override
    {
        Service::Stop();
        calls.push_back("Stop");
    }

protected:
    void Awake() override
    {
        Service::Awake();
        // Noted after the base's Awake returns, so whatever the base does during creation stands
        // before this entry.
        calls.push_back("own creation");
    }
    void Init() override { calls.push_back("Init"); }
    void PlayLoop() override { ++playLoops; }
    void FixedPlayLoop() override { ++fixedPlayLoops; }
    void LatePlayLoop() override { ++latePlayLoops; }
};

using Calls = std::vector<std::string>;

struct PhaseCase
{
    GamePhase phase;
    Calls calls;
    bool playingAfter; // starting from a playing service
};

// The rows are applied to a service that already plays. GAME is therefore announced a second time
// and calls Play again, while MAIN_MENU runs Init without ending the play.
const std::vector<PhaseCase> kPhaseCases = {
    {GamePhase::MAIN_MENU, {"Init"}, true},
    {GamePhase::SHOP, {}, true},
    {GamePhase::TRANSITION, {}, true},
    {GamePhase::GAME, {"Play"}, true},
    {GamePhase::PENDING_FAILURE, {}, true},
    {GamePhase::PRE_FAILURE, {}, true},
    {GamePhase::FAILURE, {"Stop"}, false},
    {GamePhase::PRE_VICTORY, {"Stop"}, false},
    {GamePhase::VICTORY, {"Stop"}, false},
};
} // namespace

TEST_F(ServiceFixture, EachPhaseGetsItsReaction)
{
    for (const PhaseCase& c : kPhaseCases)
    {
        SCOPED_TRACE(GamePhaseName(c.phase));
        ProbeService& service = world().CreateGameObject("Service").AddComponent<ProbeService>();
        // Brings the machine back from the phase the previous row left it in, so that each row
        // starts from a playing service.
        Change(GamePhase::GAME);
        ASSERT_TRUE(service.isPlaying());
        // Drops the entries made by creation and by the first Play, which are not part of the row.
        service.calls.clear();

        Change(c.phase);
        EXPECT_EQ(service.calls, c.calls);
        EXPECT_EQ(service.isPlaying(), c.playingAfter);
        DestroyImmediate(&service.gameObject());
    }
}

TEST_F(ServiceFixture, TheSceneStartAnnouncementInitialises)
{
    // Built with the scene, ahead of the machine that announces (MAIN_MENU, MAIN_MENU) when it wakes.
    world().DestroyAll();
    // Creation steps wait until EndBuild, so both objects exist before either wakes. The fixture's
    // own machine is gone, so Change cannot be used in this test.
    world().BeginBuild();
    ProbeService& service = world().CreateGameObject("Service").AddComponent<ProbeService>();
    world().CreateGameObject("FSMManager").AddComponent<FSMManager>();
    world().EndBuild();
    // Init comes after the service's own creation, which shows that the announcement caused it and
    // not the catching up.
    EXPECT_EQ(service.calls, (Calls{"own creation", "Init"}));
    EXPECT_FALSE(service.isPlaying());
}

TEST_F(ServiceFixture, CreatedMidMatchItInitialisesAndPlaysBeforeItsOwnCreationWork)
{
    Change(GamePhase::GAME);
    ProbeService& service = world().CreateGameObject("Late").AddComponent<ProbeService>();
    // A derived service whose Init or Play needs something made in its own Awake has to make it
    // before calling the base, or it is missing when created in mid-match.
    EXPECT_EQ(service.calls, (Calls{"Init", "Play", "own creation"}));
    EXPECT_TRUE(service.isPlaying());
    // Creation starts the play but runs no loop; the first comes with the next frame.
    EXPECT_EQ(service.playLoops, 0);
    driver.Step();
    EXPECT_EQ(service.playLoops, 1);
}

TEST_F(ServiceFixture, CreatedInAnotherPhaseItWaitsForTheNextChanges)
{
    for (GamePhase phase : {GamePhase::SHOP, GamePhase::TRANSITION, GamePhase::PENDING_FAILURE})
    {
        SCOPED_TRACE(GamePhaseName(phase));
        Change(phase);
        ProbeService& service = world().CreateGameObject("Idle").AddComponent<ProbeService>();
        // Neither Init nor Play: these phases give a new service nothing to catch up on.
        EXPECT_EQ(service.calls, (Calls{"own creation"}));
        // Play still comes with GAME, even without an Init before it.
        Change(GamePhase::GAME);
        EXPECT_EQ(service.calls, (Calls{"own creation", "Play"}));
        DestroyImmediate(&service.gameObject());
    }
}

TEST_F(ServiceFixture, TheLoopsRunOnlyWhilePlaying)
{
    ProbeService& service = world().CreateGameObject("Service").AddComponent<ProbeService>();
    driver.Step(10);
    EXPECT_EQ(service.playLoops + service.fixedPlayLoops + service.latePlayLoops, 0);

    Change(GamePhase::GAME);
    driver.Step(30); // half a second: 25 physics steps of 0.02 s
    EXPECT_EQ(service.playLoops, 30);
    EXPECT_EQ(service.latePlayLoops, 30);
    // 0.5 / 0.02 = 25, give or take one step that falls on either side of the last frame.
    EXPECT_NEAR(service.fixedPlayLoops, 25, 1);

    Change(GamePhase::PRE_VICTORY);
    // The counters keep their values after a stop, so they are compared with these and not with
    // zero.
    const int frames = service.playLoops;
    const int steps = service.fixedPlayLoops;
    const int late = service.latePlayLoops;
    driver.Step(30);
    EXPECT_EQ(service.playLoops, frames);
    EXPECT_EQ(service.fixedPlayLoops, steps);
    EXPECT_EQ(service.latePlayLoops, late);
}

TEST_F(ServiceFixture, ADestroyedServiceHearsNoMorePhases)
{
    const int before = FSMManager::onGamePhaseChanged.Count();
    ProbeService& service = world().CreateGameObject("Service").AddComponent<ProbeService>();
    // Exactly one subscription for each service; a second would run its reactions twice.
    EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), before + 1);
    Destroy(&service.gameObject());
    // Destroy is given a frame to take effect before the count is read.
    driver.Step();
    EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), before);
    Change(GamePhase::GAME); // would reach a freed service if it were still subscribed
}

// A plain test with its own driver, because ServiceFixture would add the machine that has to be
// absent here.
TEST(ServiceWithoutMachine, WarnsAndWaits)
{
    HeadlessDriver driver;
    // Has to exist before the service, whose creation writes the warning.
    LogCapture log;
    ProbeService& service = driver.world().CreateGameObject("Alone").AddComponent<ProbeService>();
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "Service on \"Alone\": no FSMManager in the scene; it waits for a phase change to start"));
    EXPECT_FALSE(service.isPlaying());
    // There is no TearDown to do this. The event is static and shared between tests, so a
    // subscription left behind would upset their counts.
    driver.world().DestroyAll();
    EXPECT_EQ(FSMManager::onGamePhaseChanged.Count(), 0);
}
