/*
 * Checks the ring of satellites that Orbitals keeps around its owner: where they stand for a given
 * count, how a new count replaces them, how the ring turns and how it dies with the owner. The
 * fixture configures one component before its creation step runs, and the tests drive it through
 * SetOrbitalCount, phase changes and stepped frames. Positions are read back through orbitals()
 * and compared within a tolerance, because they come from float rotations.
 */
#include "ServiceFixture.h"

#include "engine/core/Template.h"
#include "map/Orbitals.h"

#include <cmath>
#include <vector>

namespace
{
Template SatelliteTemplate()
{
    // The name matters: the replacement test finds leftover satellites by it.
    return Template("Satellite", [](World& _World) -> GameObject& { return _World.CreateGameObject("Satellite"); });
}

void ExpectNear(Vector3 _Actual, Vector3 _Expected, float _Tolerance = 1e-4f)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, _Tolerance);
    EXPECT_NEAR(_Actual.y, _Expected.y, _Tolerance);
    EXPECT_NEAR(_Actual.z, _Expected.z, _Tolerance);
}

struct OrbitalsFixture : ServiceFixture
{
    Orbitals* orbitals = nullptr;
    // Off the origin in x and z, so a ring built around the world's origin instead of the owner
    // fails.
    const Vector3 center{1, 0, 1};

    void SetUp() override
    {
        ServiceFixture::SetUp();
        GameObject& owner = world().CreateGameObject("Owner");
        owner.transform().SetPosition(center);
        orbitals = &AddConfigured<Orbitals>(owner, [](Orbitals& _O) {
            _O.m_OrbitalPrefab = SatelliteTemplate();
            _O.m_OrbitalOffset = {0, 0.5f, 2};
            _O.m_OrbitalSpeed = 90.0f;
        });
    }
    std::vector<Vector3> Positions() const
    {
        std::vector<Vector3> positions;
        for (const Ref<Transform>& t : orbitals->orbitals())
            positions.push_back(t->position());
        return positions;
    }
};
} // namespace

