/*
 * Checks what overlap queries, ray casts and sphere casts report for small scenes whose distances
 * can be worked out by hand. Each test builds its scene with the fixture's builders, asks the
 * static Physics functions and compares names, pointers or distances with the expected ones.
 * Colliders just built, switched on or off, or turned into triggers are seen without a step, while
 * a moved transform is seen after a step or SyncTransforms, so the order of change, step and
 * question matters. Overlap answers come in creation order, and many expectations rest on that.
 * The last tests read bounds and the list of simulated shapes.
 */
#include "PhysicsFixture.h"

#include <cmath>
#include <functional>

namespace
{
// Keeps the order of the list, so comparing two results also compares their order. Objects that
// share a name would compare equal, so a scene checked this way needs distinct names.
std::vector<std::string> Names(const std::vector<Collider*>& _Colliders)
{
    std::vector<std::string> names;
    for (const Collider* c : _Colliders)
        names.push_back(c->gameObject().name());
    return names;
}
} // namespace

// Gives its tests a ring of four shapes around the origin, each with its nearest surface 0.5 away,
// and one tile much farther out. A radius just above or below 0.5 therefore takes in the whole
// ring or nothing, and the mask and trigger flag decide the rest.
class OverlapTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        // Created in an order unrelated to their places or layers.
        StaticBox("FarTile", {4.0f, 0.0f, 0.0f}, Vector3::one(), tile);
        // A unit box centred at x = 1 has its near face at 0.5; OtherTile mirrors it on the other
        // side.
        StaticBox("NearTile", {1.0f, 0.0f, 0.0f}, Vector3::one(), tile);
        // The one shape here with a body. Gravity is off so that it stays in place in tests that
        // run steps.
        Ball("Character", {0.0f, 0.0f, 1.0f}, 0.5f, character).SetUseGravity(false);
        StaticBox("OtherTile", {-1.0f, 0.0f, 0.0f}, Vector3::one(), tile);
        // A trigger without a body, to tell queries that count triggers from those that do not.
        // Its default radius puts its surface at the same 0.5 as the others.
        SphereCollider& pickup = Object("Pickup", {0.0f, 0.0f, -1.0f}, collectible).AddComponent<SphereCollider>();
        pickup.SetIsTrigger(true);
    }

    // These are layer indices, so a query needs them as bits, 1 << tile. They are set when the
    // fixture is constructed, before SetUp uses them.
    const int tile = LayerMask::NameToLayer("Tile");
    const int character = LayerMask::NameToLayer("Character");
    const int collectible = LayerMask::NameToLayer("Collectible");
    // Handed to one query after another without being cleared, so each query has to replace what
    // the last one left.
    std::vector<Collider*> results;
};

// No step runs between SetUp and the queries, so colliders must be found as soon as they are
// built.
TEST_F(OverlapTest, FindsCollidersOnTheMaskInCreationOrder)
{
    struct Case
    {
        float radius;
        int mask;
        bool triggers;
        std::vector<std::string> expected;
    };
    // FarTile leads the list in the 3.55 case although it is the farthest, because creation order
    // counts and distance does not. A mask of 0 matches no layer, so its list is empty at a radius
    // that otherwise finds four.
    const Case cases[] = {
        {0.6f, LayerMask::Everything, true, {"NearTile", "Character", "OtherTile", "Pickup"}},
        {0.6f, 1 << tile, true, {"NearTile", "OtherTile"}},
        {0.6f, (1 << character) | (1 << collectible), true, {"Character", "Pickup"}},
        {0.6f, LayerMask::Everything, false, {"NearTile", "Character", "OtherTile"}},
        {0.45f, LayerMask::Everything, true, {}},                       // every shape is 0.5 away
        {3.55f, 1 << tile, true, {"FarTile", "NearTile", "OtherTile"}}, // FarTile's face is at 3.5
        {3.45f, 1 << tile, true, {"NearTile", "OtherTile"}},
        {0.6f, 0, true, {}},
    };
    for (const Case& c : cases)
    {
        // The empty expectation for radius 0.45 follows a case that found three, so a query that
        // merely appended to the list would fail there.
        Physics::OverlapSphere(Vector3::zero(), c.radius, c.mask, results, c.triggers);
        EXPECT_EQ(Names(results), c.expected) << "radius " << c.radius << " mask " << c.mask;
    }
}

