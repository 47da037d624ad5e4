/*
 * Drops balls, boxes and kinematic probes onto static colliders and checks which contact callbacks
 * arrive, on which objects and in what order. Most tests attach recorders first, advance the
 * simulation with Step, then compare the recorded entries and sometimes the physics statistics.
 * Between steps they move, relayer, disable or destroy objects, so the checks also cover how a
 * contact ends and begins anew. The expected numbers follow from the placements, such as a ball of
 * radius 0.5 resting with its centre at 0.5.
 */
#include "PhysicsFixture.h"

namespace
{
// A kinematic sphere the test moves by its transform, as a character's trigger probe would be.
Rigidbody& Probe(GameObject& _Object)
{
    // The radius enters the placements below: a probe at x reaches from x - 0.5 to x + 0.5.
    _Object.AddComponent<SphereCollider>().SetRadius(0.5f);
    Rigidbody& body = _Object.AddComponent<Rigidbody>();
    // Kinematic, so gravity does not carry the probe away from where the test puts it.
    body.SetIsKinematic(true);
    return body;
}

// Destroys the other side's object as soon as it touches.
class Destroyer : public Behaviour
{
public:
    // Chooses between destroying during the callback and queueing the destruction; set it before
    // the step in which the contact happens.
    bool immediate = true;
    int calls = 0;

protected:
    void OnCollisionEnter(const Collision& _Collision) override
    {
        // Counted before the destruction, so the total holds however the other object goes.
        ++calls;
        if (immediate)
            DestroyImmediate(_Collision.gameObject);
        else
            Destroy(_Collision.gameObject);
    }
};
} // namespace

