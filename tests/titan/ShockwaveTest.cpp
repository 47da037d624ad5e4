/*
 * Runs shockwave tiles and their manager headless and checks the geometry of the waves, the
 * queries about them and the life of tiles and effects. The fixture holds a driver with a fixed
 * frame, a phase machine, a manager and one shared data set; a test makes tiles, enters the GAME
 * phase, creates a wave and steps. Frame and speed are chosen so that after n steps a wave's
 * radius R is n and its ring reaches 1 to either side. Waves made through the manager go to its
 * registered tiles, while waves made on a tile stay on that tile.
 */
#include "content/WaveManager.h"
#include "core/FSMManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "titan/Shockwave.h"
#include "tests/support/LogLines.h"
#include "titan/ShockwaveManager.h"
#include "tests/support/GoneFromPlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A frame of 0.25 s and a speed of 4 grow a radius by exactly 1 a frame, so ring edges land on exact values.
constexpr float c_Frame = 0.25f;

ShockwaveDataPtr MakeData()
{
    // The values are picked for easy sums: a ring 2 wide, crest growth from 0.5 to 1 in two
    // frames, flattening between radius 6 and 10, and an impact zone that lasts until radius 2.
    // Many expected numbers below rest on them, so a change here moves those too.
    auto data = std::make_shared<ShockwaveData>();
    data->m_Speed = 4.0f;
    data->m_HeightRange = {0.5f, 1.0f};
    data->m_EndRange = {6.0f, 10.0f};
    data->m_MaxHeightDuration = 0.5f;
    data->m_Radius = 2.0f;
    data->m_AOERadius = 2.0f;
    data->m_StartCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Another shape than the inner half, so that a swapped profile shows: 0.25 at the middle.
    data->m_EndCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}});
    return data;
}

// A flat square grid centred on the local origin, one vertex every _Spacing, laid out by hand so that
// the vertices sit on exact values (the engine's plane divides, and the heights are read by position).
MeshPtr MakeGrid(float _Size, float _Spacing)
{
    // Rounded and not cut off, so a quotient a hair below a whole number does not lose a row. Size
    // 10 with spacing 1 gives n = 10 cells and 11 x 11 = 121 vertices.
    const int n = static_cast<int>(std::lround(_Size / _Spacing));
    auto mesh = Mesh::Create("Grid");
    std::vector<Vector3> vertices;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            vertices.push_back({-_Size / 2 + i * _Spacing, 0.0f, -_Size / 2 + j * _Spacing});
    std::vector<int> triangles;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            // Vertices run along z first, so b is the next one in z and c, n + 1 later, the next
            // one in x. Both triangles are wound so that their cross product points up.
            const int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    return mesh;
}

class ShockwaveTest : public ::testing::Test
{
protected:
    // The phase machine is made before the manager, whose playing state follows its phases.
    void SetUp() override
    {
        World& world = driver.world();
        fsm = &world.CreateGameObject("FSMManager").AddComponent<FSMManager>();
        manager = &BuildShockwaveManager(world);
    }
    void TearDown() override { driver.world().DestroyAll(); }

    // Adds a square tile around _Position. The mesh filter has to come before the Shockwave, which
    // looks for a mesh as soon as it is added and logs an error without one. Size and data are set
    // afterwards. Normal and charged waves share one data object unless a test replaces it.
    Shockwave& MakeTile(Vector3 _Position, float _Size, float _Spacing = 1.0f)
    {
        // The counter makes the first tile of a test "Tile1", a name that an expected log message
        // below relies on.
        GameObject& go = driver.world().CreateGameObject("Tile" + std::to_string(++tiles));
        go.transform().SetPosition(_Position);
        go.AddComponent<MeshFilter>().SetSharedMesh(MakeGrid(_Size, _Spacing));
        go.AddComponent<MeshRenderer>();
        Shockwave& tile = go.AddComponent<Shockwave>();
        tile.m_Size = {_Size, _Size};
        tile.m_NormalData = data;
        tile.m_ChargedData = data;
        return tile;
    }
    // A tile starts stopped, so the tests make their tiles first and then call this. Tests that
    // loop call it again for each new tile, even though the phase is already GAME.
    void Play() { fsm->ChangePhase(GamePhase::GAME); }
    // The height of the tile's vertex that rests at local (x, 0, z).
    static float HeightAt(const Shockwave& _Tile, float _X, float _Z)
    {
        // Compares with == on purpose, as the grid's coordinates are exact. The resting and the
        // lifted lists share their order, so the index found in one is valid in the other.
        for (size_t i = 0; i < _Tile.baseVertices().size(); ++i)
            if (_Tile.baseVertices()[i].x == _X && _Tile.baseVertices()[i].z == _Z)
                return _Tile.vertices()[i].y;
        ADD_FAILURE() << "no vertex at " << _X << ", " << _Z;
        // NaN fails the caller's comparison as well, so a wrong coordinate cannot pass as a height
        // of 0.
        return NAN;
    }

