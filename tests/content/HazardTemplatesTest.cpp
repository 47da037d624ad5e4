/*
 * Spawns the titan's hazard and effect templates and checks what hangs on them: crash object,
 * obstacle, shadow, hit effect and tuning values. Two tests go further and step the driver, one to
 * see a rock land and its effect end, one to follow the chips of a hit. The helpers spawn a
 * template and run the checks that hazards share. World and log come from the fixture, so objects
 * spawned earlier in a test are still there when later checks run.
 */
#include "TitanContentSupport.h"

#include "content/HazardTemplates.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "titan/Meteor.h"
#include "titan/Rock.h"
#include "titan/Smash.h"
#include "titan/Swipe.h"
#include "ui/SelfDestroy.h"
#include "tests/support/GoneFromPlay.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
// A template spawned where a hazard would be: the object, and the crash object on it (if any).
GameObject& SpawnAt(World& _World, const Template& _Template, Vector3 _At = {2.0f, 0.0f, 3.0f})
{
    GameObject* go = _World.Instantiate(_Template, _At, Quaternion::identity());
    EXPECT_NE(go, nullptr) << _Template.name();
    return *go;
}

// A one-shot effect: particles that burst out and an end to the object.
void ExpectOneShotEffect(World& _World, const Template& _Effect)
{
    // An unset template ends the check before anything is spawned. ASSERT returns from this helper
    // only, so the calling test goes on.
    ASSERT_TRUE(_Effect);
    GameObject& effect = SpawnAt(_World, _Effect);
    // SelfDestroy must be on the root, because it has to end the whole object; the particles may
    // sit on a child.
    EXPECT_NE(effect.GetComponent<SelfDestroy>(), nullptr) << _Effect.name();
    EXPECT_NE(effect.GetComponentInChildren<ParticleSystem>(), nullptr) << _Effect.name();
}

// Compares the addresses of the two owning objects, so an obstacle placed directly on the crash
// object's own GameObject fails.
void ExpectObstacleOnChild(const CrashObject& _Crash)
{
    ASSERT_TRUE(_Crash.m_Obstacle) << _Crash.gameObject().name();
    EXPECT_NE(&_Crash.m_Obstacle->gameObject(), &_Crash.gameObject()) << "pinned each frame: it must not move the object";
}
} // namespace

TEST_F(TitanContentTest, TheSmashHoldsItsEffectsWarningAndObstacle)
{
    GameObject& go = SpawnAt(driver.world(), SmashTemplate());
    Smash* smash = go.GetComponent<Smash>();
    ASSERT_NE(smash, nullptr);
    ExpectObstacleOnChild(*smash);
    EXPECT_GT(smash->m_RaiseDuration, 0.0f);
    EXPECT_GT(smash->m_SmashDuration, 0.0f);
    // Both curves must arrive at about 1 by time 1; the 0.01 of slack leaves room for rounding.
    EXPECT_GT(smash->m_SmashCurve.Evaluate(1.0f), 0.99f);
    EXPECT_GT(smash->m_RaiseCurve.Evaluate(1.0f), 0.99f);
    EXPECT_NE(go.GetComponent<BlobShadow>(), nullptr) << "the fist's shadow";
    ExpectOneShotEffect(driver.world(), smash->m_HitEffect);

    // The warning: a red ring lying on the floor under the point where it is spawned (0.5 up).
    ASSERT_TRUE(smash->m_WarningGOPrefab);
    GameObject& warning = SpawnAt(driver.world(), smash->m_WarningGOPrefab, {1.0f, 0.5f, 1.0f});
    const MeshRenderer* ring = warning.GetComponentInChildren<MeshRenderer>();
    ASSERT_NE(ring, nullptr);
    const Color color = ring->sharedMaterial()->color();
    EXPECT_GT(color.r, 0.8f);
    EXPECT_LT(color.g, 0.5f);
    // This is the ring's own world height, not that of the warning's root. Spawned at 0.5, the
    // ring has to hang between 0.4 and 0.5 below that point to end up above 0 and under 0.1.
    const float floorY = ring->transform().position().y;
    EXPECT_GT(floorY, 0.0f);
    EXPECT_LT(floorY, 0.1f);
    // Comes last so that errors logged while the hit effect and the warning were spawned count as
    // well.
    ExpectNoErrorsButTheMissingManager(log);
}