TEST_F(PhysicsTest, TriggerEnterFiresOncePerContactOnBothObjectsAndAgainAfterLeaving)
{
    BoxCollider& zone = StaticBox("Zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    zone.SetIsTrigger(true);
    GameObject& probe = Object("Probe", {-5.0f, 0.0f, 0.0f});
    Probe(probe);
    ContactRecorder& zoneLog = Record(zone);
    ContactRecorder& probeLog = Record(*probe.GetComponent<Collider>());

    // The probe reaches only to x = -4.5 while the zone begins at -1, so these steps must record
    // nothing.
    Step(5);
    EXPECT_TRUE(zoneLog.entries.empty());
    probe.transform().SetPosition({0.5f, 0.0f, 0.0f});
    Step(20); // staying inside does not fire again
    // An assertion that stops the test, since entry 0 is read right after.
    ASSERT_EQ(zoneLog.entries.size(), 1u);
    ASSERT_EQ(probeLog.entries.size(), 1u);
    EXPECT_TRUE(zoneLog.entries[0].trigger);
    EXPECT_EQ(zoneLog.entries[0].other, "Probe");
    EXPECT_EQ(zoneLog.entries[0].otherBody, probe.GetComponent<Rigidbody>());
    EXPECT_EQ(probeLog.entries[0].other, "Zone");
    EXPECT_EQ(probeLog.entries[0].otherCollider, &zone);

    // The probe now spans 4.5 to 5.5, clear of the zone's end at 1. The steps in between let the
    // contact end; without them the move to -0.5 would look like staying inside.
    probe.transform().SetPosition({5.0f, 0.0f, 0.0f});
    Step(3);
    probe.transform().SetPosition({-0.5f, 0.0f, 0.0f});
    Step(3);
    EXPECT_EQ(zoneLog.Count(true), 2);
    EXPECT_EQ(probeLog.Count(true), 2);
    EXPECT_EQ(zoneLog.Count(false), 0);

    // Switched off and on again while overlapping counts as a new contact too, even within one frame.
    zone.SetEnabled(false);
    Step();
    zone.SetEnabled(true);
    Step(3);
    EXPECT_EQ(zoneLog.Count(true), 3);
    // No step runs between the two calls, so the overlap must be forgotten by the switch itself
    // and not by a simulated frame without the collider.
    zone.SetEnabled(false);
    zone.SetEnabled(true);
    Step(3);
    EXPECT_EQ(zoneLog.Count(true), 4);
}

TEST_F(PhysicsTest, TriggerTouchingOnlyTheSurfaceDoesNotFire)
{
    BoxCollider& zone = StaticBox("Zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    zone.SetIsTrigger(true);
    ContactRecorder& zoneLog = Record(zone);
    GameObject& probe = Object("Probe", {1.505f, 0.0f, 0.0f}); // 5 mm clear of the zone
    Probe(probe);
    Step(5);
    EXPECT_TRUE(zoneLog.entries.empty());
    // The probe's near side is now at 1.45 - 0.5 = 0.95, an overlap of 5 cm with the face at 1,
    // and one step is enough to report it.
    probe.transform().SetPosition({1.45f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(zoneLog.entries.size(), 1u);
}

TEST_F(PhysicsTest, FallingBodyFiresATriggerItPassesAndNothingWhileResting)
{
    Floor();
    BoxCollider& gate = StaticBox("Gate", {0.0f, 3.0f, 0.0f}, {4.0f, 0.5f, 4.0f});
    gate.SetIsTrigger(true);
    Rigidbody& ball = Ball("Ball", {0.0f, 6.0f, 0.0f});
    ContactRecorder& ballLog = Record(ball);
    // Long enough to fall through the gate, land and lie still; any repeated report while resting
    // would raise the count above two.
    Step(150);
    ASSERT_EQ(ballLog.entries.size(), 2u);
    EXPECT_TRUE(ballLog.entries[0].trigger);
    EXPECT_EQ(ballLog.entries[0].other, "Gate");
    EXPECT_FALSE(ballLog.entries[1].trigger);
    EXPECT_EQ(ballLog.entries[1].other, "Floor");
    EXPECT_NEAR(ball.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, CollisionCallbacksCarryTheOtherSide)
{
    BoxCollider& floor = Floor();
    Rigidbody& ball = Ball("Ball", {0.0f, 2.0f, 0.0f});
    ContactRecorder& ballLog = Record(ball);
    ContactRecorder& floorLog = Record(floor);
    Step(120);

    ASSERT_EQ(ballLog.entries.size(), 1u);
    const ContactRecorder::Entry& onBall = ballLog.entries[0];
    EXPECT_EQ(onBall.other, "Floor");
    EXPECT_EQ(onBall.otherCollider, &floor);
    // The floor is a bare static collider, so there is no body to name.
    EXPECT_EQ(onBall.otherBody, nullptr);
    EXPECT_GE(onBall.contacts, 1u);
    EXPECT_NEAR(onBall.normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
    // The fall from 2 to 0.5 is 1.5 long; at a gravity of 9.81 that gives about 5.4, so 4 leaves a
    // margin.
    EXPECT_GT(onBall.relativeVelocity.y, 4.0f); // the floor rushes up at the falling ball
    EXPECT_GT(onBall.impulse.y, 0.0f);

    ASSERT_EQ(floorLog.entries.size(), 1u);
    const ContactRecorder::Entry& onFloor = floorLog.entries[0];
    EXPECT_EQ(onFloor.other, "Ball");
    EXPECT_EQ(onFloor.otherBody, &ball);
    // The same contact seen from the floor: normal, relative velocity and impulse all change sign.
    EXPECT_NEAR(onFloor.normal.y, -1.0f, 1e-3f);
    EXPECT_LT(onFloor.relativeVelocity.y, -4.0f);
    EXPECT_LT(onFloor.impulse.y, 0.0f);

    // Lifted off and dropped again, the pair begins anew.
    ball.SetPosition({0.0f, 2.0f, 0.0f});
    Step(100);
    EXPECT_EQ(ballLog.entries.size(), 2u);
    EXPECT_EQ(floorLog.entries.size(), 2u);
}

TEST_F(PhysicsTest, CallbacksReachTheColliderObjectAndItsBodyObject)
{
    Floor();
    GameObject& root = Object("Root", {0.0f, 2.0f, 0.0f});
    GameObject& foot = Object("Foot", {0.0f, 2.0f, 0.0f}, 0, &root.transform());
    // The foot has the collider but no body of its own; the body added to its parent next takes it
    // over, and one contact must reach both objects once.
    foot.AddComponent<BoxCollider>();
    Rigidbody& body = root.AddComponent<Rigidbody>();
    ContactRecorder& rootLog = Record(body);
    ContactRecorder& footLog = Record(*foot.GetComponent<Collider>());
    Step(100);
    EXPECT_EQ(rootLog.entries.size(), 1u);
    EXPECT_EQ(footLog.entries.size(), 1u);
    EXPECT_EQ(foot.GetComponent<Collider>()->attachedRigidbody(), &body);
}

TEST_F(PhysicsTest, CompoundContactsNameTheChildThatTouched)
{
    BoxCollider& floor = Floor();
    ContactRecorder& floorLog = Record(floor);
    GameObject& root = Object("Root", {0.0f, 3.0f, 0.0f});
    // Without rotation the compound comes down upright, so Low lands first and High stays 1.5
    // above it.
    root.AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
    Object("High", {0.0f, 3.0f, 0.0f}, 0, &root.transform()).AddComponent<BoxCollider>();
    Object("Low", {0.0f, 1.5f, 0.0f}, 0, &root.transform()).AddComponent<BoxCollider>();
    Step(100);
    ASSERT_EQ(floorLog.entries.size(), 1u);
    EXPECT_EQ(floorLog.entries[0].other, "Low");
    EXPECT_EQ(floorLog.entries[0].otherBody, root.GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, CallbacksComeInColliderCreationOrder)
{
    std::vector<std::string> log;
    Floor();
    // Created in this order, placed in another, all landing in the same step.
    Rigidbody& c = Ball("C", {3.0f, 1.0f, 0.0f});
    Rigidbody& a = Ball("A", {-3.0f, 1.0f, 0.0f});
    Rigidbody& b = Ball("B", {0.0f, 1.0f, 0.0f});
    // Recorders share one log, which makes the order across objects visible. They are added in
    // creation order too, while the x positions run A, B, C.
    for (Rigidbody* body : {&c, &a, &b})
        Record(*body, &log);
    Step(60);
    EXPECT_EQ(log, (std::vector<std::string>{"C<Floor", "A<Floor", "B<Floor"}));
}

TEST_F(PhysicsTest, IgnoredLayerPairsNeitherCollideNorTrigger)
{
    const int character = LayerMask::NameToLayer("Character");
    const int tile = LayerMask::NameToLayer("Tile");
    ContactRecorder& floorLog = Record(Floor(tile));
    BoxCollider& zone = StaticBox("Zone", {0.0f, 3.0f, 0.0f}, {4.0f, 1.0f, 4.0f}, tile);
    zone.SetIsTrigger(true);
    ContactRecorder& zoneLog = Record(zone);
    Rigidbody& ghost = Ball("Ghost", {0.0f, 5.0f, 0.0f}, 0.5f, character);
    Rigidbody& solid = Ball("Solid", {5.0f, 5.0f, 0.0f}, 0.5f, 0);

    Physics::IgnoreLayerCollision(character, tile, true);
    // Asked with the layers swapped: the setting belongs to the pair, not to an order of
    // arguments.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(tile, character));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, tile));
    Step(100);
    // Well below the floor, so the ghost went through both the zone and the floor, while the solid
    // ball on layer 0 landed.
    EXPECT_LT(ghost.position().y, -5.0f);
    EXPECT_NEAR(solid.position().y, 0.5f, 0.03f);
    EXPECT_EQ(zoneLog.entries.size(), 0u);
    ASSERT_EQ(floorLog.entries.size(), 1u);
    EXPECT_EQ(floorLog.entries[0].other, "Solid");

    // Allowed again, the pair meets as before.
    Physics::IgnoreLayerCollision(character, tile, false);
    ghost.SetPosition({0.0f, 2.0f, 0.0f});
    // The ghost has been falling freely all this time; its speed must go, or it would hit the
    // floor far faster than a drop from 2.
    ghost.SetVelocity(Vector3::zero());
    Step(100);
    EXPECT_NEAR(ghost.position().y, 0.5f, 0.03f);
    EXPECT_EQ(floorLog.entries.size(), 2u);
}

TEST_F(PhysicsTest, ChangingAnObjectsLayerTakesEffectAtTheNextStep)
{
    const int character = LayerMask::NameToLayer("Character");
    const int tile = LayerMask::NameToLayer("Tile");
    Physics::IgnoreLayerCollision(character, tile, true);
    Floor(tile);
    // Starts at its resting height on a layer that does collide, so a contact already exists when
    // the layer changes.
    Rigidbody& ball = Ball("Ball", {0.0f, 0.5f, 0.0f}, 0.5f, 0);
    Step(20);
    EXPECT_NEAR(ball.position().y, 0.5f, 0.03f);
    // Nothing else moves the ball: it sinks only if the existing contact is dropped along with the
    // new layer's pairs.
    ball.gameObject().SetLayer(character);
    Step(20);
    EXPECT_LT(ball.position().y, 0.0f);
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveTheSimulationAndGetNoCallbacks)
{
    BoxCollider& floor = Floor();
    ContactRecorder& floorLog = Record(floor);
    Rigidbody& ball = Ball("Ball", {0.0f, 2.0f, 0.0f});
    Record(ball);
    // Too short a fall to reach the floor, so a later entry in the floor's log could only come
    // from the destroyed ball.
    Step(10);
    EXPECT_EQ(physics.stats().bodies, 1);
    Destroy(ball.gameObject());
    Step(100);
    EXPECT_EQ(physics.stats().bodies, 0);
    EXPECT_EQ(physics.stats().colliders, 1);
    EXPECT_TRUE(floorLog.entries.empty());
}

TEST_F(PhysicsTest, ObjectDestroyedInsideACallbackGetsNothingMore)
{
    std::vector<std::string> log;
    BoxCollider& floor = Floor(); // created first, so the floor hears of each contact first
    Destroyer& destroyer = floor.gameObject().AddComponent<Destroyer>();
    // Held through Ref because the objects die during the steps; it tests false afterwards, where
    // a plain reference would dangle.
    Ref<GameObject> first(Ball("First", {0.0f, 1.0f, 0.0f}).gameObject());
    Ref<GameObject> second(Ball("Second", {3.0f, 1.0f, 0.0f}).gameObject());
    Record(first->transform(), &log);
    Record(second->transform(), &log);
    Step(60);
    EXPECT_EQ(destroyer.calls, 2);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // The floor's callback destroys each ball before the ball's own turn, so the pending callback
    // to it must be dropped.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.stats().bodies, 0);
    EXPECT_EQ(physics.stats().touchingPairs, 0);
    // Steps on after the destruction, to show that nothing left over from the pairs disturbs later
    // frames.
    Step(10);
}

TEST_F(PhysicsTest, DeferredDestroyInsideACallbackLetsTheFrameFinish)
{
    std::vector<std::string> log;
    BoxCollider& floor = Floor();
    floor.gameObject().AddComponent<Destroyer>().immediate = false;
    Rigidbody& ball = Ball("Ball", {0.0f, 1.0f, 0.0f});
    Record(ball, &log);
    Ref<GameObject> ballObject(ball.gameObject());
    Step(60);
    EXPECT_FALSE(ballObject);
    // The queued destruction waits, so the ball still hears of the very contact that dooms it, and
    // is gone by the end.
    EXPECT_EQ(log, (std::vector<std::string>{"Ball<Floor"}));
}

TEST_F(PhysicsTest, DisabledReceiverComponentsHearNothing)
{
    BoxCollider& floor = Floor();
    ContactRecorder& floorLog = Record(floor);
    // Only the recorder is switched off; the floor's collider still works and the ball still lands
    // on it.
    floorLog.SetEnabled(false);
    Ball("Ball", {0.0f, 1.0f, 0.0f});
    Step(60);
    EXPECT_TRUE(floorLog.entries.empty());
}

TEST_F(PhysicsTest, SceneUnloadClearsEverything)
{
    Floor();
    Ball("Ball", {0.0f, 1.0f, 0.0f});
    Step(5);
    world().DestroyAll();
    // Read with no step after the unload, so the counts must drop at once and not at the next
    // simulation.
    const PhysicsStats stats = physics.stats();
    EXPECT_EQ(stats.bodies, 0);
    EXPECT_EQ(stats.colliders, 0);
    EXPECT_EQ(stats.touchingPairs, 0);
    // The emptied world must still accept new bodies; a count of one shows that the old ball did
    // not linger.
    Ball("Again", {0.0f, 1.0f, 0.0f});
    Step(5);
    EXPECT_EQ(physics.stats().bodies, 1);
}