    HeadlessDriver driver{1, c_Frame};
    ShockwaveDataPtr data = MakeData();
    FSMManager* fsm = nullptr;
    ShockwaveManager* manager = nullptr;
    int tiles = 0;
};

// A marker for output arguments: a query that returns false must leave it as it was.
const Vector3 c_Untouched{-99.0f, -99.0f, -99.0f};
} // namespace

TEST_F(ShockwaveTest, OutsideEveryTileNothingIsCaughtAndNothingWritten)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 10.0f);
    Play();
    manager->CreateWave({4, 0, 0}, false);
    driver.Step(2); // the ring spans 1 to 3 from x = 4, past the tile's edge at x = 5

    // The tile itself would catch these: only the containment keeps the manager quiet.
    for (const Vector3 p : {Vector3{6.0f, 0, 0}, Vector3{5.0f, 0, 0}, Vector3{5.0f, 0, 1.0f}})
    {
        SCOPED_TRACE(p.x);
        Vector3 wavePos = c_Untouched, position = c_Untouched;
        float distance = -1.0f;
        // Starts as true so that a query resetting it to false without an answer is noticed.
        bool inner = true;
        Vector3 tileWavePos;
        EXPECT_TRUE(tile.IsPositionInWaves(p, tileWavePos));
        EXPECT_FALSE(tile.IsPositionInside(p));
        EXPECT_FALSE(manager->IsPositionInWaves(p, wavePos));
        EXPECT_FALSE(manager->GetNearestWavePosition(p, position, distance));
        EXPECT_FALSE(manager->GetNearestWavePosition(p, position, distance, inner));
        EXPECT_EQ(wavePos.x, c_Untouched.x);
        EXPECT_EQ(position.x, c_Untouched.x);
        EXPECT_EQ(distance, -1.0f);
        EXPECT_TRUE(inner);
    }
}

TEST_F(ShockwaveTest, WithoutTilesTheManagerAnswersFalse)
{
    Vector3 wavePos = c_Untouched;
    float distance = -1.0f;
    EXPECT_FALSE(manager->IsPositionInWaves({0, 0, 0}, wavePos));
    EXPECT_FALSE(manager->GetNearestWavePosition({0, 0, 0}, wavePos, distance));
    EXPECT_EQ(wavePos.x, c_Untouched.x);
    EXPECT_EQ(distance, -1.0f);
}

TEST_F(ShockwaveTest, WhereTilesOverlapTheFirstRegisteredAnswersAlone)
{
    // The first tile covers x -5 to 5 and the second x -1 to 9, so 4.5 lies in both and 5.5 only
    // in the second.
    Shockwave& first = MakeTile({0, 0, 0}, 10.0f);
    Shockwave& second = MakeTile({4, 0, 0}, 10.0f);
    ASSERT_EQ(manager->shockwaves(), (std::vector<Shockwave*>{&first, &second}));
    Play();
    // Only the second tile holds a wave.
    second.CreateWave({3, 0, 0}, false);
    driver.Step(2); // the ring spans 1 to 3 from x = 3
    Vector3 wavePos = c_Untouched;
    // Inside both: the first tile answers, and it has no wave.
    EXPECT_TRUE(second.IsPositionInWaves({4.5f, 0, 0}, wavePos));
    wavePos = c_Untouched;
    EXPECT_FALSE(manager->IsPositionInWaves({4.5f, 0, 0}, wavePos));
    EXPECT_EQ(wavePos.x, c_Untouched.x);
    // Inside the second only.
    EXPECT_TRUE(manager->IsPositionInWaves({5.5f, 0, 0}, wavePos));
    EXPECT_EQ(wavePos, (Vector3{3, 0, 0}));
}

