/*
 * Checks that the seek, field-of-view and orbital components on one hero make no heap allocation
 * once a playing game has run for a second. The test lays out stub targets, configures the
 * services, moves the phase to GAME, steps for one second and then counts allocations over two
 * more. A Counter subscribed to both seekers shows that they found targets during the run.
 */
#include "ServiceFixture.h"

#include "engine/core/Layers.h"
#include "map/CollectibleSeek.h"
#include "map/EnemySeek.h"
#include "map/FOV.h"
#include "map/Orbitals.h"

#include "tests/support/HeapCounter.h"

namespace
{
class Pickup : public Behaviour, public ICollectibleTarget
{
public:
    bool IsPickable() const override { return true; }
};
class Fighter : public Behaviour, public ICharacterTarget
{
public:
    bool IsDead() const override { return false; }
};

struct Counter
{
    int collectibles = 0;
    int enemies = 0;
    void OnCollectible(ICollectibleTarget*) { ++collectibles; }
    void OnEnemy(ICharacterTarget*) { ++enemies; }
};
} // namespace

TEST_F(ServiceFixture, PlayingServicesAllocateNothingOnceWarm)
{
    const int collectible = LayerMask::NameToLayer("Collectible");
    const int character = LayerMask::NameToLayer("Character");
    for (int i = 0; i < 20; ++i)
    {
        // The 20 values of i give a grid of 5 by 4: i = 7 makes x = 0 and z = -1. The farthest
        // corner is about 7.8 from the origin, inside the radius of 12 both seekers use.
        const float x = static_cast<float>(i % 5) * 3.0f - 6.0f;
        const float z = static_cast<float>(i / 5) * 3.0f - 4.0f;
        MakeEntity("pickup", {x, 0, z}, collectible).AddComponent<Pickup>();
        MakeEntity("fighter", {z, 0, x}, character).AddComponent<Fighter>();
    }
    Counter counter;
    GameObject& hero = world().CreateGameObject("Hero");
    CollectibleSeek& collector = AddConfigured<CollectibleSeek>(hero, [](CollectibleSeek& _S) { _S.m_Radius = 12.0f; });
    EnemySeek& hunter = AddConfigured<EnemySeek>(hero, [](EnemySeek& _S) {
        _S.m_Radius = 12.0f;
        _S.m_HasAngle = true;
        _S.m_Angle = 60.0f;
    });
    collector.onCollectibleFound.Add(&counter, &Counter::OnCollectible);
    hunter.onEnemyFound.Add(&counter, &Counter::OnEnemy);
    AddConfigured<FOV>(hero, [](FOV& _F) { _F.m_Material = Material::Create("Unlit"); });
    Orbitals& ring = AddConfigured<Orbitals>(hero, [](Orbitals& _O) {
        _O.m_OrbitalPrefab = Template("Moon", [](World& _W) -> GameObject& { return _W.CreateGameObject("Moon"); });
        _O.m_OrbitalOffset = {0, 0, 2};
        _O.m_OrbitalSpeed = 45.0f;
    });
    ring.SetOrbitalCount(5);
    Change(GamePhase::MAIN_MENU);
    Change(GamePhase::GAME);
    driver.StepSeconds(1.0f); // lists and cells reach their size

    const AllocationScope allocations;
    driver.StepSeconds(2.0f);
    EXPECT_EQ(allocations.count(), 0);
    // Seekers that find nothing could also pass the zero check above, so both callbacks must have
    // run. The counts include the warm-up second.
    EXPECT_GT(counter.collectibles, 0);
    EXPECT_GT(counter.enemies, 0);
}
