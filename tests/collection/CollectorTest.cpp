/*
 * Checks how pick-ups are thrown, found, flown to a collector and counted. Most tests place
 * collectors and pick-ups first, enter the match through StartMatch, then advance time with the
 * driver and read the results. A collector's search makes a pick-up unpickable at once, but the
 * count, the event, the effect and the destruction wait until the flight ends, so the tests look
 * both before and after that moment. Calling Pick, Throw or DropCollectible directly skips the
 * search, and a collector radius of 0 keeps the search from interfering.
 */
#include "CollectionFixture.h"

#include "map/CollectibleSeek.h"

#include <cmath>
#include <vector>

namespace
{
// Stores each value the event sends, in order, so a test can check both how often it fired and
// what it carried. It lives on the test's stack, so it is removed from a collector that outlives
// it.
struct Earned
{
    std::vector<int> counts;
    void OnEarned(int _Count) { counts.push_back(_Count); }
};

// Leaves y out, so height never affects a measured throw or flight.
float GroundDistance(Vector3 _A, Vector3 _B)
{
    const float dx = _A.x - _B.x, dz = _A.z - _B.z;
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace

TEST_F(CollectionFixture, ACollectorPicksWhatIsInRangeAndCountsItWhenItArrives)
{
    Collector& collector = MakeCollector("Collector", {0, 0, 0});
    Earned earned;
    collector.onCollectibleEarned.Add(&earned, &Earned::OnEarned);
    Collectible& near1 = MakePickup({1, 0, 0});
    Collectible& near2 = MakePickup({0, 0, -1});
    Collectible& far = MakePickup({4, 0, 0});
    StartMatch();

    driver.Step(3); // registered, but the first search waits 0.1 s after the match starts
    EXPECT_TRUE(near1.IsPickable());
    // Both near pick-ups are 1 away, inside the default radius of 1.5, while the far one is 4
    // away.
    driver.StepSeconds(0.1f);
    EXPECT_FALSE(near1.IsPickable());
    EXPECT_FALSE(near2.IsPickable());
    EXPECT_TRUE(far.IsPickable());
    EXPECT_EQ(collector.GetCollectibleCount(), 0) << "a pick-up counts when its flight ends, not when picked";
    EXPECT_EQ(spawnedEffects, 0);

    // Covers the whole 0.5 s flight with some frames to spare.
    driver.StepSeconds(0.6f);
    EXPECT_EQ(collector.GetCollectibleCount(), 2);
    // The event carries the running total, not the amount added: two arrivals give 1, then 2.
    EXPECT_EQ(earned.counts, (std::vector<int>{1, 2}));
    EXPECT_EQ(spawnedEffects, 2);
    EXPECT_EQ(LivePickups(), 1) << "picked pick-ups are destroyed on arrival";
    EXPECT_TRUE(far.IsPickable());
    collector.onCollectibleEarned.Remove(&earned, &Earned::OnEarned);
}

TEST_F(CollectionFixture, AFlightBendsAroundTheWorldOriginAndEndsOnTheCollector)
{
    Collector& collector = MakeCollector("Collector", {0, 0, 10});
    Collectible& pickup = MakePickup({10, 0, 0});
    // The pick-up is about 14.1 away, so the collector's own search could reach it too. The final
    // count of 1 therefore also shows that one pick-up is not counted twice.
    collector.m_CollectRadius = 20.0f;
    StartMatch();
    driver.Step(1);
    pickup.Pick(collector);
    driver.StepSeconds(0.25f);
    // Halfway along the great circle between (10, 0, 0) and (0, 0, 10): still 10 from the origin.
    EXPECT_NEAR(pickup.transform().position().magnitude(), 10.0f, 0.05f);
    // The straight line's midpoint (5, 0, 5) is only 7.07 from the origin. The arc's midpoint is
    // near (7.07, 0, 7.07), about 2.9 away from it, so a limit of 1 tells the two paths apart.
    EXPECT_GT(GroundDistance(pickup.transform().position(), {5, 0, 5}), 1.0f) << "not a straight line";
    driver.StepSeconds(0.3f);
    EXPECT_EQ(collector.GetCollectibleCount(), 1);
}

TEST_F(CollectionFixture, APickUpInMidThrowStopsWhereItIsAndFliesFromThere)
{
    // With a radius of 0 only the explicit Pick below can start the flight.
    Collector& collector = MakeCollector("Collector", {0, 0, 0}, 0.0f);
    StartMatch();
    Collectible& pickup = MakePickup({20, 0, 0});
    pickup.Throw({20, 5, 0});
    EXPECT_TRUE(pickup.isThrowing());
    EXPECT_EQ(pickup.transform().position().y, 0.0f) << "the height comes from the curve alone";
    driver.StepSeconds(0.2f);
    const Vector3 caught = pickup.transform().position();
    pickup.Pick(collector);
    EXPECT_FALSE(pickup.isThrowing());
    // The flight's first step runs inside Pick, the next one a frame later: two frames of a 0.5 s
    // flight from where the throw was cut, towards the collector at the origin.
    driver.Step(1);
    const Vector3 flown = pickup.transform().position();
    // From 20 away, 4/60 of the way leaves about 18.67 to go and 1.33 covered. The two checks
    // together prove the direction: the pick-up got closer to the origin by as much as it moved.
    EXPECT_NEAR(flown.magnitude(), caught.magnitude() * (1.0f - 4.0f / 60.0f), 0.01f);
    EXPECT_NEAR(GroundDistance(flown, caught), caught.magnitude() * 4.0f / 60.0f, 0.01f);
}

TEST_F(CollectionFixture, AThrowLandsWithinItsRadiusAndIsFiledWhereItLands)
{
    struct Case
    {
        Vector3 from;
    };
    const std::vector<Case> cases = {{{0, 0, 0}}, {{7, 3, -4}}, {{-12, 0, 9}}};
    for (const Case& c : cases)
    {
        // No match is started here, so throwing, landing and filing in the map must all work
        // without one.
        Collectible& pickup = MakePickup(c.from);
        pickup.Throw(c.from); // spawned and thrown in one frame: not registered yet
        EXPECT_LT(pickup.mapIndex(), 0);
        driver.StepSeconds(0.6f);
        EXPECT_FALSE(pickup.isThrowing());
        const Vector3 landed = pickup.transform().position();
        // The second case starts at y 3 and still lands at 0, because the template's height curve
        // is constantly 0.
        EXPECT_EQ(landed.y, 0.0f);
        const float distance = GroundDistance(landed, c.from);
        // A throw covers at least 0.1 and at most the template's m_ThrowRadius of 3. The small
        // margins absorb float rounding.
        EXPECT_GE(distance, 0.1f - 1e-4f);
        EXPECT_LE(distance, 3.0f + 1e-4f);
        std::vector<GameObject*> found;
        map->FindEntities(landed, 0.01f, found, LayerMask::NameToLayer("Collectible"));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], &pickup.gameObject());
        world().DestroyImmediate(&pickup.gameObject());
    }
}