TEST_F(ShockwaveTest, YoungImpactZoneCatchesHighUpThenOnlyTheRing)
{
    MakeTile({0, 0, 0}, 20.0f);
    Play();
    const Vector3 centre{1, 0, 1};
    manager->CreateWave(centre, false);
    // 1.8 from the centre and 50 up: inside the impact zone of radius 2 but far above any ring.
    // While the wave is young, height is ignored.
    const Vector3 high = centre + Vector3{0.9f * data->m_AOERadius, 50.0f, 0};
    const Vector3 low = centre + Vector3{0.9f * data->m_AOERadius, 0.0f, 0};
    Vector3 wavePos;
    EXPECT_TRUE(manager->IsPositionInWaves(high, wavePos)) << "at birth";
    EXPECT_EQ(wavePos, centre);
    driver.Step(1); // R = 1, still young
    EXPECT_TRUE(manager->IsPositionInWaves(high, wavePos));
    // The ring now spans 1 to 3 and so covers 1.8, but from here on height counts. The zone ends
    // when R equals its radius, not one frame later.
    driver.Step(1); // R = 2 = the impact zone's radius
    EXPECT_FALSE(manager->IsPositionInWaves(high, wavePos)) << "a jump clears the ring";
    EXPECT_TRUE(manager->IsPositionInWaves(low, wavePos)) << "the ring still catches at ground level";
}

TEST_F(ShockwaveTest, RingEdgeAtTheCrestEstimateIsCaught)
{
    MakeTile({0, 0, 0}, 20.0f);
    Play();
    manager->CreateWave({0, 0, 0}, false);
    driver.Step(3); // R = 3, W = 2: the ring spans 2 to 4
    // A position counts as caught at the ring's edge up to three quarters of the crest height,
    // although the drawn profile is 0 there. The catching shape is an estimate and not the mesh.
    const float edgeY = 0.75f * data->m_HeightRange.y;
    struct Case
    {
        float d, y;
        bool caught;
    };
    // The misses lie one representable float beyond a limit, so the cases pin down that each limit
    // itself still belongs to the ring.
    const Case cases[] = {
        {4.0f, edgeY, true},                               // outer edge, at the estimate
        {2.0f, edgeY, true},                               // inner edge
        {3.0f, data->m_HeightRange.y, true},               // crest
        {4.0f, std::nextafter(edgeY, 1.0f), false},        // just above it
        {std::nextafter(4.0f, 5.0f), 0.0f, false},         // just beyond the ring
        {std::nextafter(2.0f, 0.0f), 0.0f, false},         // just inside it
        {3.0f, std::nextafter(data->m_HeightRange.y, 2.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " y " << c.y);
        Vector3 wavePos = c_Untouched;
        EXPECT_EQ(manager->IsPositionInWaves({c.d, c.y, 0}, wavePos), c.caught);
        EXPECT_EQ(wavePos, c.caught ? Vector3::zero() : c_Untouched);
    }
}

TEST_F(ShockwaveTest, TheEleventhWaveOverwritesSlotZeroAndTheTwelfthSlotOne)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 20.0f);
    Play();
    for (int i = 0; i < 10; ++i)
        tile.CreateWave({static_cast<float>(i) * 0.5f, 0, 0}, false);
    // Ten waves have moved the index through all slots and back to 0.
    EXPECT_EQ(tile.waveIndex(), 0);
    // Ages the ten waves to radius 1, so that a slot with radius 0 must have been overwritten
    // afterwards.
    driver.Step(1);
    tile.CreateWave({-3, 0, 0}, false);
    tile.CreateWave({-4, 0, 0}, false);
    ASSERT_EQ(tile.waves().size(), 10u);
    EXPECT_EQ(tile.waves()[0].m_GlobalPosition, (Vector3{-3, 0, 0}));
    EXPECT_EQ(tile.waves()[0].m_Radius, 0.0f);
    EXPECT_EQ(tile.waves()[1].m_GlobalPosition, (Vector3{-4, 0, 0}));
    // Slot 2 still holds the third wave, created at 2 x 0.5 = 1.
    EXPECT_EQ(tile.waves()[2].m_GlobalPosition, (Vector3{1, 0, 0}));
    EXPECT_EQ(tile.waves()[2].m_Radius, 1.0f);
    EXPECT_EQ(tile.waveIndex(), 2);
}

