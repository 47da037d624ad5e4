#include "content/WaveManager.h"
#include "core/FSMManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "titan/Shockwave.h"
#include "titan/Shockwaves2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A frame of 0.25 s and a speed of 4 grow a radius by exactly 1 a frame, so ring edges land on exact values.
constexpr float c_Frame = 0.25f;
constexpr float c_Spacing = 0.5f;
constexpr float c_GridSize = 20.0f;
// The normal every vertex has at rest in the border tests: tells a kept normal from a computed one.
const Vector3 c_RestMarker = Vector3{0.6f, 0.8f, 0.0f};
const Vector3 c_Untouched{-99.0f, -99.0f, -99.0f};

ShockwaveDataPtr MakeData()
{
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

// A dip instead of a ring: the same shape, below the ground.
ShockwaveDataPtr MakeDipData()
{
    auto data = std::make_shared<ShockwaveData>(*MakeData());
    data->m_HeightRange = {-1.0f, -1.0f};
    return data;
}

// A square grid centred on the local origin, one vertex every c_Spacing, laid out by hand so that the
// vertices sit on exact values; _Tilt slopes it along x (y = _Tilt × x).
MeshPtr MakeGrid(float _Tilt)
{
    const int n = static_cast<int>(std::lround(c_GridSize / c_Spacing));
    auto mesh = Mesh::Create("Grid");
    std::vector<Vector3> vertices;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
        {
            const float x = -c_GridSize / 2 + static_cast<float>(i) * c_Spacing;
            vertices.push_back({x, _Tilt * x, -c_GridSize / 2 + static_cast<float>(j) * c_Spacing});
        }
    std::vector<int> triangles;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
        {
            const int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    return mesh;
}

struct PanelSetup
{
    Vector3 position;
    Vector3 euler;
    float scale = 1.0f;
    float tilt = 0.0f;
    bool markRestNormals = false;
    Vector2 size{c_GridSize, c_GridSize};
    float cellSize = c_Spacing;
    bool withFilter = true;
    bool Shockwaves2::*border = nullptr; // one border switch to turn on
};

class Shockwaves2Test : public ::testing::Test
{
protected:
    void TearDown() override { driver.world().DestroyAll(); }

    Shockwaves2& MakePanel(const PanelSetup& _Setup = {})
    {
        World& world = driver.world();
        // The editor values are in place before the component wakes, as in a scene build.
        world.BeginBuild();
        GameObject& go = world.CreateGameObject("Panel" + std::to_string(++panels));
        go.transform().SetPosition(_Setup.position);
        go.transform().SetRotation(Quaternion::Euler(_Setup.euler));
        go.transform().SetLocalScale(Vector3::one() * _Setup.scale);
        MeshFilter& filter = go.AddComponent<MeshFilter>();
        MeshPtr grid = MakeGrid(_Setup.tilt);
        if (_Setup.markRestNormals)
            grid->SetNormals(std::vector<Vector3>(grid->vertices().size(), c_RestMarker));
        filter.SetSharedMesh(grid);
        go.AddComponent<MeshRenderer>();
        Shockwaves2& panel = go.AddComponent<Shockwaves2>();
        panel.m_Size = _Setup.size;
        panel.m_CellSize = _Setup.cellSize;
        panel.m_MeshFilter = _Setup.withFilter ? &filter : nullptr;
        panel.m_NormalData = data;
        panel.m_ChargedData = MakeDipData();
        if (_Setup.border)
            panel.*_Setup.border = true;
        world.EndBuild();
        return panel;
    }

    static size_t IndexAt(const Shockwaves2& _Panel, float _X, float _Z)
    {
        for (size_t i = 0; i < _Panel.baseVertices().size(); ++i)
            if (_Panel.baseVertices()[i].x == _X && _Panel.baseVertices()[i].z == _Z)
                return i;
        ADD_FAILURE() << "no vertex at " << _X << ", " << _Z;
        return 0;
    }
    // The lift of the vertex that rests at local (x, z).
    static float LiftAt(const Shockwaves2& _Panel, float _X, float _Z)
    {
        const size_t i = IndexAt(_Panel, _X, _Z);
        return _Panel.vertices()[i].y - _Panel.baseVertices()[i].y;
    }
    static Vector3 NormalAt(const Shockwaves2& _Panel, float _X, float _Z)
    {
        return _Panel.normals()[IndexAt(_Panel, _X, _Z)];
    }

    HeadlessDriver driver{1, c_Frame};
    ShockwaveDataPtr data = MakeData();
    int panels = 0;
};

bool Logged(const LogCapture& _Log, const std::string& _Part)
{
    for (const LogEntry& e : _Log.Entries())
        if (e.level == LogLevel::Error && e.message.find(_Part) != std::string::npos)
            return true;
    return false;
}
} // namespace

// One ring lifts the panel with the wave tiles' profile: growth, the two halves and the flattening.
TEST_F(Shockwaves2Test, OneRingLiftsByTheTilesProfile)
{
    struct Case
    {
        int frames;
        float x; // distance of the vertex from the centre
        float height;
    };
    const Case cases[] = {
        {1, 1.0f, 0.75f}, // on the crest, half grown: 0.5 + 0.5 x 0.5
        {4, 4.0f, 1.0f},  // on the crest, grown
        {4, 3.5f, 0.5f},  // inner half: the start curve at 0.5
        {4, 4.5f, 0.25f}, // outer half: the end curve at 0.5
        {4, 5.5f, 0.0f},  // beyond the ring
        {4, 2.5f, 0.0f},  // inside the ring
        {8, 8.0f, 0.5f},  // half flattened
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, x " << c.x);
        Shockwaves2& panel = MakePanel();
        panel.CreateWave({0, 0, 0}, false);
        driver.Step(c.frames);
        EXPECT_FLOAT_EQ(LiftAt(panel, c.x, 0.0f), c.height);
        EXPECT_FLOAT_EQ(LiftAt(panel, 0.0f, -c.x), c.height) << "rings are round";
        EXPECT_EQ(panel.mesh()->vertices(), panel.vertices()) << "the mesh shows what was computed";
        DestroyImmediate(panel.gameObject());
    }
}

// Where rings cross, the wave earlier in the list decides alone, lower or not, and a dip stays a dip.
TEST_F(Shockwaves2Test, TheEarlierWaveDecidesWhereRingsCross)
{
    struct Case
    {
        const char* name;
        bool firstIsDip;
        float x;
        float height;
    };
    // After 4 frames: the first wave, from x = 3.5, passes x = 0 with its inner half (0.5 there); the
    // second, from x = -4, has its crest (1.0) there.
    const Case cases[] = {
        {"lower first wave wins", false, 0.0f, 0.5f},
        {"first wave's crest alone", false, 7.5f, 1.0f},
        {"second wave alone", false, -8.0f, 1.0f},
        {"a dip first stays below the ground", true, 0.0f, -0.5f},
        {"the dip's own crest", true, 7.5f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Shockwaves2& panel = MakePanel();
        panel.CreateWave({3.5f, 0, 0}, c.firstIsDip);
        panel.CreateWave({-4, 0, 0}, false);
        driver.Step(4);
        EXPECT_FLOAT_EQ(LiftAt(panel, c.x, 0.0f), c.height);
        DestroyImmediate(panel.gameObject());
    }
}

// The normals follow the lifted surface: the vertex's own lift and its +x and +z neighbours one cell away.
TEST_F(Shockwaves2Test, NormalsFollowTheBumpFromNeighbourSamples)
{
    Shockwaves2& panel = MakePanel();
    panel.CreateWave({0, 0, 0}, false);
    driver.Step(4); // R = 4, grown: the ring spans 3 to 5
    const float cs = c_Spacing;
    // With the cell size equal to the grid's spacing, the samples are the neighbouring vertices.
    const struct
    {
        float x, z;
    } points[] = {{3.5f, 0.0f}, {4.5f, 0.0f}, {0.0f, 3.5f}, {3.0f, 2.5f}, {-4.0f, 0.0f}, {2.5f, 0.0f}};
    for (const auto& p : points)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        const float h0 = LiftAt(panel, p.x, p.z);
        const float hX = LiftAt(panel, p.x + cs, p.z);
        const float hZ = LiftAt(panel, p.x, p.z + cs);
        const Vector3 expected = Vector3{-cs * (hX - h0), cs * cs, -cs * (hZ - h0)}.normalized();
        const Vector3 normal = NormalAt(panel, p.x, p.z);
        EXPECT_NEAR((normal - expected).magnitude(), 0.0f, 1e-5f);
        EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-5f);
    }
    // Known slopes: the inner half rises towards +x, so its normal leans back towards the centre; the
    // outer half falls, so its normal leans outwards; both face up.
    const Vector3 inner = NormalAt(panel, 3.5f, 0.0f);
    EXPECT_LT(inner.x, -0.5f);
    EXPECT_GT(inner.y, 0.0f);
    const Vector3 outer = NormalAt(panel, 4.5f, 0.0f);
    EXPECT_GT(outer.x, 0.0f);
    EXPECT_GT(outer.y, 0.0f);
    // On the +z side of the ring the same holds along z.
    EXPECT_LT(NormalAt(panel, 0.0f, 3.5f).z, -0.5f);
    // The mesh is given these normals as they are; it does not work out its own.
    EXPECT_EQ(panel.mesh()->normals(), panel.normals());
}