TEST_F(CollectionFixture, APickedPickUpIsIgnoredByEveryLaterSearch)
{
    Collector& first = MakeCollector("First", {0, 0, 0});
    Collector& second = MakeCollector("Second", {1, 0, 0});
    // The pick-up is 0.5 from both collectors, so range does not decide who gets it; the order of
    // searching does.
    MakePickup({0.5f, 0, 0});
    StartMatch();
    driver.StepSeconds(1.0f);
    EXPECT_EQ(first.GetCollectibleCount(), 1) << "the first to search picks it";
    EXPECT_EQ(second.GetCollectibleCount(), 0);
}

TEST_F(CollectionFixture, APickUpWhoseCollectorIsGoneIsDestroyedUncounted)
{
    Collector& collector = MakeCollector("Collector", {0, 0, 0});
    Earned earned;
    collector.onCollectibleEarned.Add(&earned, &Earned::OnEarned);
    MakePickup({1, 0, 0});
    StartMatch();
    // Long enough for the search at 0.1 s to pick it, too short for the 0.5 s flight to end, so
    // the collector disappears while the pick-up is on its way.
    driver.StepSeconds(0.15f);
    ASSERT_EQ(LivePickups(), 1);
    world().DestroyImmediate(&collector.gameObject());
    driver.Step(2);
    EXPECT_EQ(LivePickups(), 0);
    EXPECT_TRUE(earned.counts.empty());
    EXPECT_EQ(spawnedEffects, 0);
}