TEST_F(ShockwaveTest, TheSlotToOverwriteFollowsTheIndexNotTheAge)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 20.0f);
    Play();
    tile.CreateWave({0, 0, 0}, false); // the first, to end early
    driver.Step(2);
    for (int i = 1; i < 10; ++i)
        tile.CreateWave({static_cast<float>(i), 0, 0}, false);
    // The first wave has now made 11 steps and is past 10, while the others are at 9. Its removal
    // shifts them down one slot but leaves the index alone.
    driver.Step(9); // the first passes E.y = 10 and goes; wave 1 moves to slot 0
    ASSERT_EQ(tile.waves().size(), 9u);
    EXPECT_EQ(tile.waveIndex(), 0);
    // Appending moves the index as well, from 0 to 1, which is why the next wave lands in slot 1.
    tile.CreateWave({-1, 0, 0}, false); // not full: appended
    tile.CreateWave({-2, 0, 0}, false); // full: slot 1, though slot 0 is older
    ASSERT_EQ(tile.waves().size(), 10u);
    EXPECT_EQ(tile.waves()[0].m_GlobalPosition, (Vector3{1, 0, 0}));
    EXPECT_EQ(tile.waves()[1].m_GlobalPosition, (Vector3{-2, 0, 0}));
    EXPECT_EQ(tile.waves()[9].m_GlobalPosition, (Vector3{-1, 0, 0}));
}

// Checks the height of single vertices, which is the profile at that distance times the crest
// height for the wave's age and radius. A spacing of 0.5 is needed because some probes lie between
// whole numbers.
TEST_F(ShockwaveTest, VertexHeightFollowsProfileGrowthAndFlattening)
{
    struct Case
    {
        int frames;
        float x; // distance of the vertex from the centre
        float height;
    };
    // growth reaches 1 after 0.5 s (two frames); flattening runs from R = 6 to R = 10.
    const Case cases[] = {
        {1, 1.0f, 0.75f},  // on the crest, half grown: 0.5 + 0.5 x 0.5
        {4, 4.0f, 1.0f},   // on the crest, grown
        {4, 3.5f, 0.5f},   // inner half: the start curve at 0.5
        {4, 4.5f, 0.25f},  // outer half: the end curve at 0.5
        {4, 5.5f, 0.0f},   // beyond the ring
        {4, 2.5f, 0.0f},   // inside the ring
        {8, 8.0f, 0.5f},   // half flattened
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, x " << c.x);
        Shockwave& tile = MakeTile({0, 0, 0}, 20.0f, 0.5f);
        Play();
        tile.CreateWave({0, 0, 0}, false);
        driver.Step(c.frames);
        EXPECT_FLOAT_EQ(HeightAt(tile, c.x, 0.0f), c.height);
        EXPECT_FLOAT_EQ(HeightAt(tile, 0.0f, c.x), c.height) << "rings are round";
        // Each case starts with an empty field; a tile left over would stay registered at the same
        // place.
        DestroyImmediate(tile.gameObject());
    }
}

