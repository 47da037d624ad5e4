/*
 * Follows a dying character model from the throw to its disappearance: the body is swapped for a
 * ragdoll, which flies, tumbles, shrinks and is hidden. Dying builds a model, lets it live for one
 * step and kills it, so a test starts at the moment of the throw and counts frames of 1/60 s from
 * there. The last test drives a Deadbody alone, without a model.
 */
#include "ModelFixture.h"

#include "characters/Deadbody.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace
{
// Every cause of death throws at 45 degrees above the horizontal.
Vector3 ThrowDirection(Vector3 _V)
{
    // Height is removed first so that it cannot alter the angle: (0.3, 0, -1) becomes (0.287, 0,
    // -0.958), then (0.203, 0.707, -0.677) once tilted.
    _V.y = 0.0f;
    _V = _V.normalized();
    _V.y += 1.0f;
    return _V.normalized();
}

class DeathTest : public ModelTest
{
protected:
    // A square floor 24 m across with its top at y = 0, like an arena of tiles.
    void Floor()
    {
        GameObject& floor = driver.world().CreateGameObject("Floor");
        floor.SetLayer(LayerMask::NameToLayer("Tile"));
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().SetSize({24.0f, 1.0f, 24.0f});
    }

    CharacterModel& Dying(Vector3 _Towards)
    {
        CharacterModel& model = Spawn();
        model.Init(Color(1.0f, 0.5f, 0.0f, 1.0f));
        driver.Step();
        model.Die(ThrowDirection(_Towards));
        return model;
    }
};
} // namespace

TEST_F(DeathTest, TheBodyGivesWayToTheRagdollWhichShrinksAndHides)
{
    CharacterModel& model = Dying({1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(model.m_Model->activeSelf());
    EXPECT_TRUE(model.m_Ragdoll->activeSelf());
    const Transform& remains = model.m_Ragdoll->transform();

    driver.Step(174); // 2.9 s: still flying at full size
    EXPECT_EQ(remains.localScale(), Vector3::one());
    driver.Step(21); // 3.25 s: shrinking
    EXPECT_TRUE(model.m_Ragdoll->activeSelf());
    // The wide bounds only require the shrink to be well under way, so its exact curve may change.
    EXPECT_LT(remains.localScale().x, 0.75f);
    EXPECT_GT(remains.localScale().x, 0.1f);
    driver.Step(8); // 3.38 s: nearly gone, still there
    EXPECT_TRUE(model.m_Ragdoll->activeSelf());
    driver.Step(3); // 3.4 s and a frame, with a frame to spare
    EXPECT_FALSE(model.m_Ragdoll->activeSelf());
    EXPECT_NEAR(remains.localScale().x, 0.01f, 1e-4f);
    EXPECT_FALSE(model.m_Model->activeSelf()) << "the character stays invisible";
}

TEST_F(DeathTest, TheThrowCarriesTheRagdollTumblingOverTheArenaEdge)
{
    Floor();
    CharacterModel& model = Dying({0.3f, 0.0f, -1.0f});
    Rigidbody& root = *model.m_RagdollRigidbody;
    const Vector3 start = root.position();
    const Quaternion startRotation = root.rotation();
    const Vector3 across = Vector3{0.3f, 0.0f, -1.0f}.normalized();
    // Where each limb's pivot sits on the torso, to see that the joints hold through the throw.
    std::vector<Rigidbody*> bodies;
    // Read before the first step of the flight, while the limbs are still in their rest pose. The
    // stretch loop below starts at 1, which relies on the torso being the first body returned.
    model.m_Ragdoll->GetComponentsInChildren(bodies);
    std::vector<Vector3> attached;
    for (Rigidbody* body : bodies)
        attached.push_back(body->transform().localPosition());
    float highest = start.y;
    float turned = 0.0f;
    float stretched = 0.0f;
    for (int i = 0; i < 180; ++i) // the 3 s before the remains shrink
    {
        driver.Step();
        highest = std::max(highest, root.position().y);
        // The angle between two rotations never exceeds 180 degrees and falls again as a turn
        // completes, so the largest value is kept, not the last.
        turned = std::max(turned, Quaternion::Angle(startRotation, root.rotation()));
        // TransformPoint carries the rest pivot along with the torso; its distance from the limb's
        // actual position is how far the joint has come apart.
        for (size_t b = 1; b < bodies.size(); ++b)
            stretched = std::max(stretched, Vector3::Distance(bodies[b]->position(),
                                                              root.transform().TransformPoint(attached[b])));
    }
    const Vector3 flown = root.position() - start;
    const float along = Vector3::Dot(Vector3{flown.x, 0.0f, flown.z}, across);
    // From the middle of the floor the edge lies 12 / 0.958 = 12.5 m away in this slightly slanted
    // direction, so 13 m clears it.
    EXPECT_GT(along, 13.0f) << "past the edge of a floor 24 m across";
    EXPECT_LT(flown.y, -1.0f) << "and falling below it";
    EXPECT_GT(highest - start.y, 2.0f) << "a visible arc";
    EXPECT_LT(highest - start.y, 15.0f) << "not into orbit";
    EXPECT_GT(turned, 120.0f) << "tumbling";
    EXPECT_LT(stretched, 0.3f) << "the limbs stay on through the kick of the throw and its spin";
}

TEST_F(ModelTest, DeadbodyThrowsItsRootBoneAndGoesAway)
{
    GameObject& remains = driver.world().CreateGameObject("Remains");
    remains.AddComponent<SphereCollider>().SetRadius(0.3f);
    Rigidbody& bone = remains.AddComponent<Rigidbody>();
    bone.SetMass(100.0f);
    // With gravity off, a flat throw must keep its height, which the check on y below depends on.
    bone.SetUseGravity(false);
    Deadbody& deadbody = remains.AddComponent<Deadbody>();
    deadbody.m_RootBone = &bone;
    // The plain references dangle once the object is destroyed, so the bone is checked before the
    // long step and only this handle after it.
    const Ref<GameObject> handle(&remains);
    driver.Step();
    deadbody.Init(Vector3::right());
    driver.Step(30);
    EXPECT_GT(bone.position().x, 0.2f);
    EXPECT_NEAR(bone.position().y, 0.0f, 1e-3f);
    // 30 + 155 frames make about 3.08 s, just past the 3 s lifetime.
    driver.Step(155);
    EXPECT_FALSE(handle) << "destroyed 3 s after the throw";
}
