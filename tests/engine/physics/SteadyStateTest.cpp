#include "PhysicsFixture.h"

#include <LinearMath/btAlignedAllocator.h>

#include "tests/support/HeapCounter.h"

#include <cstdlib>

// Bullet allocates through its own hooks, not operator new: count those too.
namespace
{
void* CountedBulletAlloc(size_t _Size)
{
    HeapCounter::Add();
    return std::malloc(_Size);
}
void CountedBulletFree(void* _Ptr) { std::free(_Ptr); }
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
    btAlignedAllocSetCustom(CountedBulletAlloc, CountedBulletFree);
    BuildArena(world(), 400, 30);
    std::vector<Collider*> results;
    results.reserve(64);
    RaycastHit hit;
    Step(300);
    // The first ray sizes Bullet's ray stack; after that nothing should grow.
    Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit, 10.0f, LayerMask::Everything);
    const AllocationScope allocations;
    for (int i = 0; i < 100; ++i)
    {
        Step();
        Physics::OverlapSphere({0.0f, 1.0f, 0.0f}, 3.5f, LayerMask::Everything, results);
        Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down(), hit, 10.0f, LayerMask::Everything);
    }
    const long allocated = allocations.count();
    btAlignedAllocSetCustom(std::malloc, std::free);
    EXPECT_EQ(allocated, 0);
    EXPECT_FALSE(results.empty());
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