TEST_F(ShockwaveTest, CrossingRingsTakeTheHigherHeightNotTheSum)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 20.0f, 0.5f);
    Play();
    tile.CreateWave({-4, 0, 0}, false); // its crest passes x = 0 at R = 4
    tile.CreateWave({3.5f, 0, 0}, false); // its inner half passes x = 0 at R = 4: 0.5 there
    driver.Step(4);
    // The two waves give 1 and 0.5 here, so adding them would show as 1.5.
    EXPECT_FLOAT_EQ(HeightAt(tile, 0.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(HeightAt(tile, 7.5f, 0.0f), 1.0f) << "the second ring's crest";
}

TEST_F(ShockwaveTest, CrestQueryGivesTheCrestPointAndEdgeQueryTheCentre)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 40.0f);
    Play();
    const Vector3 c{1, 0, 2};
    tile.CreateWave(c, false);
    tile.CreateWave({-15, 0, -15}, false); // farther away: never the answer
    driver.Step(3); // R = 3, edges at 2 and 4
    // Holds one starting point and the answers of both overloads. The short one gives the nearest
    // point on the crest and the distance to it; the one with the flag gives the wave's centre,
    // the distance to the nearer ring edge, and whether the point lies inside the crest.
    struct Case
    {
        Vector3 from;
        Vector3 crest;
        float crestDistance;
        float edgeDistance;
        bool inner;
    };
    const Case cases[] = {
        {c + Vector3{5, 0, 0}, c + Vector3{3, 0, 0}, 2.0f, 1.0f, false},
        {c + Vector3{0, 0, 2.5f}, c + Vector3{0, 0, 3}, 0.5f, 0.5f, true},
        {c + Vector3{0, 0, -3.5f}, c + Vector3{0, 0, -3}, 0.5f, 0.5f, false},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.from.x << ", " << k.from.z);
        Vector3 position;
        float distance = 0.0f;
        ASSERT_TRUE(manager->GetNearestWavePosition(k.from, position, distance));
        EXPECT_NEAR((position - k.crest).magnitude(), 0.0f, 1e-5f);
        EXPECT_NEAR(distance, k.crestDistance, 1e-5f);
        // Preset to the opposite of the expected answer, so a flag that is never written fails.
        bool inner = !k.inner;
        ASSERT_TRUE(manager->GetNearestWavePosition(k.from, position, distance, inner));
        EXPECT_EQ(position, c);
        EXPECT_NEAR(distance, k.edgeDistance, 1e-5f);
        EXPECT_EQ(inner, k.inner);
    }
}

// The tile's own queries keep the same promise as the manager's: false means that no output
// argument was touched.
TEST_F(ShockwaveTest, TileQueriesWithoutWavesWriteNothing)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 10.0f);
    Vector3 position = c_Untouched;
    float distance = -1.0f;
    bool inner = true;
    EXPECT_FALSE(tile.IsPositionInWaves({0, 0, 0}, position));
    EXPECT_FALSE(tile.GetNearestWavePosition({0, 0, 0}, position, distance));
    EXPECT_FALSE(tile.GetNearestWavePosition({0, 0, 0}, position, distance, inner));
    EXPECT_EQ(position, c_Untouched);
    EXPECT_EQ(distance, -1.0f);
    EXPECT_TRUE(inner);
}

TEST_F(ShockwaveTest, AWaveGoesOnceItsRadiusPassesTheEndAndTheMeshEndsFlat)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 30.0f);
    Play();
    tile.CreateWave({0, 0, 0}, false);
    driver.Step(9);
    // Three quarters flattened at R = 9, the crest still stands at 0.25.
    EXPECT_GT(HeightAt(tile, 9.0f, 0.0f), 0.0f);
    driver.Step(1); // R = 10 = E.y: not past it yet
    ASSERT_EQ(tile.waves().size(), 1u);
    driver.Step(1);
    EXPECT_TRUE(tile.waves().empty());
    // Going takes one more rebuild of the mesh; without it the last shape of the ring would stay
    // in the floor.
    EXPECT_EQ(tile.vertices(), tile.baseVertices());
    EXPECT_EQ(tile.mesh()->vertices(), tile.baseVertices());
}

