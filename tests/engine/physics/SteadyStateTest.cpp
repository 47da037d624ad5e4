#include "PhysicsFixture.h"

#include "engine/core/BlockHeap.h"
#include "tests/support/HeapCounter.h"

// Bullet allocates through its own heap, not operator new: count what that takes from the system too.
namespace
{
class PhysicsAllocationScope
{
public:
    long count() const { return m_Heap.count() + BlockHeap::SystemAllocations() - m_Bullet; }

private:
    AllocationScope m_Heap;
    long m_Bullet = BlockHeap::SystemAllocations();
};
} // namespace

namespace
{
// Runs in a circle, as a steering character sets its velocity every step.
class Circler : public Behaviour
{
public:
    float phase = 0.0f;
    Rigidbody* body = nullptr;

protected:
    void FixedUpdate() override
    {
        phase += 0.05f;
        const Vector3 v{std::cos(phase) * 4.0f, body->velocity().y, std::sin(phase) * 4.0f};
        body->SetVelocity(v);
    }
};

// A level's worth of floor tiles and characters running about on them, bumping into each other.
void BuildArena(World& _World, int _Tiles, int _Characters)
{
    const int tile = LayerMask::NameToLayer("Tile");
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(_Tiles))));
    for (int i = 0; i < _Tiles; ++i)
    {
        GameObject& go = _World.CreateGameObject("Tile");
        go.SetLayer(tile);
        go.transform().SetPosition(
            {static_cast<float>(i % side) - side * 0.5f, -0.5f, static_cast<float>(i / side) - side * 0.5f});
        go.AddComponent<BoxCollider>();
    }
    for (int i = 0; i < _Characters; ++i)
    {
        GameObject& go = _World.CreateGameObject("Character");
        go.SetLayer(LayerMask::NameToLayer("Character"));
        go.transform().SetPosition(
            {static_cast<float>(i % 6) * 1.5f - 4.0f, 0.0f, static_cast<float>(i / 6) * 1.5f - 4.0f});
        CapsuleCollider& capsule = go.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0.0f, 1.0f, 0.0f});
        capsule.SetRadius(0.4f);
        Rigidbody& body = go.AddComponent<Rigidbody>();
        body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        Circler& circler = go.AddComponent<Circler>();
        circler.body = &body;
        circler.phase = static_cast<float>(i);
    }
}

std::vector<Vector3> Positions(World& _World)
{
    std::vector<Rigidbody*> bodies;
    _World.FindObjectsOfType(bodies);
    std::vector<Vector3> positions;
    for (Rigidbody* body : bodies)
        positions.push_back(body->position());
    return positions;
}

class SteadyStateTest : public PhysicsTest
{
};
} // namespace

TEST_F(SteadyStateTest, SteppingABusyArenaAllocatesNothing)
{
    BuildArena(world(), 400, 30);
    std::vector<Collider*> results;
    results.reserve(64);
    RaycastHit hit;
    Step(300);
    // The first ray sizes Bullet's ray stack; after that nothing should grow.
    Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit, 10.0f, LayerMask::Everything);
    const Collider* first = nullptr;
    const PhysicsAllocationScope allocations;
    for (int i = 0; i < 100; ++i)
    {
        Step();
        Physics::OverlapSphereTriggers({0.0f, 1.0f, 0.0f}, 3.5f, LayerMask::Everything, results);
        Physics::OverlapSphere({0.0f, 1.0f, 0.0f}, 3.5f, LayerMask::Everything, results);
        Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit, 10.0f, LayerMask::Everything);
        // A sphere over far more colliders than the list above has room for: no list, no allocation.
        first = Physics::FirstOverlap({0.0f, 1.0f, 0.0f}, 30.0f, LayerMask::Everything);
    }
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_FALSE(results.empty());
    EXPECT_NE(first, nullptr);
}

TEST(PhysicsDeterminism, SameSceneSameResult)
{
    auto run = []
    {
        HeadlessDriver driver{1, 0.02f};
        driver.world().AddSystem<PhysicsWorld>();
        BuildArena(driver.world(), 100, 12);
        driver.Step(200);
        return Positions(driver.world());
    };
    const std::vector<Vector3> first = run();
    const std::vector<Vector3> second = run();
    ASSERT_EQ(first.size(), 12u);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
}