// The triggers-only query must find exactly the triggers of the full query, in its order, and the
// first-collider query its first collider, as triggers come, go, move with their bodies and turn solid.
TEST_F(OverlapTest, NarrowedQueriesAgreeWithTheFullQuery)
{
    // Starts out of reach of the smaller probes at the origin and is later sent towards them.
    Rigidbody& carrier = Ball("Carrier", {0.0f, 0.0f, 3.0f}, 0.3f, character);
    carrier.SetUseGravity(false);
    // A child with its own transform and no body of its own: it moves because the carrier above it
    // does.
    SphereCollider& riding = Object("Riding", {0.0f, 0.0f, 3.0f}, collectible, &carrier.transform())
                                 .AddComponent<SphereCollider>();
    riding.SetRadius(0.5f);
    riding.SetIsTrigger(true);
    // Spans x from -2.5 to -1.5, so the probe centred at x = -1.5 starts right on its face.
    BoxCollider& zone = StaticBox("Zone", {-2.0f, 0.0f, 0.0f}, Vector3::one(), tile);
    zone.SetIsTrigger(true);
    // Stays valid until the last change destroys the object. The changes that use it come earlier
    // in the list, so they must not be moved behind that one.
    Collider& pickup = *world().Find("Pickup")->GetComponent<Collider>();

    // The reference answer: it filters the full result and keeps its order, so the triggers-only
    // query has to match in content and in order.
    const auto triggersOf = [](const std::vector<Collider*>& _All)
    {
        std::vector<Collider*> triggers;
        for (Collider* c : _All)
            if (c->isTrigger())
                triggers.push_back(c);
        return triggers;
    };
    struct Change
    {
        const char* name;
        std::function<void()> apply;
    };
    // The changes add up: each one is applied to the scene the previous ones left, so their order
    // is part of the test. The move and the removal run steps, while switching a collider or its
    // trigger flag is followed directly by the queries. At 10 units per second, 12 steps of 0.02 s
    // bring the carrier up to 2.4 units closer to the origin.
    const Change changes[] = {
        {"as built", [] {}},
        {"the carrier moves it in", [&] { carrier.SetVelocity({0.0f, 0.0f, -10.0f}); Step(12); carrier.SetVelocity(Vector3::zero()); }},
        {"a trigger switched off", [&] { pickup.SetEnabled(false); }},
        {"and back on", [&] { pickup.SetEnabled(true); }},
        {"a trigger turned solid", [&] { zone.SetIsTrigger(false); }},
        {"a solid turned trigger", [&] { world().Find("NearTile")->GetComponent<Collider>()->SetIsTrigger(true); }},
        {"a trigger's object removed", [&] { world().Destroy(world().Find("Pickup")); Step(); }},
    };
    const Vector3 centers[] = {{0.0f, 0.0f, 0.0f}, {-1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, {0.5f, 0.0f, -0.5f}};
    // Zero is a valid radius and asks about a single point, while 10 covers the whole scene. With
    // 4 centres, 5 radii and 4 masks each change is checked by 80 combinations.
    const float radii[] = {0.0f, 0.6f, 1.2f, 3.0f, 10.0f};
    const int masks[] = {LayerMask::Everything, 1 << tile, 1 << collectible, 0};
    std::vector<Collider*> all;
    for (const Change& change : changes)
    {
        // Runs once per change, ahead of the loops, so all 80 combinations see the same scene.
        change.apply();
        for (const Vector3 center : centers)
            for (const float radius : radii)
                for (const int mask : masks)
                {
                    // The same checks run for every combination, so a failure needs this trace to
                    // tell which one it was.
                    SCOPED_TRACE(testing::Message() << change.name << ": centre " << center << " radius " << radius
                                                    << " mask " << mask);
                    Physics::OverlapSphere(center, radius, mask, all, true);
                    const int count = Physics::OverlapSphereTriggers(center, radius, mask, results);
                    // Names are enough here because each object in this scene has its own.
                    EXPECT_EQ(Names(results), Names(triggersOf(all)));
                    EXPECT_EQ(count, static_cast<int>(results.size()));
                    // The first-collider query must give the head of the full list, the earliest
                    // created and not the nearest, and null when the list is empty.
                    EXPECT_EQ(Physics::FirstOverlap(center, radius, mask), all.empty() ? nullptr : all.front());
                    // Overwrites the full list, so this has to come after the checks that compare
                    // against it.
                    Physics::OverlapSphere(center, radius, mask, all, false);
                    EXPECT_EQ(Physics::FirstOverlap(center, radius, mask, false), all.empty() ? nullptr : all.front());
                }
    }
    // A negative radius finds nothing, even at a place where larger probes find several colliders,
    // and needs no special care from the caller.
    EXPECT_EQ(Physics::OverlapSphereTriggers(Vector3::zero(), -1.0f, LayerMask::Everything, results), 0);
    EXPECT_EQ(Physics::FirstOverlap(Vector3::zero(), -1.0f, LayerMask::Everything), nullptr);
}

TEST_F(OverlapTest, SkipsDisabledCollidersAndInactiveObjects)
{
    // One collider is switched off by itself and the other through its object. Both must be gone
    // from the very next query, with no step in between.
    world().Find("NearTile")->GetComponent<Collider>()->SetEnabled(false);
    world().Find("Pickup")->SetActive(false);
    Physics::OverlapSphere(Vector3::zero(), 0.6f, LayerMask::Everything, results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"Character", "OtherTile"}));
}