TEST_F(TitanContentTest, TheSwipeRidesInTheHandAndCarriesNoCrashObject)
{
    Titan& titan = Spawn(TitanType::NORMAL);
    // This overload takes a parent instead of a position, so where the swipe sits in the hand is
    // up to the template.
    GameObject* go = driver.world().Instantiate(titan.m_SwipePrefab, &titan.m_RightHand->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_NE(go->GetComponent<Swipe>(), nullptr);
    EXPECT_EQ(go->GetComponent<CrashObject>(), nullptr);
    EXPECT_EQ(go->transform().parent(), &titan.m_RightHand->transform());
    EXPECT_LT(Vector3::Distance(go->transform().position(), titan.m_RightHand->transform().position()), 6.0f)
        << "in the palm, not somewhere off the arm";
}

TEST_F(TitanContentTest, RocksComeInSeveralShapesWithShadowHitEffectAndObstacle)
{
    const std::vector<Template> rocks = RockTemplates();
    // With fewer than two rocks the comparison of shapes at the end would prove nothing.
    ASSERT_GE(rocks.size(), 2u);
    // Holds mesh addresses, so rocks that share a mesh fall into one entry: three rocks over two
    // meshes give a size of 2 and fail.
    std::set<const Mesh*> shapes;
    for (const Template& rockTemplate : rocks)
    {
        SCOPED_TRACE(rockTemplate.name());
        GameObject& go = SpawnAt(driver.world(), rockTemplate);
        Rock* rock = go.GetComponent<Rock>();
        ASSERT_NE(rock, nullptr);
        ExpectObstacleOnChild(*rock);
        EXPECT_GT(rock->m_Speed, 0.0f);
        // The rock refers to its shadow as a separate object, unlike the smash, which carries the
        // BlobShadow on itself.
        ASSERT_TRUE(rock->m_Shadow);
        EXPECT_NE(rock->m_Shadow->GetComponent<BlobShadow>(), nullptr);
        const MeshFilter* model = go.GetComponentInChildren<MeshFilter>();
        ASSERT_NE(model, nullptr);
        shapes.insert(model->sharedMesh().get());
        ExpectOneShotEffect(driver.world(), rock->m_HitEffect);
    }
    EXPECT_EQ(shapes.size(), rocks.size()) << "each rock its own shape";
    ExpectNoErrorsButTheMissingManager(log);
}

TEST_F(TitanContentTest, TheMeteorHoldsItsShadowBlastAndRadius)
{
    const std::vector<Template> meteors = MeteorTemplates();
    // front() below needs at least one template.
    ASSERT_FALSE(meteors.empty());
    GameObject& go = SpawnAt(driver.world(), meteors.front());
    Meteor* meteor = go.GetComponent<Meteor>();
    ASSERT_NE(meteor, nullptr);
    ExpectObstacleOnChild(*meteor);
    EXPECT_GT(meteor->m_ExplosionRadius, 0.0f);
    ASSERT_TRUE(meteor->m_Shadow);
    EXPECT_NE(meteor->m_Shadow->GetComponent<BlobShadow>(), nullptr);
    ExpectOneShotEffect(driver.world(), meteor->m_HitEffect);
    ExpectNoErrorsButTheMissingManager(log);
}

TEST_F(TitanContentTest, AFallingRockLandsAndItsHitEffectCleansUpAfterItself)
{
    GameObject& go = SpawnAt(driver.world(), RockTemplates().front());
    // The Ref turns false once the rock is destroyed, which a plain reference could not show.
    const Ref<GameObject> rock = &go;
    // The rock disappears when it lands, so its absence is the signal; the wait gives up after 10
    // seconds.
    const bool landed = driver.RunUntil([&] { return !rock; }, 10.0f);
    ASSERT_TRUE(landed);
    std::vector<SelfDestroy*> effects;
    driver.world().FindObjectsOfType(effects);
    // Exactly one SelfDestroy in the world means front() can only be the effect this rock left.
    ASSERT_EQ(effects.size(), 1u);
    const Ref<GameObject> effect = &effects.front()->gameObject();
    EXPECT_NEAR(effect->transform().position().y, 0.0f, 1e-4f);
    // The delay is read before the driver steps, while the effect still exists. The extra 0.1
    // seconds carries the run past the moment the delay ends.
    driver.StepSeconds(effects.front()->m_Delay + 0.1f);
    EXPECT_TRUE(GoneFromPlay(effect));
}

// Chips thrown up from a hit fall back under gravity; none of them is left showing below the floor.
TEST_F(TitanContentTest, AHitsChipsVanishAsTheySinkThroughTheFloor)
{
    const TitanTuning tuning;
    for (const Template& effect :
         {SmashHitEffectTemplate(tuning), RockHitEffectTemplate(tuning), MeteorHitEffectTemplate(tuning)})
    {
        SCOPED_TRACE(effect.name());
        GameObject& root = SpawnAt(driver.world(), effect);
        // The burst is looked up by its child's name, so renaming Chips in a template breaks this
        // test.
        const Transform* chips = root.transform().Find("Chips");
        ASSERT_NE(chips, nullptr);
        ParticleSystem* system = chips->gameObject().GetComponent<ParticleSystem>();
        ASSERT_NE(system, nullptr);
        // Starts at the floor's height, so only a particle below the floor can lower it.
        float lowest = 0.0f;
        int seen = 0;
        for (int frame = 0; frame < 90; ++frame)
        {
            driver.Step();
            std::vector<Particle> particles;
            system->GetParticles(particles);
            // Adds up the live particles of each frame, so a chip that lasts ten frames counts ten
            // times. The sum only guards against a burst that threw nothing, which would pass the
            // height check unnoticed.
            seen += static_cast<int>(particles.size());
            for (const Particle& p : particles)
                lowest = std::min(lowest, p.position.y);
        }
        EXPECT_GT(seen, 0) << "the burst threw chips";
        // A chip may sink up to 0.1 before it has to be gone, with 1e-4 for rounding: -0.05
        // passes, -0.2 fails.
        EXPECT_GT(lowest, -0.1f - 1e-4f) << "a chip showed under the floor";
        // Removed at once, so the next effect runs without this one's particles beside it.
        DestroyImmediate(&root);
    }
}

TEST_F(TitanContentTest, TheWaveDustIsAOneShotEffect) { ExpectOneShotEffect(driver.world(), WaveDustTemplate()); }