namespace
{
// A ragdoll's worth of bodies: a torso box with a head ball and four capsule limbs held by joints, the
// limbs made of two colliders each (so their bodies are compounds).
GameObject& BuildRagdoll(World& _World)
{
    GameObject& torso = _World.CreateGameObject("Ragdoll");
    torso.transform().SetPosition({0.0f, 1.5f, 0.0f});
    torso.AddComponent<BoxCollider>().SetSize({0.6f, 0.8f, 0.3f});
    Rigidbody& torsoBody = torso.AddComponent<Rigidbody>();
    GameObject& head = _World.CreateGameObject("Head", &torso.transform());
    head.transform().SetLocalPosition({0.0f, 0.7f, 0.0f});
    head.AddComponent<SphereCollider>().SetRadius(0.25f);
    head.AddComponent<Rigidbody>();
    head.AddComponent<CharacterJoint>().SetConnectedBody(&torsoBody);
    for (int i = 0; i < 4; ++i)
    {
        GameObject& limb = _World.CreateGameObject("Limb", &torso.transform());
        limb.transform().SetLocalPosition({i % 2 == 0 ? -0.5f : 0.5f, i < 2 ? 0.2f : -0.8f, 0.0f});
        limb.AddComponent<CapsuleCollider>().SetRadius(0.1f);
        GameObject& end = _World.CreateGameObject("End", &limb.transform());
        end.transform().SetLocalPosition({0.0f, -0.4f, 0.0f});
        end.AddComponent<SphereCollider>().SetRadius(0.12f);
        limb.AddComponent<Rigidbody>();
        limb.AddComponent<HingeJoint>().SetConnectedBody(&torsoBody);
    }
    return torso;
}
} // namespace

// A ragdoll thrown at a death and hidden after it has shrunk, again and again (each character has one,
// and several fly at once): once the first ones have come and gone, showing, shrinking and hiding them
// takes nothing from the heap, Bullet's own allocations included.
TEST_F(SteadyStateTest, RagdollsShownShrunkAndHiddenAllocateNothingOnceWarm)
{
    BuildArena(world(), 100, 4);
    GameObject* ragdolls[3] = {&BuildRagdoll(world()), &BuildRagdoll(world()), &BuildRagdoll(world())};
    for (GameObject* ragdoll : ragdolls)
        ragdoll->SetActive(false);
    const auto cycle = [&]
    {
        for (GameObject* ragdoll : ragdolls)
        {
            ragdoll->transform().SetLocalScale(Vector3::one());
            ragdoll->SetActive(true);
        }
        Step(20);
        for (int i = 1; i <= 10; ++i)
        {
            for (GameObject* ragdoll : ragdolls)
                ragdoll->transform().SetLocalScale(Vector3::one() * (1.0f - 0.09f * static_cast<float>(i)));
            Step();
        }
        for (GameObject* ragdoll : ragdolls)
            ragdoll->SetActive(false);
        Step(5);
    };
    // The first ones grow Bullet's lists and pair caches.
    cycle();
    cycle();
    const PhysicsAllocationScope allocations;
    for (int i = 0; i < 3; ++i)
        cycle();
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_EQ(physics.stats().bodies, 4);
}

// A character's ragdoll is prepared at spawn: the first time it is shown, the physics bookkeeping of its
// bodies, colliders and joints allocates nothing (Bullet's own blocks come from the engine's block heap),
// and the simulation goes as it would without the preparation.
TEST_F(SteadyStateTest, APreparedRagdollShowsWithoutAllocatingItsBookkeeping)
{
    BuildArena(world(), 100, 4);
    // A warm scene: one ragdoll has come and gone, so Bullet's lists and the hierarchy walk have grown.
    GameObject& warm = BuildRagdoll(world());
    Step(5);
    warm.SetActive(false);
    Step(5);
    GameObject* ragdolls[2] = {&BuildRagdoll(world()), &BuildRagdoll(world())};
    for (GameObject* ragdoll : ragdolls)
    {
        ragdoll->SetActive(false);
        Physics::Prepare(*ragdoll);
    }
    const AllocationScope heap;
    for (GameObject* ragdoll : ragdolls)
        ragdoll->SetActive(true);
    Step(3);
    EXPECT_EQ(heap.count(), 0);
    EXPECT_EQ(physics.stats().bodies, 4 + 2 * 6);
    EXPECT_EQ(physics.stats().joints, 2 * 5);
}