// Where neither the vertex nor its two samples meet a wave, the normal points straight up, even on a
// mesh whose rest normals lean.
TEST_F(Shockwaves2Test, UntouchedVerticesPointUpEvenOnASlopedMesh)
{
    PanelSetup setup;
    setup.tilt = 0.25f;
    Shockwaves2& panel = MakePanel(setup);
    const Vector3 rest = NormalAt(panel, 8.0f, 8.0f);
    ASSERT_GT(Mathf::Abs(rest.x), 0.1f) << "the rest normals lean";
    panel.CreateWave({0, 0, 0}, false);
    driver.Step(2); // the ring spans 1 to 3
    EXPECT_EQ(NormalAt(panel, 8.0f, 8.0f), Vector3::up());
    EXPECT_EQ(NormalAt(panel, 0.0f, 0.0f), Vector3::up()) << "inside the ring";
    // A touched vertex on the slope: the base height is the mesh's own, the lift added to it.
    const size_t i = IndexAt(panel, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(panel.vertices()[i].y, 0.25f * 2.0f + 1.0f);
}

// A flagged border keeps the rest normals of the vertices beyond half the size, though a ring lifts them;
// the other borders, and the row exactly at half the size, get computed normals.
TEST_F(Shockwaves2Test, BorderSwitchesKeepTheRestNormalsBeyondHalfTheSize)
{
    struct Case
    {
        const char* name;
        bool Shockwaves2::*border;
        Vector3 side; // unit direction of the flagged side, in local x and z
    };
    const Case cases[] = {
        {"x plus", &Shockwaves2::m_BorderXPlus, {1, 0, 0}},
        {"x minus", &Shockwaves2::m_BorderXMinus, {-1, 0, 0}},
        {"z plus", &Shockwaves2::m_BorderZPlus, {0, 0, 1}},
        {"z minus", &Shockwaves2::m_BorderZMinus, {0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PanelSetup setup;
        setup.size = {c_GridSize - 2 * c_Spacing, c_GridSize - 2 * c_Spacing}; // the outer rows lie beyond
        setup.markRestNormals = true;
        setup.border = c.border;
        Shockwaves2& panel = MakePanel(setup);
        // A ring on each of the four sides, its crest on the outer row after one frame.
        for (const Vector3 side : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}})
            panel.CreateWave(side * 9.0f, false);
        driver.Step(1);
        for (const Vector3 side : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}})
        {
            const bool flagged = side == c.side;
            SCOPED_TRACE(testing::Message() << "side " << side.x << ", " << side.z);
            const Vector3 outer = side * 10.0f;
            const Vector3 half = side * 9.5f; // exactly half the size: not beyond
            EXPECT_GT(LiftAt(panel, outer.x, outer.z), 0.0f) << "the ring lifts the border row";
            EXPECT_EQ(NormalAt(panel, outer.x, outer.z) == c_RestMarker, flagged);
            EXPECT_FALSE(NormalAt(panel, half.x, half.z) == c_RestMarker);
        }
        // Far from every ring, the flag does not matter: up.
        EXPECT_EQ(NormalAt(panel, 0.0f, 0.0f), Vector3::up());
        DestroyImmediate(panel.gameObject());
    }
}

