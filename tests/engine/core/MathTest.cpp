/*
 * Checks the engine's maths types with values that can be worked out by hand, and the parts of
 * Transform and AnimationCurve that keep results or storage. The first tests fix conventions:
 * rotation order, the direction of yaw, clamping and what happens near zero. The Transform tests
 * need a HeadlessDriver for its world, and one of them uses MakeChain to build two equal
 * hierarchies, one changed after being read and one made fresh, which have to agree. The Random
 * tests seed the shared generator themselves before drawing.
 */
#include "engine/core/AnimationCurve.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/HeapCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

TEST(Math, RoundToIntGoesHalfToEven)
{
    struct Case
    {
        float in;
        int out;
    };
    // A tie goes to the even neighbour: 0.5 gives 0 and 2.5 gives 2, where rounding ties upwards
    // would give 1 and 3.
    for (const Case c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{-0.5f, 0}, Case{-1.5f, -2},
                         Case{2.4f, 2}, Case{2.6f, 3}, Case{-2.6f, -3}})
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Math, EulerAppliesZThenXThenY)
{
    const Quaternion q = Quaternion::Euler(90, 90, 0);
    // x by 90 takes forward to down; then y by 90 leaves down alone.
    EXPECT_EQ(q * Vector3::forward(), Vector3::down());
    // z by 90 takes right to up; x by 90 takes up to forward; y by 90 takes forward to right.
    EXPECT_EQ(Quaternion::Euler(90, 90, 90) * Vector3::right(), Vector3::right());
    // The rightmost factor acts first, so this turns 10 about z, then 20 about x, then 30 about y;
    // Euler takes the same angles in x, y, z order.
    const Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) * Quaternion::AngleAxis(20, Vector3::right()) *
                                Quaternion::AngleAxis(10, Vector3::forward());
    EXPECT_EQ(Quaternion::Euler(20, 30, 10), composed);
}

TEST(Math, EulerAnglesRoundTrip)
{
    for (const Vector3 e : {Vector3(10, 20, 30), Vector3(350, 5, 180), Vector3(45, 270, 0), Vector3(0, 0, 0)})
    {
        const Quaternion q = Quaternion::Euler(e);
        // Compares the rotations, not the angles, because different triples can describe the same
        // rotation.
        EXPECT_EQ(Quaternion::Euler(q.eulerAngles()), q) << e;
    }
}

TEST(Math, PositiveYawTurnsForwardTowardsRight)
{
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST(Math, LookRotationPointsForwardAlongTheDirection)
{
    const Vector3 dir = Vector3(1, 0, 1).normalized();
    const Quaternion q = Quaternion::LookRotation(dir);
    EXPECT_EQ(q * Vector3::forward(), dir);
    EXPECT_NEAR((q * Vector3::up()).y, 1.0f, 1e-5f);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::back()) * Vector3::forward(), Vector3::back());
}

TEST(Math, AnglesSignedAndUnsigned)
{
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    // A zero vector has no direction; the answer is 0, not a NaN from dividing by its length.
    EXPECT_NEAR(Vector3::Angle(Vector3::zero(), Vector3::right()), 0.0f, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 120, 0)), 120.0f, 1e-3f);
}

TEST(Math, NormalisingNearZeroGivesZero)
{
    // A length of 1e-7 counts as zero; (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(3, 0, 4).normalized(), Vector3(0.6f, 0, 0.8f));
}

TEST(Math, SlerpTurnsAlongTheGreatCircleAndBlendsLength)
{
    // Direction and length blend separately: 45 degrees is half of the quarter turn, and 3 is
    // halfway from 2 to 4. A straight blend would give (2, 0, 1), which has neither that angle nor
    // that length.
    const Vector3 mid = Vector3::Slerp(Vector3::forward() * 2.0f, Vector3::right() * 4.0f, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward()), 45.0f, 1e-3f);
    const Quaternion q = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    EXPECT_EQ(q, Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Lerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 1.0f), Quaternion::Euler(0, 90, 0));
    // The factor is clamped to 1; unclamped, 1.5 would give 5.
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
}