// Only the two PRE phases end the waves. Each round uses a new tile and goes back to GAME, which
// also shows that the manager can start again after a stop.
TEST_F(ShockwaveTest, PhasesStartAndStopTheTiles)
{
    for (const GamePhase stop : {GamePhase::PRE_FAILURE, GamePhase::PRE_VICTORY})
    {
        SCOPED_TRACE(GamePhaseName(stop));
        Shockwave& tile = MakeTile({0, 0, 0}, 20.0f);
        EXPECT_FALSE(tile.isPlaying()) << "tiles start stopped";
        fsm->ChangePhase(GamePhase::GAME);
        EXPECT_TRUE(manager->isPlaying());
        EXPECT_TRUE(tile.isPlaying());
        manager->CreateWave({0, 0, 0}, false);
        fsm->ChangePhase(GamePhase::PENDING_FAILURE); // the match goes on without the user
        driver.Step(3);
        ASSERT_EQ(tile.waves().size(), 1u);
        ASSERT_NE(tile.vertices(), tile.baseVertices());
        // A Ref and not a pointer, because the object is to be destroyed before it is looked at
        // again.
        Ref<GameObject> effect = manager->particles().at(0);
        ASSERT_TRUE(effect);

        fsm->ChangePhase(stop);
        EXPECT_FALSE(manager->isPlaying());
        EXPECT_FALSE(tile.isPlaying());
        // The playing state changes at once, but waves, vertices and effects are checked after the
        // next frame.
        driver.Step(1);
        EXPECT_TRUE(tile.waves().empty());
        EXPECT_EQ(tile.vertices(), tile.baseVertices());
        EXPECT_TRUE(manager->particles().empty());
        EXPECT_TRUE(GoneFromPlay(effect)) << "the impact effect is gone";

        // A blow that lands after the end is gone again in the next frame.
        manager->CreateWave({0, 0, 0}, false);
        EXPECT_EQ(tile.waves().size(), 1u);
        driver.Step(1);
        EXPECT_TRUE(tile.waves().empty());
        EXPECT_TRUE(manager->particles().empty());
        DestroyImmediate(tile.gameObject());
    }
}

TEST_F(ShockwaveTest, OtherPhasesLeaveThePlayingStateAlone)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 20.0f);
    Play();
    // These phases neither stop nor restart a tile. Adding a phase to the game means deciding
    // whether it belongs in this list or in the stopping one above.
    for (const GamePhase phase : {GamePhase::MAIN_MENU, GamePhase::SHOP, GamePhase::TRANSITION,
                                  GamePhase::PENDING_FAILURE, GamePhase::FAILURE, GamePhase::VICTORY})
    {
        fsm->ChangePhase(phase);
        EXPECT_TRUE(tile.isPlaying()) << GamePhaseName(phase);
    }
}

TEST_F(ShockwaveTest, TheMeshIsRefreshedOnlyWhenAWaveTouchesTheTile)
{
    Shockwave& near = MakeTile({15, 0, 0}, 10.0f); // x from 10 to 20
    Shockwave& far = MakeTile({30, 0, 0}, 10.0f);  // x from 25 to 35
    Play();
    // The manager gives the wave to both tiles, so the far one holds it from the start and still
    // must not be refreshed before the ring arrives.
    manager->CreateWave({19, 0, 0}, false); // 6 from the far tile's edge: reached at R + W / 2 = 6
    const uint64_t farVersion = far.mesh()->version();
    driver.Step(4);
    EXPECT_EQ(near.refreshCount(), 4) << "the wave starts on the near tile";
    EXPECT_EQ(far.refreshCount(), 0);
    EXPECT_EQ(far.mesh()->version(), farVersion) << "an untouched tile's mesh is left alone";
    // R is now 5 and the outer edge 6 from the centre, exactly on the far tile's edge at x = 25.
    // Touching counts.
    driver.Step(1);
    EXPECT_EQ(far.refreshCount(), 1);
    EXPECT_NE(far.mesh()->version(), farVersion);
}

// A resting tile lies flat under its floor tile and is not drawn; a wave that lifts it makes it drawn, and
// once the wave has gone by it rests again.
TEST_F(ShockwaveTest, OnlyALiftedTileIsDrawn)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 10.0f);
    Play();
    MeshRenderer& renderer = *tile.GetComponent<MeshRenderer>();
    driver.Step(1);
    EXPECT_EQ(renderer.renderMesh(), nullptr) << "resting";
    manager->CreateWave({0, 0, 0}, false);
    driver.Step(2);
    EXPECT_NE(renderer.renderMesh(), nullptr) << "lifted by the wave";
    // The wave is over after 11 frames, 2.75 s, so the limit of 20 s is only reached when the tile
    // fails to rest.
    ASSERT_TRUE(driver.RunUntil([&] { return renderer.renderMesh() == nullptr; }, 20.0f))
        << "the wave went by and the tile should rest again";
    EXPECT_EQ(tile.vertices(), tile.baseVertices());
}