// Moved, turned and scaled: waves live in local coordinates, the caught test answers with the world
// centre, the nearest-point queries answer in local coordinates and local units.
TEST_F(Shockwaves2Test, QueriesWorkInLocalSpaceOfAMovedTurnedScaledPanel)
{
    PanelSetup setup;
    setup.position = {5, 1, -3};
    setup.euler = {0, 90, 0};
    setup.scale = 2.0f;
    Shockwaves2& panel = MakePanel(setup);
    const Transform& t = panel.transform();
    const Vector3 localCentre{1, 0, 2};
    const Vector3 worldCentre = t.TransformPoint(localCentre);
    panel.CreateWave(worldCentre, false);
    ASSERT_EQ(panel.waves().size(), 1u);
    EXPECT_EQ(panel.waves()[0].m_Position, localCentre);
    driver.Step(3); // local R = 3, edges at 2 and 4 (world 6 and 8 from the centre)

    // The ring is drawn in local coordinates: the local crest is lifted.
    EXPECT_FLOAT_EQ(LiftAt(panel, localCentre.x + 3.0f, localCentre.z), 1.0f);

    struct CaughtCase
    {
        Vector3 local; // offset from the centre, local
        bool caught;
    };
    const CaughtCase caught[] = {
        {{3, 0, 0}, true},         // crest
        {{0, 0, 3.99f}, true},     // just inside the outer edge (world 7.98 away)
        {{-2.01f, 0, 0}, true},    // just inside the inner edge
        {{0, 0, 4.01f}, false},    // just beyond
        {{1.99f, 0, 0}, false},    // just inside the ring's hole, the impact zone over
        {{3, 40, 0}, true},        // high above the crest: no height test
    };
    for (const CaughtCase& c : caught)
    {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.y << ", " << c.local.z);
        Vector3 wavePos = c_Untouched;
        EXPECT_EQ(panel.IsPositionInWaves(t.TransformPoint(localCentre + c.local), wavePos), c.caught);
        EXPECT_EQ(wavePos, c.caught ? worldCentre : c_Untouched);
    }

    struct NearestCase
    {
        Vector3 local; // offset of _From from the centre, local
        Vector3 crest;
        float crestDistance;
        Vector3 edge;
        float edgeDistance;
        bool inner;
    };
    const NearestCase nearest[] = {
        {{5, 0, 0}, {3, 0, 0}, 2.0f, {4, 0, 0}, 1.0f, false},
        {{0, 0, 2.5f}, {0, 0, 3}, 0.5f, {0, 0, 2}, 0.5f, true},
        {{0, 0, -3.5f}, {0, 0, -3}, 0.5f, {0, 0, -4}, 0.5f, false},
    };
    for (const NearestCase& c : nearest)
    {
        SCOPED_TRACE(testing::Message() << c.local.x << ", " << c.local.z);
        const Vector3 from = t.TransformPoint(localCentre + c.local);
        Vector3 position;
        float distance = 0.0f;
        ASSERT_TRUE(panel.GetNearestWavePosition(from, position, distance));
        EXPECT_NEAR((position - (localCentre + c.crest)).magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR(distance, c.crestDistance, 1e-4f);
        bool inner = !c.inner;
        ASSERT_TRUE(panel.GetNearestWavePosition(from, position, distance, inner));
        EXPECT_NEAR((position - (localCentre + c.edge)).magnitude(), 0.0f, 1e-4f) << "the edge point itself";
        EXPECT_NEAR(distance, c.edgeDistance, 1e-4f);
        EXPECT_EQ(inner, c.inner);
    }

    // Containment is measured in world x and z from the world position; turned a quarter, the size does
    // not turn with it.
    EXPECT_TRUE(panel.IsPositionInside({5 + 9.9f, 50, -3 - 9.9f}));
    EXPECT_FALSE(panel.IsPositionInside({5 + 10.0f, 0, -3}));
    EXPECT_FALSE(panel.IsPositionInside({5, 0, -3 - 10.0f}));
}