TEST_F(OverlapTest, ReusesTheCallersList)
{
    // Room for 16 is more than the four hits need, so the query has no reason to allocate. The
    // null entry plays the part of leftovers from an earlier call.
    results.reserve(16);
    results.push_back(nullptr);
    // Taken after reserve, since reserve may itself move the storage.
    const Collider* const* storage = results.data();
    EXPECT_EQ(Physics::OverlapSphere(Vector3::zero(), 0.6f, LayerMask::Everything, results), 4);
    // Four and not five: the leftover entry was replaced. The same data pointer below shows that
    // the caller's memory was filled in place, which lets a game query each frame without
    // allocating.
    EXPECT_EQ(results.size(), 4u);
    EXPECT_EQ(results.data(), storage);
}

TEST_F(OverlapTest, SeesBodiesWhereTheyAreAfterTheStep)
{
    Rigidbody* body = world().Find("Character")->GetComponent<Rigidbody>();
    // 10 units per second for 10 steps of 0.02 s takes the ball from z = 1 to z = 3.
    body->SetVelocity({0.0f, 0.0f, 10.0f});
    Step(10); // moves 2 units
    Physics::OverlapSphere({0.0f, 0.0f, 3.0f}, 0.6f, 1 << character, results);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"Character"}));
    // The ball's surface now begins at z = 2.5, which is 1.5 from this probe, so a hit here would
    // mean that the old place was still on record.
    Physics::OverlapSphere({0.0f, 0.0f, 1.0f}, 0.6f, 1 << character, results);
    EXPECT_TRUE(results.empty());
}