// Frames nobody draws skip the vertices: a refresh takes the waves as they are, and the mesh follows when a
// renderer reads it, showing those waves even when others came in between.
TEST_F(ShockwaveTest, TheLiftWaitsForTheDrawAndShowsTheWavesOfTheRefresh)
{
    // Two tiles at the same place hold the same waves. One is read directly to learn the right
    // shape, the other is left alone so that its mesh is still waiting for the draw.
    Shockwave& drawn = MakeTile({0, 0, 0}, 10.0f);
    Shockwave& read = MakeTile({0, 0, 0}, 10.0f);
    Play();
    manager->CreateWave({0, 0, 0}, false);
    driver.Step(2);
    // What the refreshes of this frame saw, through the tile's own view.
    const std::vector<Vector3> expected = read.vertices();
    ASSERT_NE(expected, read.baseVertices());

    const MeshFilter& filter = *drawn.GetComponent<MeshFilter>();
    const uint64_t version = filter.sharedMesh()->version();
    // Reading the filter's mesh does not trigger the lift; asking the renderer for its mesh does.
    EXPECT_EQ(filter.sharedMesh()->vertices(), drawn.baseVertices()) << "nothing is lifted before the draw";
    manager->CreateWave({3, 0, 0}, false); // after the refresh: not in this frame's picture
    const Mesh* mesh = drawn.GetComponent<MeshRenderer>()->renderMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh->version(), version);
    EXPECT_EQ(mesh->vertices(), expected);
    // Normals and bounds have to follow the vertices, or a lifted tile would be lit as if flat and
    // culled by its old height.
    EXPECT_EQ(mesh->normals(), read.mesh()->normals());
    EXPECT_EQ(mesh->bounds().max().y, read.mesh()->bounds().max().y);
    const uint64_t drawnVersion = mesh->version();
    EXPECT_EQ(drawn.GetComponent<MeshRenderer>()->renderMesh()->version(), drawnVersion) << "a second draw redoes nothing";
}