// The young impact zone catches around the centre, at any height, until the radius reaches its size.
TEST_F(Shockwaves2Test, TheYoungImpactZoneCatchesUntilTheRadiusReachesIt)
{
    Shockwaves2& panel = MakePanel();
    const Vector3 centre{1, 0, 1};
    panel.CreateWave(centre, false);
    const Vector3 point = centre + Vector3{0.9f * data->m_AOERadius, 50.0f, 0};
    Vector3 wavePos;
    EXPECT_TRUE(panel.IsPositionInWaves(point, wavePos)) << "at birth";
    driver.Step(1); // R = 1: the point is 0.8 beyond the ring's outer edge
    EXPECT_TRUE(panel.IsPositionInWaves(point, wavePos));
    driver.Step(2); // R = 3: the ring spans 2 to 4, the zone is over
    EXPECT_FALSE(panel.IsPositionInWaves(point, wavePos));
}

// The ring's edges belong to it, at any height.
TEST_F(Shockwaves2Test, BothEdgesOfTheRingCatchHighUp)
{
    Shockwaves2& panel = MakePanel();
    panel.CreateWave({0, 0, 0}, false);
    driver.Step(3); // R = 3, W = 2: the ring spans 2 to 4
    struct Case
    {
        float d;
        bool caught;
    };
    const Case cases[] = {
        {4.0f, true},
        {2.0f, true},
        {std::nextafter(4.0f, 5.0f), false},
        {std::nextafter(2.0f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.d);
        Vector3 wavePos = c_Untouched;
        EXPECT_EQ(panel.IsPositionInWaves({c.d, 20.0f, 0}, wavePos), c.caught);
        EXPECT_EQ(panel.IsPositionInWaves({0, 20.0f, -c.d}, wavePos), c.caught);
    }
}

// At the world origin, unturned and unscaled, the panel answers as a wave tile holding the same waves,
// but for the height test of the caught query and the edge point of the ring-edge query.
TEST_F(Shockwaves2Test, AtTheOriginItAnswersAsAWaveTile)
{
    World& world = driver.world();
    world.CreateGameObject("FSMManager").AddComponent<FSMManager>();
    BuildShockwaveManager(world);
    GameObject& tileObject = world.CreateGameObject("Tile");
    tileObject.AddComponent<MeshFilter>().SetSharedMesh(MakeGrid(0.0f));
    tileObject.AddComponent<MeshRenderer>();
    Shockwave& tile = tileObject.AddComponent<Shockwave>();
    tile.m_Size = {c_GridSize, c_GridSize};
    tile.m_NormalData = data;
    tile.SetIsPlaying(true);
    Shockwaves2& panel = MakePanel();
    for (const Vector3 c : {Vector3{1, 0, 2}, Vector3{-4, 0, -3}})
    {
        tile.CreateWave(c, false);
        panel.CreateWave(c, false);
    }
    driver.Step(3); // R = 3 for both waves

    for (float x = -9.0f; x <= 9.0f; x += 0.75f)
        for (float z = -9.0f; z <= 9.0f; z += 1.25f)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << z);
            const Vector3 ground{x, 0.0f, z};
            Vector3 tileAnswer = c_Untouched, panelAnswer = c_Untouched;
            EXPECT_EQ(panel.IsPositionInWaves(ground, panelAnswer), tile.IsPositionInWaves(ground, tileAnswer));
            EXPECT_EQ(panelAnswer, tileAnswer);
            // High up only the tile's height test tells them apart.
            const Vector3 high{x, 30.0f, z};
            EXPECT_FALSE(tile.IsPositionInWaves(high, tileAnswer));
            EXPECT_EQ(panel.IsPositionInWaves(high, panelAnswer), panel.IsPositionInWaves(ground, panelAnswer));

            float tileDistance = 0.0f, panelDistance = 0.0f;
            ASSERT_TRUE(tile.GetNearestWavePosition(ground, tileAnswer, tileDistance));
            ASSERT_TRUE(panel.GetNearestWavePosition(ground, panelAnswer, panelDistance));
            EXPECT_EQ(panelAnswer, tileAnswer);
            EXPECT_FLOAT_EQ(panelDistance, tileDistance);

            bool tileInner = false, panelInner = false;
            ASSERT_TRUE(tile.GetNearestWavePosition(ground, tileAnswer, tileDistance, tileInner));
            ASSERT_TRUE(panel.GetNearestWavePosition(ground, panelAnswer, panelDistance, panelInner));
            EXPECT_FLOAT_EQ(panelDistance, tileDistance);
            EXPECT_EQ(panelInner, tileInner);
            // The tile names the centre, the panel the edge point at that distance from the query.
            EXPECT_NEAR((panelAnswer - ground).magnitude(), panelDistance, 1e-4f);
            EXPECT_NE(panelAnswer, tileAnswer);
        }
    EXPECT_EQ(panel.IsPositionInside({9.9f, 0, 0}), tile.IsPositionInside({9.9f, 0, 0}));
    EXPECT_EQ(panel.IsPositionInside({10.0f, 0, 0}), tile.IsPositionInside({10.0f, 0, 0}));
}