TEST_F(OrbitalsFixture, SatellitesAreSpreadEvenlyAroundTheOwner)
{
    struct Case
    {
        int count;
        std::vector<Vector3> offsets;
    };
    // The second of three satellites stands at 120 degrees: x = 2 sin 120 = 1.732 and z = 2 cos
    // 120 = -1. The third, at 240, mirrors it in x.
    const float r = 2.0f * std::sqrt(3.0f) / 2.0f; // 2 sin 120
    const std::vector<Case> cases = {
        {1, {{0, 0.5f, 2}}},
        {2, {{0, 0.5f, 2}, {0, 0.5f, -2}}},
        {3, {{0, 0.5f, 2}, {r, 0.5f, -1}, {-r, 0.5f, -1}}},
        // A positive turn takes +z towards +x.
        {4, {{0, 0.5f, 2}, {2, 0.5f, 0}, {0, 0.5f, -2}, {-2, 0.5f, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // The same component serves each case, so a count also has to clear the ring of the case
        // before.
        orbitals->SetOrbitalCount(c.count);
        const std::vector<Vector3> positions = Positions();
        ASSERT_EQ(positions.size(), c.offsets.size());
        for (size_t i = 0; i < positions.size(); ++i)
            ExpectNear(positions[i], center + c.offsets[i]);
    }
}

TEST_F(OrbitalsFixture, ANewCountReplacesTheSatellitesAtOnce)
{
    orbitals->SetOrbitalCount(3);
    // A copy of the Refs, so the old satellites can still be asked about once the component holds
    // new ones.
    const std::vector<Ref<Transform>> old = orbitals->orbitals();
    orbitals->SetOrbitalCount(2);
    for (const Ref<Transform>& t : old)
        EXPECT_FALSE(t) << "an old satellite outlived the call";
    EXPECT_EQ(orbitals->orbitals().size(), 2u);

    orbitals->SetOrbitalCount(0);
    EXPECT_TRUE(orbitals->orbitals().empty());
    std::vector<GameObject*> left;
    // Looks past the component's own list, for satellites it dropped without destroying them.
    for (GameObject* root : world().RootObjects())
        if (root->IsAlive() && root->name() == "Satellite")
            left.push_back(root);
    EXPECT_TRUE(left.empty());
}

TEST_F(OrbitalsFixture, TheRingTurnsWhilePlayingAndSatellitesFaceOutwards)
{
    orbitals->SetOrbitalCount(4);
    driver.Step(10);
    EXPECT_EQ(orbitals->angle(), 0.0f) << "the ring turned before the match";

    Change(GamePhase::GAME);
    driver.Step(20); // a third of a second at 90 degrees a second
    EXPECT_NEAR(orbitals->angle(), 30.0f, 1e-3f);
    // Satellite 0 turns from 0 to 30 degrees, to x = 1, z = 1.732. Satellite 1 turns from 90 to
    // 120, where sin 120 = cos 30 and cos 120 = -sin 30, to x = 1.732, z = -1.
    const float a = 30.0f * Mathf::Deg2Rad;
    const std::vector<Vector3> positions = Positions();
    ExpectNear(positions[0], center + Vector3{2 * std::sin(a), 0.5f, 2 * std::cos(a)});
    ExpectNear(positions[1], center + Vector3{2 * std::cos(a), 0.5f, -2 * std::sin(a)});
    for (const Ref<Transform>& t : orbitals->orbitals())
    {
        Vector3 out = t->position() - center;
        // The offset lifts satellites by 0.5; without dropping that, the expected direction would
        // tilt upwards.
        out.y = 0.0f;
        ExpectNear(t->forward(), out.normalized());
    }

    // Leaving the match stops the turn but keeps the angle reached.
    Change(GamePhase::PRE_VICTORY);
    driver.Step(20);
    EXPECT_NEAR(orbitals->angle(), 30.0f, 1e-3f);
}

TEST_F(OrbitalsFixture, TheTurnStaysWithinAFullCircleKeepingItsSign)
{
    struct Case
    {
        float speed;
        float expected; // after 2.5 s
    };
    Change(GamePhase::GAME);
    // 200 * 2.5 = 500, less one circle is 140; the negative speed mirrors it to -140. 500 * 2.5 =
    // 1250, less three circles is 170.
    for (const Case& c : {Case{200.0f, 140.0f}, Case{-200.0f, -140.0f}, Case{500.0f, 170.0f}})
    {
        SCOPED_TRACE(c.speed);
        Orbitals& ring = CreateConfigured<Orbitals>("Ring", [&](Orbitals& _O) {
            _O.m_OrbitalPrefab = SatelliteTemplate();
            _O.m_OrbitalOffset = {0, 0, 1};
            _O.m_OrbitalSpeed = c.speed;
        });
        ring.SetOrbitalCount(1);
        driver.StepSeconds(2.5f);
        EXPECT_NEAR(ring.angle(), c.expected, 0.05f);
        DestroyImmediate(&ring.gameObject());
    }
}

TEST_F(OrbitalsFixture, WithNoSatellitesTheRingStandsStill)
{
    orbitals->SetOrbitalCount(0);
    Change(GamePhase::GAME);
    // Half a second at 90 degrees a second would give 45 if the empty ring turned.
    driver.Step(30);
    EXPECT_EQ(orbitals->angle(), 0.0f);
}

TEST_F(OrbitalsFixture, SatellitesGoWithTheirOwner)
{
    orbitals->SetOrbitalCount(3);
    // Copied first, because the component that holds the list is destroyed along with its owner.
    const std::vector<Ref<Transform>> satellites = orbitals->orbitals();
    Destroy(&orbitals->gameObject());
    driver.Step();
    for (const Ref<Transform>& t : satellites)
        EXPECT_FALSE(t);
}