// The probes sit where a shape and the axis-aligned box around it disagree, so a query that
// stopped at the boxes would give wrong answers.
TEST_F(PhysicsTest, OverlapTestsTheRealShapeNotItsBox)
{
    GameObject& turned = Object("Turned", Vector3::zero());
    // Turned by 45 degrees, the box's corners reach 1.414 along x and z while its faces stay 1
    // from the centre. The probe at (1.25, 0, 1.25) is 1.768 out along the diagonal, 0.768 beyond
    // the face, so a radius of 0.2 misses.
    turned.transform().SetRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    turned.AddComponent<BoxCollider>().SetSize({2.0f, 2.0f, 2.0f});
    CapsuleCollider& pill = Object("Pill", {10.0f, 0.0f, 0.0f}).AddComponent<CapsuleCollider>();
    // Direction 0 lays the capsule along x. With height 4 and radius 0.5 its cap centres are 1.5
    // from the middle, at x = 8.5 and 11.5.
    pill.SetDirection(0);
    pill.SetHeight(4.0f);
    // The slanted face is the plane x + y + z = 2. The probe offset (0.5, 0.5, 0.5) sums to 1.5
    // and is inside, while (1.2, 1.2, 1.2) sums to 3.6 and is outside, though still within the
    // hull's box.
    std::vector<Vector3> tetra{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    Object("Hull", {20.0f, 0.0f, 0.0f}).AddComponent<MeshCollider>().SetConvexVertices(tetra);
    std::vector<Collider*> results;
    struct Case
    {
        Vector3 center;
        float radius;
        bool hit;
    };
    const Case cases[] = {
        {{1.25f, 0.0f, 1.25f}, 0.2f, false}, // inside the axis-aligned box around it, outside the turned box
        {{1.5f, 0.0f, 0.0f}, 0.1f, true},    // the turned box reaches 1.414 along x
        {{12.2f, 0.0f, 0.0f}, 0.25f, true},  // past the capsule's cap centre at 11.5, within 0.5 + 0.25
        {{11.9f, 0.6f, 0.0f}, 0.1f, false},  {{20.5f, 0.5f, 0.5f}, 0.01f, true}, // inside the tetrahedron
        {{21.2f, 1.2f, 1.2f}, 0.1f, false},                                      // beyond its slanted face
    };
    for (const Case& c : cases)
    {
        // The three shapes stand 10 apart, so each small probe can meet just the one it is meant
        // for.
        Physics::OverlapSphere(c.center, c.radius, LayerMask::Everything, results);
        EXPECT_EQ(!results.empty(), c.hit) << c.center;
    }
}

TEST_F(PhysicsTest, RaycastHitsTheNearestColliderInTheMask)
{
    const int tile = LayerMask::NameToLayer("Tile");
    const int hazard = LayerMask::NameToLayer("Hazard");
    StaticBox("Near", {0.0f, 0.0f, 3.0f}, Vector3::one(), hazard);
    // Its near face is at 5.5, behind Near's at 2.5, and it has a different layer so that a mask
    // can choose between them.
    BoxCollider& far = StaticBox("Far", {0.0f, 0.0f, 6.0f}, Vector3::one(), tile);
    BoxCollider& zone = StaticBox("Zone", {0.0f, 0.0f, 1.5f}, Vector3::one(), tile);
    // As a trigger its face at z = 1 is the first thing on the ray, yet casts that do not ask for
    // triggers must pass through it.
    zone.SetIsTrigger(true);
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, LayerMask::Everything));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 2.5f, 1e-3f);
    // The normal points back against the ray, out of the face that was hit.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Near is a collider without a body, so there is no body to report.
    EXPECT_EQ(hit.rigidbody, nullptr);

    // The mask leaves out Near's layer, and the ray goes through it as if it were not there.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, 1 << tile));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);

    // The last argument lets triggers count, which makes Zone the nearest on this layer.
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, 1 << tile, true));
    EXPECT_EQ(hit.collider, &zone);

    // The length of 2.4 ends 0.1 short of Near's face. The next casts point away, pass 2.5 to the
    // side of the boxes, and have no direction at all; each must report a miss.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 2.4f, LayerMask::Everything));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::back(), hit, 100.0f, LayerMask::Everything));
    EXPECT_FALSE(Physics::Raycast({3.0f, 0.0f, 0.0f}, Vector3::forward(), hit, 100.0f, LayerMask::Everything));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::zero(), hit, 100.0f, LayerMask::Everything));
    // From inside a shape, the shape itself is not hit.
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 3.0f}, Vector3::forward(), hit));
    // The cast starts at Near's centre with the default length and mask, and its next solid is
    // Far.
    EXPECT_EQ(hit.collider, &far);
}

TEST_F(PhysicsTest, QueriesSeeAMoveByCodeOnceTheTransformsAreTakenIn)
{
    // Both ways of taking in a move must give the same answer, so the same scene is run once with
    // each.
    for (const bool sync : {true, false})
    {
        SCOPED_TRACE(sync ? "SyncTransforms" : "a step");
        BoxCollider& box = StaticBox("Moved", {0.0f, 0.0f, 5.0f}, Vector3::one());
        RaycastHit hit;
        // Shows that the box is found at its first place before it is moved; its face is then at 5
        // - 0.5 = 4.5.
        ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, LayerMask::Everything));
        box.transform().SetPosition({0.0f, 0.0f, 10.0f});
        // Until then the queries see the collider where the last step left it.
        ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, LayerMask::Everything));
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        if (sync)
            Physics::SyncTransforms();
        else
            Step();
        ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, 100.0f, LayerMask::Everything));
        // The box is now centred at 10, so its face is at 9.5.
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
        // The second pass builds another box at the same first place, so this one must be out of
        // the ray's way.
        DestroyImmediate(box.gameObject());
    }
}