// Waves are held as the tiles hold them: ten slots, the eleventh overwriting slot 0 whatever its age.
TEST_F(Shockwaves2Test, TheEleventhWaveOverwritesSlotZeroAndTheTwelfthSlotOne)
{
    Shockwaves2& panel = MakePanel();
    for (int i = 0; i < Shockwaves2::c_MaxWaveCount; ++i)
        panel.CreateWave({static_cast<float>(i) * 0.5f, 0, 0}, false);
    EXPECT_EQ(panel.waveIndex(), 0);
    driver.Step(1);
    panel.CreateWave({-3, 0, 0}, false);
    panel.CreateWave({-4, 0, 0}, false);
    ASSERT_EQ(panel.waves().size(), 10u);
    EXPECT_EQ(panel.waves()[0].m_Position, (Vector3{-3, 0, 0}));
    EXPECT_EQ(panel.waves()[0].m_Radius, 0.0f);
    EXPECT_EQ(panel.waves()[1].m_Position, (Vector3{-4, 0, 0}));
    EXPECT_EQ(panel.waves()[2].m_Position, (Vector3{1, 0, 0}));
    EXPECT_EQ(panel.waves()[2].m_Radius, 1.0f);
    EXPECT_EQ(panel.waveIndex(), 2);
}

// The mesh changes every frame a wave lives, and ends flat (normals up) once the last wave passes its end.
TEST_F(Shockwaves2Test, TheMeshFollowsEveryFrameAndEndsFlat)
{
    Shockwaves2& panel = MakePanel();
    uint64_t version = panel.mesh()->version();
    driver.Step(2);
    EXPECT_EQ(panel.mesh()->version(), version) << "no wave, no refresh";
    panel.CreateWave({0, 0, 0}, false);
    for (int frame = 1; frame <= 10; ++frame)
    {
        driver.Step(1);
        EXPECT_NE(panel.mesh()->version(), version) << "frame " << frame;
        version = panel.mesh()->version();
    }
    ASSERT_EQ(panel.waves().size(), 1u) << "R = 10 = E.y: not past it yet";
    driver.Step(1);
    EXPECT_TRUE(panel.waves().empty());
    EXPECT_EQ(panel.vertices(), panel.baseVertices());
    EXPECT_EQ(panel.mesh()->vertices(), panel.baseVertices());
    for (const Vector3 n : panel.mesh()->normals())
        ASSERT_EQ(n, Vector3::up());
    version = panel.mesh()->version();
    driver.Step(1);
    EXPECT_EQ(panel.mesh()->version(), version);
}

