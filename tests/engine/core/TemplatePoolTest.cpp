/*
 * Takes copies of one small template from a world's pool, gives them back and checks what a reused
 * copy keeps and what starts over. Spawn hands out a waiting copy or builds one when none waits;
 * Recycle takes effect at the end of the frame, so the tests call driver.Step between giving a
 * copy back and taking it again. Life counts the callbacks a copy gets, and Object::CreatedSoFar
 * shows whether anything was built. Other tests cover copies built ahead, asleep or not, and
 * copies destroyed while they wait.
 */
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/HeapCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts its lives: each time it is switched on, and the frames it has seen since.
class Life : public Behaviour
{
public:
    int prepares = 0;
    int awakes = 0;
    int enables = 0;
    int starts = 0;
    int framesThisLife = 0;
    // Where the copy stood when Awake ran, which tells waking at the take from waking earlier, at
    // the pose it was built with.
    Vector3 awakePosition;

protected:
    void PrepareDormant() override { ++prepares; }
    void Awake() override
    {
        ++awakes;
        awakePosition = transform().position();
    }
    void OnEnable() override
    {
        ++enables;
        // Reset here rather than in Awake, which runs once per copy, while OnEnable runs for each
        // life.
        framesThisLife = 0;
    }
    void Start() override { ++starts; }
    void Update() override { ++framesThisLife; }
};

// A root with a child, and the child placed away from the root, so that a pose left over shows.
Template EffectTemplate()
{
    // Kept static so that each call returns the same template: the tests ask the pool for its
    // copies by calling this function again and again.
    static const Template effect("Effect", [](World& _World) -> GameObject& {
        GameObject& root = _World.CreateGameObject("Effect");
        root.AddComponent<Life>();
        // A scale other than one shows whether a reused copy gets the template's scale back.
        root.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        _World.CreateGameObject("Part", &root.transform()).transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
        return root;
    });
    return effect;
}

class TemplatePoolTest : public ::testing::Test
{
protected:
    HeadlessDriver driver{1};
    World& world() { return driver.world(); }
};
} // namespace