TEST(Math, MatrixInverseUndoesTRS)
{
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 40, 70), {2, 2, 2});
    const Vector3 p{5, -1, 0.5f};
    EXPECT_EQ(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
}

TEST(Transform, HierarchyPositionsAndConversions)
{
    HeadlessDriver driver;
    GameObject& parent = driver.world().CreateGameObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = driver.world().CreateGameObject("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0, 0, 1) becomes (0, 0, 2), yaw 90 makes it (2, 0, 0), and the
    // parent's position makes it (12, 0, 0).
    EXPECT_EQ(child.transform().position(), Vector3(12, 0, 0));
    EXPECT_EQ(parent.transform().InverseTransformPoint({12, 0, 0}), Vector3(0, 0, 1));
    EXPECT_EQ(child.transform().forward(), Vector3::right());

    // Without a second argument SetParent keeps the world pose, so the local values take over what
    // the parent supplied.
    child.transform().SetParent(nullptr);
    EXPECT_EQ(child.transform().position(), Vector3(12, 0, 0));
    EXPECT_EQ(child.transform().lossyScale(), Vector3(2, 2, 2));

    child.transform().LookAt(Vector3(12, 0, -5));
    EXPECT_EQ(child.transform().forward(), Vector3::back());
    // A quarter turn of yaw takes back to left, as it takes forward to right.
    child.transform().Rotate({0, 90, 0});
    EXPECT_EQ(child.transform().forward(), Vector3::left());
}

namespace
{
struct Chain
{
    Transform* top;
    Transform* middle;
    Transform* bottom;
};
// Everything except the top's position, scale and parent is fixed, so two chains made with the
// same arguments have the same world values. The turns at the top and middle make a change above
// reach the bottom through rotation as well as offset.
Chain MakeChain(World& _World, Vector3 _TopPosition, Vector3 _TopScale, Transform* _Above = nullptr)
{
    Transform& top = _World.CreateGameObject("top", _Above).transform();
    top.SetLocalPosition(_TopPosition);
    top.SetLocalRotation(Quaternion::Euler(0, 30, 0));
    top.SetLocalScale(_TopScale);
    Transform& middle = _World.CreateGameObject("middle", &top).transform();
    middle.SetLocalPosition({1, 2, 3});
    middle.SetLocalRotation(Quaternion::Euler(10, 0, 20));
    Transform& bottom = _World.CreateGameObject("bottom", &middle).transform();
    bottom.SetLocalPosition({0.5f, 0, -1});
    return {&top, &middle, &bottom};
}
} // namespace

// The kept world values follow every change above them, exactly as a transform never read before gives
// them, and the change count moves with them and only with them.
TEST(Transform, KeptWorldValuesFollowChangesAbove)
{
    HeadlessDriver driver;
    World& world = driver.world();
    Transform& holder = world.CreateGameObject("holder").transform();
    holder.SetLocalPosition({-3, 0, 4});
    struct Case
    {
        const char* name;
        Vector3 position;
        Vector3 scale;
        bool underHolder;
    };
    // The last case keeps the starting position and scale, so there the new parent is what has to
    // change the world values.
    const Case cases[] = {
        {"moved", {7, -2, 0.25f}, {1, 1, 1}, false},
        {"scaled", {0, 0, 0}, {2, 0.5f, 3}, false},
        {"re-parented", {0, 0, 0}, {1, 1, 1}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Chain chain = MakeChain(world, {0, 0, 0}, {1, 1, 1});
        (void)chain.bottom->position();
        (void)chain.bottom->localToWorldMatrix();
        const uint64_t count = chain.bottom->changeCount();
        EXPECT_EQ(chain.bottom->changeCount(), count) << "nothing changed";
        chain.middle->GetChild(0); // reads change nothing
        world.CreateGameObject("sibling", chain.top).transform().SetLocalPosition({9, 9, 9});
        EXPECT_EQ(chain.bottom->changeCount(), count) << "a sibling's change is not ours";

        chain.top->SetLocalPosition(c.position);
        chain.top->SetLocalScale(c.scale);
        // False keeps the local pose instead of the world pose, which matches how the fresh chain
        // under holder is built.
        if (c.underHolder)
            chain.top->SetParent(&holder, false);
        EXPECT_NE(chain.bottom->changeCount(), count);
        const Chain fresh = MakeChain(world, c.position, c.scale, c.underHolder ? &holder : nullptr);
        EXPECT_EQ(chain.bottom->position(), fresh.bottom->position());
        EXPECT_EQ(chain.bottom->rotation(), fresh.bottom->rotation());
        EXPECT_EQ(chain.bottom->lossyScale(), fresh.bottom->lossyScale());
        const Matrix4x4 a = chain.bottom->localToWorldMatrix(), b = fresh.bottom->localToWorldMatrix();
        // Compared exactly, element by element: a kept matrix may not differ from a new one even
        // by rounding.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(a.Data()[i], b.Data()[i]) << i;

        // A second change while nothing read the first still reaches the bottom.
        const uint64_t before = chain.bottom->changeCount();
        // The top goes away and comes back and the middle changes between, with no read until the
        // count below. At that point just the middle differs, by z 4 against 3, and setting it
        // back must restore the fresh position.
        chain.top->SetLocalPosition(c.position + Vector3{1, 0, 0});
        chain.middle->SetLocalPosition({1, 2, 4});
        chain.top->SetLocalPosition(c.position);
        EXPECT_NE(chain.bottom->changeCount(), before);
        chain.middle->SetLocalPosition({1, 2, 3});
        EXPECT_EQ(chain.bottom->position(), fresh.bottom->position());
    }
}

namespace
{
// Does not read the transform when told, so a second change without a read in between should not
// be counted.
struct CountingWatcher : TransformWatcher
{
    int calls = 0;
    void OnTransformChanged(const Transform&) override { ++calls; }
};
} // namespace

// A watcher hears of each change that moves the change count on (its own, one above it, a new parent)
// and of a new layer: once until the pose or the count is read again, never of what leaves the
// transform as it was, and nothing after it is removed. Several watch one transform.
TEST(Transform, WatchersHearOfEveryChangeThatMovesTheCount)
{
    HeadlessDriver driver;
    World& world = driver.world();
    const Chain chain = MakeChain(world, {0, 0, 0}, {1, 1, 1});
    Transform& elsewhere = world.CreateGameObject("elsewhere").transform();
    CountingWatcher first, second;
    chain.bottom->AddWatcher(first);
    chain.bottom->AddWatcher(second);
    (void)chain.bottom->changeCount();
    struct Case
    {
        const char* name;
        std::function<void()> change;
        int calls; // each watcher's
    };
    // The cases run in order on the same chain: the same layer is the same because the case before
    // set 3, and the old parent is old because bottom was moved to elsewhere.
    const Case cases[] = {
        {"its own move", [&] { chain.bottom->SetLocalPosition({1, 1, 1}); }, 1},
        {"two moves unread between", [&] {
             chain.bottom->SetLocalPosition({2, 1, 1});
             chain.bottom->SetLocalPosition({3, 1, 1});
         }, 1},
        {"two moves read between", [&] {
             chain.bottom->SetLocalPosition({4, 1, 1});
             (void)chain.bottom->position();
             // The read before this move makes the watcher due for news again, hence two calls.
             chain.bottom->SetLocalPosition({5, 1, 1});
         }, 2},
        {"the top turned", [&] { chain.top->SetLocalRotation(Quaternion::Euler(0, 80, 0)); }, 1},
        {"the middle read, then moved", [&] {
             (void)chain.middle->position();
             // Reading the middle must not stop the change from being passed on to the bottom's
             // watchers.
             chain.middle->SetLocalPosition({0, 7, 0});
         }, 1},
        {"a new parent", [&] { chain.bottom->SetParent(&elsewhere); }, 1},
        {"a new layer", [&] { chain.bottom->gameObject().SetLayer(3); }, 1},
        {"the same layer", [&] { chain.bottom->gameObject().SetLayer(3); }, 0},
        {"its old parent moved", [&] { chain.middle->SetLocalPosition({0, 8, 0}); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        (void)chain.bottom->changeCount(); // what a watcher does when told
        // Zeroed after the count is read, so each case starts with the watchers ready to be told.
        first.calls = second.calls = 0;
        c.change();
        EXPECT_EQ(first.calls, c.calls);
        EXPECT_EQ(second.calls, c.calls);
    }

    chain.bottom->RemoveWatcher(first);
    (void)chain.bottom->changeCount();
    first.calls = second.calls = 0;
    chain.bottom->SetLocalPosition({0, 0, 9});
    EXPECT_EQ(first.calls, 0) << "removed";
    EXPECT_EQ(second.calls, 1) << "the other still watches";
    // The watchers are locals that go before the driver does, so the transform must not be left
    // holding one.
    chain.bottom->RemoveWatcher(second);
}

TEST(Random, RangeEnds)
{
    Random::InitState(7);
    std::set<int> ints;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 20000; ++i)
    {
        // The upper end is excluded for integers, so 3 must not appear; the float version may
        // return either end.
        ints.insert(Random::Range(0, 3));
        const float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        // An empty range gives its lower bound, and one with its ends swapped can still return its
        // first argument.
        sawMin |= Random::Range(2, 2) == 2;
        sawMax |= Random::Range(5, 1) == 5;
    }
    EXPECT_EQ(ints, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(Random, SameSeedSameSequence)
{
    Random::InitState(42);
    const float a = Random::value();
    const int b = Random::Range(0, 1000);
    Random::InitState(42);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
    EXPECT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f);
}

TEST(AnimationCurve, ValuesAtAndBetweenKeysAndClamped)
{
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 10);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(7.0f), 10.0f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f); // 3t^2 - 2t^3

    // The last two numbers of a key are its slopes; with zeros each half eases, so 0.25 is the
    // middle of the first half and gives 0.5.
    const AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 1.0f);
    EXPECT_NEAR(bump.Evaluate(0.25f), 0.5f, 1e-6f);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
}

// Keys given out of order come sorted (equal times keep their order), and keys added one by one go to
// their place, past the few a curve holds inside itself too.
TEST(AnimationCurve, KeysSortedWhateverTheOrderAndCount)
{
    // The two keys at 0.5 differ in value so that their order can be seen: 5 was given first and
    // stays first.
    const AnimationCurve given({{1, 10, 0, 0}, {0, 0, 0, 0}, {0.5f, 5, 0, 0}, {0.5f, 6, 0, 0}});
    std::vector<float> values;
    for (const Keyframe& k : given.keys())
        values.push_back(k.value);
    EXPECT_EQ(values, (std::vector<float>{0, 5, 6, 10}));

    AnimationCurve added;
    for (const float time : {0.6f, 0.2f, 1.0f, 0.0f, 0.4f, 0.8f})
        added.AddKey({time, time * 10.0f, 0, 0});
    ASSERT_EQ(added.length(), 6);
    for (size_t i = 1; i < added.keys().size(); ++i)
        EXPECT_LT(added.keys()[i - 1].time, added.keys()[i].time);
    EXPECT_FLOAT_EQ(added.Evaluate(0.8f), 8.0f);
    EXPECT_FLOAT_EQ(added.Evaluate(2.0f), 10.0f);
}

// Effects and blows make and copy their curves all through a match: a curve of a few keys takes
// nothing from the heap.
TEST(AnimationCurve, SmallCurvesAllocateNothing)
{
    // Covers building, copying, assigning over a curve that has keys, and adding a third key.
    const AllocationScope allocations;
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 10);
    const AnimationCurve given({{0, 0, 0, 0}, {1, 1, 2.4f, 2.4f}});
    AnimationCurve copy = linear;
    copy = given;
    copy.AddKey({0.5f, 2, 0, 0});
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_FLOAT_EQ(copy.Evaluate(0.5f), 2.0f);
}