// Broken editor values are logged with the field and value and break nothing else.
TEST_F(Shockwaves2Test, BrokenSettingsAreLoggedAndTheRestWorks)
{
    {
        LogCapture log;
        PanelSetup setup;
        setup.withFilter = false;
        Shockwaves2& panel = MakePanel(setup);
        EXPECT_TRUE(Logged(log, "m_MeshFilter is not set"));
        panel.CreateWave({0, 0, 0}, false);
        driver.Step(2);
        Vector3 wavePos;
        EXPECT_TRUE(panel.IsPositionInWaves({2, 0, 0}, wavePos)) << "the waves live without a mesh";
    }
    {
        LogCapture log;
        PanelSetup setup;
        setup.cellSize = 0.0f;
        setup.markRestNormals = true;
        Shockwaves2& panel = MakePanel(setup);
        EXPECT_TRUE(Logged(log, "m_CellSize must be above 0, got 0"));
        panel.CreateWave({0, 0, 0}, false);
        driver.Step(4);
        EXPECT_FLOAT_EQ(LiftAt(panel, 4.0f, 0.0f), 1.0f) << "the ring still shows";
        EXPECT_EQ(NormalAt(panel, 4.0f, 0.0f), c_RestMarker) << "the normals stay the mesh's";
    }
    {
        LogCapture log;
        PanelSetup setup;
        setup.size = {0.0f, -2.0f};
        Shockwaves2& panel = MakePanel(setup);
        EXPECT_TRUE(Logged(log, "m_Size must be above 0"));
        EXPECT_FALSE(panel.IsPositionInside(panel.transform().position()));
    }
    {
        LogCapture log;
        Shockwaves2& panel = MakePanel();
        panel.m_ChargedData = nullptr;
        panel.CreateWave({0, 0, 0}, true);
        EXPECT_TRUE(Logged(log, "no m_ChargedData"));
        EXPECT_TRUE(panel.waves().empty());
        Vector3 position = c_Untouched;
        float distance = -1.0f;
        bool inner = true;
        EXPECT_FALSE(panel.GetNearestWavePosition({0, 0, 0}, position, distance));
        EXPECT_FALSE(panel.GetNearestWavePosition({0, 0, 0}, position, distance, inner));
        EXPECT_EQ(position, c_Untouched);
        EXPECT_EQ(distance, -1.0f);
        EXPECT_TRUE(inner);
    }
}