// Colliders without a body are looked at only when their transform tells of a change: every way code can
// move one (or a parent above it), step after step and with reads in between, reaches the simulation at the
// next step, and so does a new layer alone.
TEST_F(PhysicsTest, EveryMoveOfAColliderWithoutABodyReachesTheNextStep)
{
    // The handles a case needs to move the collider from any level of its hierarchy. Two colliders
    // share the piece's transform, so a change noticed for one of them must still reach the other.
    struct Scene
    {
        Transform* top = nullptr;    // the grandparent, at the origin
        Transform* middle = nullptr; // the parent, at (0, 0, 5)
        Transform* piece = nullptr;  // the collider's own transform, 1 m above its parent
        Transform* other = nullptr;  // elsewhere, at (20, 0, 0)
        Collider* box = nullptr;
        Collider* second = nullptr; // a trigger on the same transform
    };
    struct Case
    {
        const char* name;
        // Moves the scene for step _Step (1, 2, 3) and answers where the collider's centre is now.
        std::function<Vector3(Scene&, int _Step)> move;
    };
    // Each move shifts the piece by at least 1 unit per step and repeats for three steps, since
    // noticing the first change does not prove that later ones are noticed too.
    const Case cases[] = {
        {"its own position", [](Scene& _S, int _Step) {
             // Moves 1 unit along x per step, with the parents untouched.
             _S.piece->SetPosition({static_cast<float>(_Step), 1.0f, 5.0f});
             return _S.piece->position();
         }},
        {"its parent's position", [](Scene& _S, int _Step) {
             // Only the parent is written to, at z = 7, 9 and 11, so the piece's own local values
             // stay as they were.
             _S.middle->SetPosition({0.0f, 0.0f, 5.0f + 2.0f * static_cast<float>(_Step)});
             return _S.piece->position();
         }},
        {"the grandparent's turn", [](Scene& _S, int _Step) {
             // The piece is 5 from the turning axis, so 40 degrees moves it by 2 * 5 * sin(20) =
             // 3.4 units.
             _S.top->SetRotation(Quaternion::Euler(0.0f, 40.0f * static_cast<float>(_Step), 0.0f));
             return _S.piece->position();
         }},
        {"two moves with a read between", [](Scene& _S, int _Step) {
             // This first move is read back before the second one, so that reading cannot use up
             // or hide the notice of a later change.
             _S.piece->SetLocalPosition({3.0f, 0.0f, 0.0f});
             (void)_S.piece->position();
             (void)_S.piece->changeCount();
             // The final place, at y = 2, 3 and 4, is the one the step has to use; the earlier
             // move to the side must leave no trace.
             _S.piece->SetLocalPosition({0.0f, 1.0f + static_cast<float>(_Step), 0.0f});
             return _S.piece->position();
         }},
        {"a parent moved then read", [](Scene& _S, int _Step) {
             // The parent is read before the child, so bringing the parent up to date must not
             // hide its move from what hangs below it.
             _S.middle->SetLocalPosition({-static_cast<float>(_Step), 0.0f, 5.0f});
             (void)_S.middle->position();
             return _S.piece->position();
         }},
        {"a new parent", [](Scene& _S, int _Step) {
             // With false the piece keeps its local offset of 1 up, so it jumps to (20, 1, 0) on
             // odd steps and back to (0, 1, 5) on step 2.
             _S.piece->SetParent(_Step % 2 == 1 ? _S.other : _S.middle, false);
             return _S.piece->position();
         }},
        {"a scale from above", [](Scene& _S, int _Step) {
             // Scales of 3, 5 and 7 lift the piece to y = 3, 5 and 7 and enlarge the box as well.
             // At scale 7 the box has a half height of 1.75 and its underside at 5.25, still clear
             // of the old place at y = 5.
             _S.middle->SetLocalScale(Vector3::one() * (1.0f + 2.0f * static_cast<float>(_Step)));
             return _S.piece->position();
         }},
        {"switched off, moved and switched on", [](Scene& _S, int _Step) {
             // The move happens while neither collider takes part, so switching them on again has
             // to pick up the new place and not the one they had when they left.
             _S.box->SetEnabled(false);
             _S.second->SetEnabled(false);
             _S.piece->SetPosition({0.0f, 1.0f, 5.0f - static_cast<float>(_Step)});
             _S.box->SetEnabled(true);
             _S.second->SetEnabled(true);
             return _S.piece->position();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        GameObject& top = Object("Top", Vector3::zero());
        scene.top = &top.transform();
        scene.middle = &Object("Middle", {0.0f, 0.0f, 5.0f}, 0, scene.top).transform();
        // Object sets a world position after parenting, so with the middle at (0, 0, 5) the piece
        // ends up with a local offset of (0, 1, 0).
        GameObject& piece = Object("Piece", {0.0f, 1.0f, 5.0f}, 0, scene.middle);
        scene.piece = &piece.transform();
        scene.other = &Object("Other", {20.0f, 0.0f, 0.0f}).transform();
        BoxCollider& box = piece.AddComponent<BoxCollider>();
        // Kept small, with a half size of 0.25, so that a move of 1 unit clears the old place
        // completely.
        box.SetSize(Vector3::one() * 0.5f);
        SphereCollider& second = piece.AddComponent<SphereCollider>();
        second.SetRadius(0.2f);
        second.SetIsTrigger(true);
        scene.box = &box;
        scene.second = &second;
        // Takes the colliders in at their starting places, so that each later move is a change to
        // something already known.
        Step();
        Vector3 was = scene.piece->position();
        for (int step = 1; step <= 3; ++step)
        {
            const Vector3 now = c.move(scene, step);
            // Guards the test itself: the box and the probe together reach 0.3 along an axis, so
            // after a shorter move the old place could still be covered and the check below would
            // prove nothing.
            ASSERT_GT(Vector3::Distance(now, was), 0.5f) << "the case must move the collider at step " << step;
            Step();
            std::vector<Collider*> found;
            Physics::OverlapSphere(now, 0.05f, LayerMask::Everything, found);
            // Compares pointers in creation order, box first, so it shows that both colliders
            // arrived.
            EXPECT_EQ(found, (std::vector<Collider*>{&box, &second})) << "at step " << step << " at " << now;
            // Finding the collider at its new place is not enough: nothing may still answer at the
            // old one.
            EXPECT_EQ(Physics::FirstOverlap(was, 0.05f, LayerMask::Everything), nullptr) << "left behind at step " << step;
            was = now;
        }
        DestroyImmediate(top);
        // The new-parent case ends with the piece under Other, so both trees have to go before the
        // next case.
        DestroyImmediate(scene.other->gameObject());
        Step();
    }

    // A new layer alone, with no move.
    const int tile = LayerMask::NameToLayer("Tile");
    const int character = LayerMask::NameToLayer("Character");
    // Stands apart at z = 30 and is stepped once, so that the layer change comes after it has been
    // taken in.
    BoxCollider& still = StaticBox("Still", {0.0f, 0.0f, 30.0f}, Vector3::one(), tile);
    Step();
    EXPECT_EQ(Physics::FirstOverlap({0.0f, 0.0f, 30.0f}, 0.1f, 1 << tile), &still);
    still.gameObject().SetLayer(character);
    Step();
    // The old mask must lose the collider and the new one must gain it, although its transform
    // never changed.
    EXPECT_EQ(Physics::FirstOverlap({0.0f, 0.0f, 30.0f}, 0.1f, 1 << tile), nullptr);
    EXPECT_EQ(Physics::FirstOverlap({0.0f, 0.0f, 30.0f}, 0.1f, 1 << character), &still);
}

// A trigger on a falling body follows it each step, though nothing but the body's own write-back moves it.
TEST_F(PhysicsTest, ATriggerOnAFallingBodyFollowsIt)
{
    Rigidbody& body = Ball("Faller", {0.0f, 10.0f, 0.0f});
    // A child on its own transform, which no code in this test moves after it is built.
    GameObject& zone = Object("Zone", {0.0f, 10.0f, 0.0f}, 0, &body.transform());
    SphereCollider& trigger = zone.AddComponent<SphereCollider>();
    // Lies wholly inside the ball, which is why the loop asks for triggers alone: the ball's solid
    // sphere would otherwise be found as well.
    trigger.SetRadius(0.1f);
    trigger.SetIsTrigger(true);
    for (int step = 0; step < 30; ++step)
    {
        Step();
        std::vector<Collider*> found;
        // The probe is placed by the transform, so a trigger lagging a step behind would drop out
        // of its small reach once the fall gains speed.
        Physics::OverlapSphereTriggers(zone.transform().position(), 0.02f, LayerMask::Everything, found);
        EXPECT_EQ(found, std::vector<Collider*>{&trigger}) << "step " << step << " at " << zone.transform().position();
    }
    // 30 steps are 0.6 s of falling, about 1.8 units. Without this check the loop would also pass
    // for a body that never moved.
    EXPECT_LT(zone.transform().position().y, 9.0f);
}

TEST_F(PhysicsTest, CastsFromInsideAShapeGoOnToWhatLiesBeyond)
{
    // Spans x from -25 to 75 with its near face at z = 4.5, so one wall backs every shape in the
    // row.
    StaticBox("Wall", {25.0f, 0.0f, 5.0f}, {100.0f, 4.0f, 1.0f});
    StaticBox("Box", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    Object("Sphere", {10.0f, 0.0f, 0.0f}).AddComponent<SphereCollider>().SetRadius(1.0f);
    // Direction 2 lays the capsule along z, the way the casts go.
    Object("Pill", {20.0f, 0.0f, 0.0f}).AddComponent<CapsuleCollider>().SetDirection(2);
    const std::vector<Vector3> tetra{{-1, -1, -1}, {2, -1, -1}, {-1, 2, -1}, {-1, -1, 2}};
    Object("Hull", {30.0f, 0.0f, 0.0f}).AddComponent<MeshCollider>().SetConvexVertices(tetra);
    GameObject& body = Object("Body", {40.0f, 0.0f, 0.0f});
    body.AddComponent<Rigidbody>().SetUseGravity(false);
    body.AddComponent<SphereCollider>();
    GameObject& pair = Object("Pair", {50.0f, 0.0f, 0.0f});
    pair.AddComponent<Rigidbody>().SetUseGravity(false);
    // The two spheres are 0.3 to either side of the start and have a radius of 0.5, so both
    // contain it. A cast that skipped just one shape of the body would stop at the other.
    Object("Front", {50.0f, 0.0f, 0.3f}, 0, &pair.transform()).AddComponent<SphereCollider>();
    Object("Back", {50.0f, 0.0f, -0.3f}, 0, &pair.transform()).AddComponent<SphereCollider>();
    for (const float x : {0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f})
    {
        SCOPED_TRACE(x);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 0.0f, 0.0f}, Vector3::forward(), hit, 100.0f, LayerMask::Everything));
        EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        RaycastHit swept;
        ASSERT_TRUE(
            Physics::SphereCast({x, 0.0f, 0.0f}, 0.2f, Vector3::forward(), swept, 100.0f, LayerMask::Everything));
        EXPECT_EQ(swept.collider->gameObject().name(), "Wall");
        // The swept sphere touches the wall with its front, 0.2 before its centre would get there:
        // 4.5 - 0.2 = 4.3.
        EXPECT_NEAR(swept.distance, 4.3f, 0.02f);
    }
}

