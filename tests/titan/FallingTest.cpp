/*
 * Drops rocks and a meteor from 70 units up into a started match and checks when they land and
 * what they leave behind. FallingTest prepares the match and one wave tile, whose wave list shows
 * whether an impact started a wave; MakeTile adds breakable floor tiles for the meteor. The
 * landing tests instantiate a template, run frames until the object is gone, then check elapsed
 * time, waves, crash objects and hit effects. The shadow test counts frames instead of time.
 */
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "terrain/Tile.h"
#include "tests/titan/TitanFixture.h"

#include <gtest/gtest.h>

namespace
{
class FallingTest : public TitanFixture
{
protected:
    Shockwave* tile = nullptr;

    void SetUp() override
    {
        TitanFixture::SetUp();
        BuildMatchWithRocks();
        // Made after the match is built and before it starts, so the tile is there from the
        // match's first frame.
        tile = &MakeWaveTile();
        StartMatch();
    }

    Tile& MakeTile(Vector3 _Position)
    {
        world().BeginBuild();
        GameObject& go = world().CreateGameObject("Tile");
        go.SetLayer(LayerMask::NameToLayer("Tile"));
        go.transform().SetPosition(_Position);
        // The box is 1 high and centred 0.5 below the object, so it fills y -1 to 0 and its top
        // lies at the given position.
        BoxCollider& box = go.AddComponent<BoxCollider>();
        box.SetSize({1.0f, 1.0f, 1.0f});
        box.SetCenter({0.0f, -0.5f, 0.0f});
        go.AddComponent<MeshFilter>().SetSharedMesh(BlendMesh("TileMesh", 0));
        go.AddComponent<MeshRenderer>();
        Tile& t = go.AddComponent<Tile>();
        world().EndBuild();
        return t;
    }
};
} // namespace

TEST_F(FallingTest, RockLandsSeventyOverSpeedLaterAndStartsAWaveAtHeightZero)
{
    for (const float speed : {10.0f, 35.0f})
    {
        const Vector3 spawn{3.0f, 0.0f, -4.0f};
        GameObject* go = Instantiate(FallingTemplate<Rock>("Rock", speed), spawn, Quaternion::identity());
        // The Ref turns false once the rock is destroyed, which is how the wait below sees the
        // landing. A plain pointer would dangle.
        Ref<Rock> rock(go->GetComponent<Rock>());
        EXPECT_FLOAT_EQ(rock->transform().position().y, 70.0f);
        EXPECT_EQ(match->crashObjects().size(), 1u);
        const size_t waves = tile->waves().size();
        const float start = Now();
        const Vector3 obstacle = rock->m_Obstacle->transform().position();
        (void)obstacle;
        // The limit is one second more than the expected fall: 7 s at speed 10 and 2 s at speed
        // 35.
        ASSERT_TRUE(driver.RunUntil([&] { return !rock; }, 70.0f / speed + 1.0f));
        EXPECT_NEAR(Now() - start, 70.0f / speed, 1.5f * c_Step) << "speed " << speed;
        // The second round counts on top of the first rock's wave, so that wave must still be
        // running 2 s later for the count to go up by one.
        ASSERT_EQ(tile->waves().size(), waves + 1);
        const Shockwave::Wave& wave = tile->waves().back();
        EXPECT_EQ(wave.m_Data, tile->m_NormalData) << "not charged";
        EXPECT_NEAR(wave.m_GlobalPosition.x, spawn.x, 1e-3f) << "straight down onto its crash point";
        EXPECT_FLOAT_EQ(wave.m_GlobalPosition.y, 0.0f);
        EXPECT_NEAR(wave.m_GlobalPosition.z, spawn.z, 1e-3f);
        EXPECT_TRUE(match->crashObjects().empty());
        EXPECT_EQ(CountNamed("RockHit"), 1);
        // Clears this round's effect, or the next round would count two of them.
        for (GameObject* root : world().RootObjects())
            if (root && root->name() == "RockHit")
                DestroyImmediate(root);
    }
}

TEST_F(FallingTest, ShadowGrowsByFramesAndStopsAtTheFirstValueAtLeastOne)
{
    // At speed 0.5 the fall takes 140 s, so the rock stays in the air while its shadow grows.
    GameObject* go = Instantiate(FallingTemplate<Rock>("Rock", 0.5f), Vector3::zero(), Quaternion::identity());
    Rock& rock = *go->GetComponent<Rock>();
    EXPECT_FLOAT_EQ(rock.m_Shadow->transform().localScale().x, 0.001f);
    Step(124); // the first frame's Start is followed by its Update: 124 growths
    EXPECT_LT(rock.m_ShadowGrowthFactor, 1.0f);
    Step();
    const float full = rock.m_ShadowGrowthFactor;
    EXPECT_GE(full, 1.0f);
    Step(10);
    EXPECT_FLOAT_EQ(rock.m_ShadowGrowthFactor, full);
    EXPECT_FLOAT_EQ(rock.m_Shadow->transform().localScale().y, full);
}

TEST_F(FallingTest, MeteorExplodesThreeBelowTheFloorAndBreaksTheTilesInItsRadius)
{
    struct Case
    {
        Vector3 position;
        bool broken;
    };
    // Radius 5 around (0, -3, 0): a tile 4.5 away on the floor is out of reach from below the floor.
    const Case cases[] = {{{0.0f, 0.0f, 0.0f}, true},
                          {{3.0f, 0.0f, 0.0f}, true},
                          {{0.0f, 0.0f, 5.5f}, false},
                          {{12.0f, 0.0f, 0.0f}, false}};
    std::vector<Tile*> tiles;
    for (const Case& c : cases)
        tiles.push_back(&MakeTile(c.position));
    Step();
    GameObject* go = Instantiate(FallingTemplate<Meteor>("Meteor", 20.0f), Vector3::zero(), Quaternion::identity());
    Ref<Meteor> meteor(go->GetComponent<Meteor>());
    meteor->m_ExplosionRadius = 5.0f;
    EXPECT_FLOAT_EQ(meteor->transform().localScale().x, 2.0f) << "twice its template's size";
    const size_t waves = tile->waves().size();
    float lowest = 100.0f;
    const float start = Now();
    while (meteor && Now() - start < 5.0f)
    {
        lowest = std::min(lowest, meteor->transform().position().y);
        for (Tile* t : tiles)
            EXPECT_TRUE(t->IsAvailable()) << "nothing breaks before the explosion";
        Step();
    }
    ASSERT_FALSE(meteor);
    // From 70 down to -3 is 73 units, 3.65 s at speed 20.
    EXPECT_NEAR(Now() - start, 73.0f / 20.0f, 2.0f * c_Step);
    EXPECT_GE(lowest, -3.0f) << "it falls through the floor";
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(!tiles[i]->IsAvailable(), cases[i].broken) << "tile " << i;
    EXPECT_EQ(tile->waves().size(), waves) << "a meteor starts no wave";
    EXPECT_EQ(CountNamed("MeteorHit"), 1);
    EXPECT_TRUE(match->crashObjects().empty());
}