TEST_F(TemplatePoolTest, ARecycledCopyIsTakenAgainAtItsNewPoseAndStartsANewLife)
{
    GameObject* first = world().Spawn(EffectTemplate(), {1.0f, 0.0f, 0.0f}, Quaternion::identity());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Effect");
    driver.Step(3);
    // Stays valid through the recycling below, because a pooled copy is switched off and not
    // destroyed.
    Life& life = *first->GetComponent<Life>();
    EXPECT_EQ(life.framesThisLife, 3);

    world().Recycle(*first);
    EXPECT_TRUE(first->activeSelf()) << "given back at the end of the frame, as a destroyed object goes";
    driver.Step();
    EXPECT_TRUE(first->IsAlive());
    EXPECT_FALSE(first->activeSelf()) << "a waiting copy is switched off";
    driver.Step(2);
    // Three frames before Recycle and the one at whose end the copy was switched off make 4; the
    // two steps since add none.
    EXPECT_EQ(life.framesThisLife, 4) << "a waiting copy is not updated";

    const int madeBefore = Object::CreatedSoFar();
    GameObject* second = world().Spawn(EffectTemplate(), {5.0f, 0.0f, 7.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(second, first);
    EXPECT_EQ(Object::CreatedSoFar(), madeBefore) << "nothing is built";
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(life.enables, 2);
    // OnEnable has already run inside Spawn and cleared the count, whereas the second Start comes
    // only with the next step.
    EXPECT_EQ(life.framesThisLife, 0);
    driver.Step();
    EXPECT_EQ(life.starts, 2) << "a copy taken again starts again, as a new one would";
    EXPECT_EQ(life.framesThisLife, 1);
    EXPECT_LT((second->transform().position() - Vector3{5.0f, 0.0f, 7.0f}).magnitude(), 1e-5f);
    // The child keeps its place under the root, turned with it.
    const Transform& part = *second->transform().children().at(0);
    // The root's (5, 0, 7) plus the child's local height of 1 times the root's scale of 2. The
    // offset lies along the axis of the 90 degree turn, so the turn does not move it.
    EXPECT_LT((part.position() - Vector3{5.0f, 2.0f, 7.0f}).magnitude(), 1e-4f);
}

TEST_F(TemplatePoolTest, ACopyTakenUnderAParentWithoutAPoseGetsTheTemplatesLocalPoseBack)
{
    GameObject& canvas = world().CreateGameObject("Canvas");
    GameObject* copy = world().Spawn(EffectTemplate(), &canvas.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &canvas.transform());
    // Its life moved and shrank it.
    copy->transform().SetLocalPosition({3.0f, 4.0f, 0.0f});
    copy->transform().SetLocalScale(Vector3::one());
    // The child is moved as well, since putting back the root's pose alone would leave the parts
    // displaced.
    copy->transform().children().at(0)->SetLocalPosition({5.0f, 5.0f, 5.0f});
    world().Recycle(*copy);
    driver.Step();

    // A second parent, so that the copy must also be moved out from under Canvas, where it was
    // given back.
    GameObject& other = world().CreateGameObject("Other");
    GameObject* again = world().Spawn(EffectTemplate(), &other.transform());
    ASSERT_EQ(again, copy);
    EXPECT_EQ(again->transform().parent(), &other.transform());
    EXPECT_EQ(again->transform().localPosition(), Vector3::zero());
    EXPECT_EQ(again->transform().localScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(again->transform().children().at(0)->localPosition(), (Vector3{0.0f, 1.0f, 0.0f}))
        << "its parts are laid out as the template builds them";
}

TEST_F(TemplatePoolTest, PreparedCopiesWaitSwitchedOffAndPlayTakesThemWithoutAllocating)
{
    world().PrepareCopies(EffectTemplate(), 3);
    world().PrepareCopies(EffectTemplate(), 2); // already there: builds nothing more
    EXPECT_EQ(world().pool().waiting(EffectTemplate()), 3);
    EXPECT_EQ(world().pool().inPlay(EffectTemplate()), 0);
    driver.Step();

    // As many as were prepared, so a round need not build any. Declared outside the lambda because
    // the copies of the last round are compared afterwards.
    GameObject* taken[3] = {};
    const auto round = [&] {
        for (GameObject*& copy : taken)
            copy = world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
        driver.Step();
        for (GameObject* copy : taken)
            world().Recycle(*copy);
        driver.Step();
    };
    round(); // the world's own frame lists grow to fit once
    {
        // Counts from here on, so the first round's allocations are left out.
        const AllocationScope scope;
        round();
        EXPECT_EQ(scope.count(), 0);
    }
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    EXPECT_EQ(world().pool().waiting(EffectTemplate()), 3);

    world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    EXPECT_EQ(world().pool().inPlay(EffectTemplate()), 2);
    world().PrepareCopies(EffectTemplate(), 3); // copies in play count
    // Two in play and one waiting already make the 3 asked for, so nothing is built and one still
    // waits.
    EXPECT_EQ(world().pool().waiting(EffectTemplate()), 1);
}

TEST_F(TemplatePoolTest, DormantCopiesWakeOnlyWhenFirstTakenAsANewCopyWould)
{
    // The last argument has the copies built dormant: Awake and OnEnable hold off until a copy is
    // first taken.
    world().PrepareCopies(EffectTemplate(), 2, nullptr, true);
    ASSERT_EQ(world().pool().waiting(EffectTemplate()), 2);
    driver.Step(2);

    GameObject* first = world().Spawn(EffectTemplate(), {4.0f, 0.0f, 1.0f}, Quaternion::identity());
    GameObject* second = world().Spawn(EffectTemplate(), {0.0f, 0.0f, 9.0f}, Quaternion::identity());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(world().pool().waiting(EffectTemplate()), 0);
    // Built ahead, yet woken only now, at the pose they were taken to; the second has not woken before
    // its own take either.
    for (GameObject* copy : {first, second})
    {
        const Life& life = *copy->GetComponent<Life>();
        EXPECT_EQ(life.prepares, 1) << "made ready once, while it slept";
        EXPECT_EQ(life.awakes, 1);
        EXPECT_EQ(life.enables, 1);
        // Spawn wakes and enables the copy at once, but Start waits for the next step, after which
        // it is counted as 1.
        EXPECT_EQ(life.starts, 0);
        // The check that matters most: a copy woken while it waited would also count one Awake,
        // but at the pose it was built with.
        EXPECT_EQ(life.awakePosition, copy->transform().position());
    }
    const int madeBefore = Object::CreatedSoFar();
    GameObject* third = world().Spawn(EffectTemplate(), {1.0f, 0.0f, 1.0f}, Quaternion::identity());
    ASSERT_NE(third, nullptr);
    EXPECT_GT(Object::CreatedSoFar(), madeBefore) << "none waits: one is built";
    EXPECT_EQ(third->GetComponent<Life>()->awakePosition, (Vector3{1.0f, 0.0f, 1.0f}))
        << "a later copy of a dormant template wakes where it is taken too";
    driver.Step();
    EXPECT_EQ(first->GetComponent<Life>()->starts, 1);
    EXPECT_EQ(first->GetComponent<Life>()->framesThisLife, 1);

    world().Recycle(*first);
    driver.Step();
    GameObject* again = world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->GetComponent<Life>()->awakes, 1) << "a copy wakes once; later lives start over in OnEnable";
    EXPECT_EQ(again->GetComponent<Life>()->enables, 2);
}

TEST_F(TemplatePoolTest, RecyclingTwiceKeepsOneCopyAndOtherObjectsAreDestroyed)
{
    GameObject* copy = world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    world().Recycle(*copy);
    // Given back twice within one frame. Were it listed twice, two copies would wait and the next
    // two Spawn calls would return the same object.
    world().Recycle(*copy);
    driver.Step();
    EXPECT_EQ(world().pool().waiting(EffectTemplate()), 1);
    // Takes the one waiting copy; b finds none left and has to be built.
    GameObject* a = world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    GameObject* b = world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    EXPECT_NE(a, b) << "a copy is never handed out twice";

    GameObject& plain = world().CreateGameObject("Plain");
    const Ref<GameObject> plainRef = &plain;
    world().Recycle(plain);
    driver.Step();
    EXPECT_FALSE(plainRef) << "what no pool made is destroyed";
}

TEST_F(TemplatePoolTest, CopiesDestroyedWhileWaitingAreDroppedAndASceneLoadForgetsThemAll)
{
    GameObject& holder = world().CreateGameObject("Holder");
    GameObject* copy = world().Spawn(EffectTemplate(), &holder.transform());
    world().Recycle(*copy);
    driver.Step();
    DestroyImmediate(holder); // the waiting copy dies with its parent
    // Asked without a step in between: the count must drop as soon as the copy is dead, or Spawn
    // could hand out a destroyed object.
    EXPECT_EQ(world().pool().waiting(EffectTemplate()), 0);
    GameObject* fresh = world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    ASSERT_NE(fresh, nullptr);
    // Checked for being switched on and not for differing from copy, since a new object may lie at
    // the freed address.
    EXPECT_TRUE(fresh->activeSelf());

    world().Recycle(*fresh);
    driver.Step();
    // Destroys the waiting copy too, so fresh must not be used after this line.
    world().DestroyAll();
    EXPECT_EQ(world().pool().waiting(EffectTemplate()), 0);
    GameObject* afterLoad = world().Spawn(EffectTemplate(), Vector3::zero(), Quaternion::identity());
    ASSERT_NE(afterLoad, nullptr);
    EXPECT_TRUE(afterLoad->IsAlive());
}