TEST_F(PhysicsTest, AMissLeavesTheHitAsItWas)
{
    StaticBox("Wall", {0.0f, 0.0f, 5.0f}, Vector3::one());
    RaycastHit hit;
    // A value no cast here would produce, so any write on a miss shows up at the end.
    hit.distance = 42.0f;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::back(), hit, 100.0f, LayerMask::Everything));
    EXPECT_FALSE(Physics::SphereCast(Vector3::zero(), 0.5f, Vector3::back(), hit, 100.0f, LayerMask::Everything));
    // The wall lies straight ahead, yet a sphere cast of radius 0 reports a miss; a thin probe has
    // to be a Raycast.
    EXPECT_FALSE(Physics::SphereCast(Vector3::zero(), 0.0f, Vector3::forward(), hit, 100.0f, LayerMask::Everything));
    EXPECT_EQ(hit.distance, 42.0f);
    EXPECT_EQ(hit.collider, nullptr);
}

TEST_F(PhysicsTest, RaycastNamesTheBodyAndTheChildItHit)
{
    GameObject& root = Object("Root", {0.0f, 0.0f, 5.0f});
    // The root has a body but no collider, so the shapes come from its two children.
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    Object("Left", {-1.0f, 0.0f, 5.0f}, 0, &root.transform()).AddComponent<SphereCollider>();
    Object("Right", {1.0f, 0.0f, 5.0f}, 0, &root.transform()).AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.0f, 0.0f, 0.0f}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Right");
    // The collider names the child that was struck and the rigidbody names the body above it, so
    // callers can tell parts of one body apart.
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-1.0f, 0.0f, 0.0f}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Left");
}