TEST_F(CollectionFixture, DroppingSpawnsRestingOrThrownPickUpsAndLeavesTheCount)
{
    // A radius of 0 keeps the collector from taking back what it drops, which would change both
    // the count and the number of live pick-ups.
    Collector& collector = MakeCollector("Collector", {2, 0, 2}, 0.0f);
    StartMatch();
    collector.DropCollectible();
    std::vector<Collectible*> all;
    FindObjectsOfType(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_FALSE(all[0]->isThrowing());
    EXPECT_EQ(GroundDistance(all[0]->transform().position(), {2, 0, 2}), 0.0f);

    collector.DropCollectible(3);
    all.clear();
    FindObjectsOfType(all);
    ASSERT_EQ(all.size(), 4u);
    // Index 0 is the resting pick-up from the first drop, so the loop relies on objects being
    // found in creation order.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_TRUE(all[i]->isThrowing());
    EXPECT_EQ(collector.GetCollectibleCount(), 0);
}

TEST_F(CollectionFixture, ProgressionIsTheCountOverTheGoalWithinZeroAndOne)
{
    struct Case
    {
        int max;
        int earned;
        float progression;
    };
    // 15 of 10 would be 1.5 and is held at 1, while 1 of 4 gives 0.25.
    const std::vector<Case> cases = {{10, 0, 0.0f}, {10, 5, 0.5f}, {10, 10, 1.0f}, {10, 15, 1.0f}, {4, 1, 0.25f}};
    for (const Case& c : cases)
    {
        Collector& collector = MakeCollector("Collector", {}, 1.0f, c.max);
        for (int i = 0; i < c.earned; ++i)
            collector.OnCollectibleTouched();
        EXPECT_FLOAT_EQ(collector.GetCollectibleProgression(), c.progression) << c.max << " " << c.earned;
        world().DestroyImmediate(&collector.gameObject());
    }
}

TEST_F(CollectionFixture, BadCollectionDataIsReportedAndNothingHangs)
{
    {
        LogCapture log;
        Collector& collector = MakeCollector("Greedy", {}, 1.0f, 0);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Collector", "Greedy", "m_MaxCollectibleCount is 0"}), 1);
        // A goal of 0 cannot be divided by, so it reads as already reached.
        EXPECT_EQ(collector.GetCollectibleProgression(), 1.0f);
        Collector& blind = MakeCollector("Blind", {}, -2.0f);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Collector", "Blind", "m_CollectRadius is -2"}), 1);
        blind.DropCollectible(-1);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Collector", "DropCollectible of -1"}), 1);
    }
    {
        LogCapture log;
        GameObject* go = Instantiate(PickupTemplate(0.0f, -1.0f), Vector3::zero(), Quaternion::identity());
        Collectible& pickup = *go->GetComponent<Collectible>();
        // Set after the pick-up is built, so only the Throw below can report it.
        pickup.m_ThrowRadius = 0.0f;
        pickup.Throw({0, 0, 0});
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Collectible", "m_ThrowRadius is 0"}), 1);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Collectible", "m_ThrowDuration is 0"}), 1);
        // A radius of 0 still moves the pick-up by the minimum throw distance of 0.1, and a
        // duration of 0 puts it there inside Throw, before any frame runs.
        EXPECT_NEAR(GroundDistance(pickup.transform().position(), {0, 0, 0}), 0.1f, 1e-4f) << "lands at once";
        driver.Step(1);
        EXPECT_FALSE(pickup.isThrowing());
        Collector& collector = MakeCollector("Collector", {});
        pickup.Pick(collector);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Collectible", "m_PickDuration is -1"}), 1);
        // A negative flight time must neither stall the pick-up nor lose it: it arrives and counts
        // within two frames.
        driver.Step(2);
        EXPECT_EQ(collector.GetCollectibleCount(), 1);
    }
    {
        LogCapture log;
        Collector& collector = MakeCollector("Collector", {});
        collector.m_CollectiblePrefab = Template("Rock", [](World& _World) -> GameObject& {
            return _World.CreateGameObject("Rock");
        });
        collector.DropCollectible(2);
        // One error for each requested drop, so 2 rather than 1.
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"Collector", "\"Rock\" builds no Collectible"}), 2);
    }
}

namespace
{
struct SeekListener
{
    std::vector<ICollectibleTarget*> found;
    void OnFound(ICollectibleTarget* _Target) { found.push_back(_Target); }
};
} // namespace

TEST_F(CollectionFixture, TheSeekerReportsTheCollectibleItselfAndWhetherItIsStillPickable)
{
    Collectible& pickup = MakePickup({2, 0, 0});
    CollectibleSeek& seek = CreateConfigured<CollectibleSeek>("Seeker", [](CollectibleSeek& _S) { _S.m_Radius = 5.0f; });
    SeekListener listener;
    seek.onCollectibleFound.Add(&listener, &SeekListener::OnFound);
    StartMatch();
    driver.StepSeconds(0.2f);
    ASSERT_FALSE(listener.found.empty());
    ICollectibleTarget* target = listener.found.back();
    // The event hands out the interface; the cast proves that the object behind it is the
    // pick-up's own component and not a wrapper.
    EXPECT_EQ(dynamic_cast<Collectible*>(target), &pickup);
    EXPECT_TRUE(target->IsPickable());
    // Placed with radius 0, so the pick-up stays pickable until Pick is called, and the same
    // target pointer then shows the change.
    Collector& collector = MakeCollector("Collector", {10, 0, 0}, 0.0f);
    pickup.Pick(collector);
    EXPECT_FALSE(target->IsPickable());
    seek.onCollectibleFound.Remove(&listener, &SeekListener::OnFound);
}