TEST_F(ShockwaveTest, WaveIntersectIsCircleAgainstRectangle)
{
    // The other tile spans x 25..35, z -5..5; its corner (35, 5).
    struct Case
    {
        const char* what;
        Vector3 centre;
        int frames; // R = frames, ring half width 1
        bool touches;
    };
    const Case cases[] = {
        {"left of it, one short", {19, 0, 0}, 4, false},
        {"left of it, reaching", {19, 0, 0}, 5, true},
        {"above it, reaching", {30, 0, 11}, 5, true},
        {"off the corner, 5 away, one short", {38, 0, 9}, 3, false},
        {"off the corner, 5 away, reaching", {38, 0, 9}, 4, true},
        {"inside it", {30, 0, 0}, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Shockwave& source = MakeTile({0, 0, 0}, 10.0f);
        Shockwave& other = MakeTile({30, 0, 0}, 10.0f);
        Play();
        source.CreateWave(c.centre, false);
        driver.Step(c.frames);
        EXPECT_EQ(source.WaveIntersect(other), c.touches);
        DestroyImmediate(source.gameObject());
        DestroyImmediate(other.gameObject());
    }
}

TEST_F(ShockwaveTest, CreateWaveSpawnsTheEffectAndStartsTheWaveOnEveryTile)
{
    Shockwave& a = MakeTile({0, 0, 0}, 10.0f);
    Shockwave& b = MakeTile({20, 2, 0}, 10.0f);
    Play();
    // Moves the clock off 0, so that the start time checked below cannot match by being left
    // unset.
    driver.Step(1);
    const Vector3 p{3, 0, 1};
    manager->CreateWave(p, false);
    ASSERT_EQ(manager->particles().size(), 1u);
    const GameObject& effect = *manager->particles()[0].get();
    EXPECT_EQ(effect.transform().position(), p);
    EXPECT_EQ(effect.transform().rotation(), Quaternion::identity());
    ASSERT_NE(effect.GetComponentInChildren<ParticleSystem>(), nullptr);
    for (const Shockwave* tile : {&a, &b})
    {
        ASSERT_EQ(tile->waves().size(), 1u);
        const Shockwave::Wave& wave = tile->waves()[0];
        EXPECT_EQ(wave.m_GlobalPosition, p);
        EXPECT_EQ(wave.m_Radius, 0.0f);
        // m_Time is the clock at creation, not an age: one frame has passed, so it reads 0.25.
        EXPECT_FLOAT_EQ(wave.m_Time, c_Frame);
        EXPECT_EQ(wave.m_Data, data);
    }
    // (3, 0, 1) minus the tile's position (20, 2, 0).
    EXPECT_EQ(b.waves()[0].m_Position, (Vector3{-17, -2, 1})) << "in the tile's local coordinates";
    driver.Step(1);
    EXPECT_GT(effect.GetComponentInChildren<ParticleSystem>()->particleCount(), 0) << "the dust bursts";
}

TEST_F(ShockwaveTest, ChargedWavesUseTheChargedData)
{
    Shockwave& tile = MakeTile({0, 0, 0}, 10.0f);
    // A separate copy, because the comparison below is by pointer and the fixture's tiles use one
    // object for both kinds.
    auto charged = std::make_shared<ShockwaveData>(*data);
    charged->m_Speed = 8.0f;
    tile.m_ChargedData = charged;
    tile.CreateWave({0, 0, 0}, true);
    tile.CreateWave({0, 0, 0}, false);
    EXPECT_EQ(tile.waves()[0].m_Data, charged);
    EXPECT_EQ(tile.waves()[1].m_Data, data);
}

TEST_F(ShockwaveTest, ATileWithoutDataOrManagerLogsAndCarriesOn)
{
    LogCapture log;
    Shockwave& tile = MakeTile({0, 0, 0}, 10.0f);
    tile.m_NormalData = nullptr;
    tile.CreateWave({0, 0, 0}, false);
    EXPECT_TRUE(tile.waves().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Shockwave 'Tile1': no m_NormalData; the wave is not created (said once; "
                                              "no wave of this kind plays)"));
    // A second wave on this tile and one on another tile must add no further line, so the message
    // is held back across tiles and not only for one.
    tile.CreateWave({0, 0, 0}, false);
    Shockwave& other = MakeTile({20, 0, 0}, 10.0f);
    other.m_NormalData = nullptr;
    other.CreateWave({20, 0, 0}, false);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"no m_NormalData"}), 1) << "a refused wave file must not flood the log";

    // From here on there is no manager; the tile made next logs both of its complaints while it is
    // being added.
    DestroyImmediate(manager->gameObject());
    GameObject& go = driver.world().CreateGameObject("Lonely");
    go.AddComponent<Shockwave>();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Shockwave 'Lonely': no MeshFilter with a mesh on the object; the waves will not show"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Shockwave 'Lonely': no ShockwaveManager in the scene; the tile gets no waves"));
    // Passes if the frame runs through: the tiles still exist but have no manager to talk to, and
    // one has no mesh either.
    driver.Step(1);
}

TEST_F(ShockwaveTest, ADestroyedTileLeavesTheManager)
{
    Shockwave& a = MakeTile({0, 0, 0}, 10.0f);
    Shockwave& b = MakeTile({20, 0, 0}, 10.0f);
    DestroyImmediate(a.gameObject());
    // The manager keeps plain pointers, so a tile has to sign off when destroyed. Otherwise the
    // CreateWave below would reach into freed memory.
    EXPECT_EQ(manager->shockwaves(), (std::vector<Shockwave*>{&b}));
    manager->CreateWave({0, 0, 0}, false);
    EXPECT_EQ(b.waves().size(), 1u);
}

TEST_F(ShockwaveTest, TheTileMeshIsItsOwnCopy)
{
    // Built by hand and not with MakeTile, because the test needs to keep hold of the mesh it
    // passes in.
    GameObject& go = driver.world().CreateGameObject("Shared");
    const MeshPtr shared = MakeGrid(10.0f, 1.0f);
    go.AddComponent<MeshFilter>().SetSharedMesh(shared);
    Shockwave& tile = go.AddComponent<Shockwave>();
    tile.m_Size = {10, 10};
    tile.m_NormalData = data;
    Play();
    tile.CreateWave({0, 0, 0}, false);
    driver.Step(2);
    // The tile replaces the filter's mesh with a copy and lifts that one. Lifting the shared mesh
    // would raise every object that uses it.
    EXPECT_NE(tile.mesh(), shared);
    EXPECT_EQ(go.GetComponent<MeshFilter>()->sharedMesh(), tile.mesh());
    for (const Vector3& v : shared->vertices())
        EXPECT_EQ(v.y, 0.0f);
}