TEST_F(PhysicsTest, SphereCastStopsWhereTheSphereTouches)
{
    StaticBox("Wall", {0.0f, 0.0f, 5.0f}, {4.0f, 4.0f, 1.0f});
    // Reaches 1.5 around the start, so the cast begins inside it even though triggers are counted.
    StaticBox("Around", Vector3::zero(), {3.0f, 3.0f, 3.0f}).SetIsTrigger(true);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::SphereCast(Vector3::zero(), 0.5f, Vector3::forward(), hit, 20.0f, LayerMask::Everything, true));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall"); // the trigger it starts in does not count
    // The distance is how far the sphere's centre travels: the face is at 4.5 and the radius takes
    // off 0.5.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-2f);
    // At x = 3 the sphere passes 0.5 clear of the wall's edge at x = 2.
    EXPECT_FALSE(Physics::SphereCast({3.0f, 0.0f, 0.0f}, 0.5f, Vector3::forward(), hit, 20.0f, LayerMask::Everything));
}

TEST_F(PhysicsTest, BoundsFollowTheWorldShape)
{
    GameObject& turned = Object("Turned", {1.0f, 2.0f, 3.0f});
    turned.transform().SetRotation(Quaternion::Euler(0.0f, 45.0f, 0.0f));
    BoxCollider& box = turned.AddComponent<BoxCollider>();
    box.SetSize({2.0f, 1.0f, 2.0f});
    // Read with no step run, so the bounds have to come from the transform as it is now.
    const Bounds b = box.bounds();
    EXPECT_EQ(b.center, Vector3(1.0f, 2.0f, 3.0f));
    // A square of side 2 turned by 45 degrees reaches half its diagonal, 1.414, along x; the
    // height is not affected by a turn about y.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);

    GameObject& scaled = Object("Scaled", Vector3::zero());
    scaled.transform().SetLocalScale({1.0f, 3.0f, 2.0f});
    SphereCollider& sphere = scaled.AddComponent<SphereCollider>();
    // The offset is scaled axis by axis, 1 * 3 = 3 along y, while the radius takes the largest
    // scale on all axes to stay a sphere: 0.5 * 3 = 1.5.
    sphere.SetCenter({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(sphere.bounds().center, Vector3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(sphere.bounds().extents, Vector3(1.5f, 1.5f, 1.5f)); // the largest scale

    CapsuleCollider& capsule = Object("Pill", Vector3::zero()).AddComponent<CapsuleCollider>();
    capsule.SetDirection(2);
    // The height includes the caps, so half of it is the whole reach along z.
    capsule.SetHeight(3.0f);
    capsule.SetRadius(0.5f);
    EXPECT_EQ(capsule.bounds().extents, Vector3(0.5f, 0.5f, 1.5f));
}

TEST_F(PhysicsTest, ColliderShapesListWhatIsSimulated)
{
    BoxCollider& box = StaticBox("Box", {0.0f, 1.0f, 0.0f}, {2.0f, 3.0f, 4.0f});
    CapsuleCollider& capsule = Object("Pill", {5.0f, 0.0f, 0.0f}).AddComponent<CapsuleCollider>();
    capsule.SetIsTrigger(true);
    // Has no part in the simulation, so it must be missing from the list, whereas the trigger
    // before it is listed.
    StaticBox("Off", Vector3::zero(), Vector3::one()).SetEnabled(false);
    std::vector<ColliderShape> shapes;
    Physics::GetColliderShapes(shapes);
    // Stops the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].collider, &box);
    EXPECT_EQ(shapes[0].type, ColliderType::Box);
    EXPECT_EQ(shapes[0].center, Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(shapes[0].size, Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(shapes[1].type, ColliderType::Capsule);
    EXPECT_TRUE(shapes[1].isTrigger);
    // The capsule was given no height or direction, so these are the defaults: 2 along y.
    EXPECT_EQ(shapes[1].height, 2.0f);
    EXPECT_EQ(shapes[1].direction, 1);
}
