/*
 * Builds every level of the rotation in a headless world and checks that its floor pieces,
 * navigation mesh, wave meshes and spawn places agree with each other. The parameterised tests run
 * once per level on a fresh copy that has already been stepped one frame. They probe the floor
 * with downward raycasts and navigation mesh samples, and compare the wave triangles with the
 * pieces above them. Tests that break or destroy a piece must step the driver before looking,
 * because the floor answers the change during a frame. The plain tests at the end cover the order
 * of the rotation, the size of the colossal level and a copy placed away from the origin.
 */
#include "LevelTestSupport.h"

#include "match/LevelFloor.h"
#include "content/LevelTemplates.h"
#include "content/LevelTuning.h"
#include "match/SpawnPoints.h"
#include "match/WaveSpawn.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "titan/Shockwave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>

namespace
{
// One row of the suite. The name must equal the name of the built root object, and it also becomes
// part of the gtest name, so it must be unique and made of letters, digits or underscores.
struct LevelCase
{
    // Zero-based, and used directly to index the list from LevelTemplates.
    int index;           // place in the rotation
    const char* name;
    // Whether the rock disc lies wholly on floor; on the ring and the islands it spans the gaps, and a
    // rock drawn over a gap lands on the nearest shore.
    bool solidDisc;
};

// Each index must match the order LevelTemplates returns, which the rotation test below pins down.
// A level added to the rotation needs a row here to be covered by this suite.
const LevelCase c_Levels[] = {
    {0, "Round", true}, {1, "Square", true},   {2, "Cross", true},
    {3, "Ring", false}, {4, "Colossal", true}, {5, "Islands", false},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of LevelCase.
// Without it a failure would print the raw bytes of the row.
void PrintTo(const LevelCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

// Returns a copy, since the list is local to the call. An index out of range throws from at(), and
// so does a negative one, which wraps to a huge size_t.
Template TemplateAt(int _Index)
{
    const std::vector<Template> templates = LevelTemplates();
    return templates.at(static_cast<size_t>(_Index));
}

float FlatDistance(Vector3 _A, Vector3 _B) { return Vector2::Distance({_A.x, _A.z}, {_B.x, _B.z}); }

// Horizontal distance from a point to a path's polyline.
float DistanceToPath(const NavMeshPath& _Path, Vector3 _Point)
{
    // A path with fewer than two corners has no segment and keeps this huge value. It would
    // therefore fail a "near the path" check but pass a "far from it" check, so callers check the
    // path's status first.
    float best = 1e9f;
    for (size_t i = 0; i + 1 < _Path.corners.size(); ++i)
    {
        const Vector2 a{_Path.corners[i].x, _Path.corners[i].z}, b{_Path.corners[i + 1].x, _Path.corners[i + 1].z};
        const Vector2 p{_Point.x, _Point.z};
        const Vector2 ab = b - a;
        // Projects the point onto the segment and clamps to its ends. For a = (0, 0), b = (4, 0),
        // p = (5, 3) the ratio is 20 / 16 = 1.25, clamped to 1, so the distance is measured to b
        // and is about 3.16. A segment of zero length uses its start, which avoids a division by
        // zero.
        const float t = ab.sqrMagnitude() > 0.0f ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / ab.sqrMagnitude()) : 0.0f;
        best = std::min(best, Vector2::Distance(p, a + ab * t));
    }
    return best;
}

class LevelTemplateTest : public ::testing::TestWithParam<LevelCase>
{
protected:
    // gtest creates a new fixture object for each test, so pieces broken in one test are whole
    // again in the next.
    LevelTemplateTest() : built(TemplateAt(GetParam().index)) {}

    // The floor's extent, from its pieces.
    void FloorBounds(Vector3& _Min, Vector3& _Max)
    {
        // The box starts inside out, so the first piece replaces both corners in x and z.
        _Min = Vector3{1e9f, 0.0f, 1e9f};
        _Max = Vector3{-1e9f, 0.0f, -1e9f};
        for (Tile* tile : built.Tiles())
        {
            const Bounds b = tile->collider()->bounds();
            _Min = Vector3::Min(_Min, b.min());
            _Max = Vector3::Max(_Max, b.max());
        }
    }

    // Floor under the point and all around it out to _Reach.
    bool HasFloorAround(Vector3 _Point, float _Reach)
    {
        if (!built.TileUnder(_Point))
            return false;
        // Sixteen directions, 22.5 degrees apart, are probed at exactly _Reach. Only the centre
        // and this rim are tested, so a small gap between them would go unnoticed.
        for (int k = 0; k < 16; ++k)
        {
            const float a = static_cast<float>(k) * Mathf::PI / 8.0f;
            if (!built.TileUnder(_Point + Vector3{std::cos(a), 0.0f, std::sin(a)} * _Reach))
                return false;
        }
        return true;
    }

    // On a piece, give or take a voxel of the navigation mesh: in a concave corner of the floor the
    // mesh's outline may cut across by that much.
    bool NearATile(Vector3 _Point)
    {
        constexpr float c_Voxel = 0.25f;
        if (built.TileUnder(_Point))
            return true;
        // The point itself has missed, so eight directions one voxel away are tried, and a single
        // hit is enough.
        for (int k = 0; k < 8; ++k)
        {
            const float a = static_cast<float>(k) * Mathf::PI / 4.0f;
            if (built.TileUnder(_Point + Vector3{std::cos(a), 0.0f, std::sin(a)} * c_Voxel))
                return true;
        }
        return false;
    }

    // A piece near the rock disc's centre with floor all around it out to _Reach.
    Tile* InlandTile(float _Reach)
    {
        // Stays null when no piece has enough floor around it, so callers assert on the result.
        // Being nearest to the centre makes the choice depend on the level alone, not on the order
        // of the tiles.
        Tile* best = nullptr;
        for (Tile* tile : built.Tiles())
        {
            const Vector3 p = tile->GetPosition();
            if (HasFloorAround(p, _Reach) && (!best || FlatDistance(p, built.level->m_LevelCenter) <
                                        FlatDistance(best->GetPosition(), built.level->m_LevelCenter)))
                best = tile;
        }
        return best;
    }

    // Indices of all the wave meshes' triangles.
    size_t WaveTriangleIndices() const
    {
        // Each triangle adds three. The tests only compare sums taken before and after a change,
        // so the unit does not matter.
        size_t count = 0;
        for (const Shockwave* wave : built.waves->shockwaves())
            count += wave->mesh()->triangles().size();
        return count;
    }

    BuiltLevel built;
};

std::string CaseName(const ::testing::TestParamInfo<LevelCase>& _Info) { return _Info.param.name; }
} // namespace

TEST_P(LevelTemplateTest, BuildsALevelWithItsSingletonsAndNoComplaint)
{
    LogCapture log;
    // The fixture's own level was built before the test body could capture the log, so a second
    // copy is built under the capture. Both copies are alive here, and the singletons must name
    // the newer one.
    BuiltLevel again(TemplateAt(GetParam().index));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    ASSERT_NE(again.root, nullptr);
    EXPECT_EQ(again.root->name(), GetParam().name);
    ASSERT_NE(again.level, nullptr);
    EXPECT_EQ(Level::Instance(), again.level);
    EXPECT_TRUE(again.level->m_SpawnPoint);
    EXPECT_EQ(again.root->GetComponentInChildren<SpawnPoints>(), again.level->m_SpawnPoint.get());
    EXPECT_TRUE(again.level->m_WaveSpawn);
    EXPECT_EQ(WaveSpawn::Instance(), again.level->m_WaveSpawn.get());
    EXPECT_TRUE(again.level->m_GroundMeshRenderer);
    ASSERT_NE(again.root->GetComponent<LevelFloor>(), nullptr);
    EXPECT_TRUE(again.root->GetComponent<LevelFloor>()->baked());
}

TEST_P(LevelTemplateTest, OffersTenOrMoreSpreadSpawnPlacesOnTilesAndTheNavigationMesh)
{
    const Level& level = *built.level;
    ASSERT_GE(level.spawnPointCount(), 10);
    std::vector<Vector3> places;
    for (int i = 0; i < level.spawnPointCount(); ++i)
    {
        SCOPED_TRACE(i);
        const Vector3 p = level.GetSpawnPoint(i);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "on the floor's top";
        EXPECT_TRUE(BuiltLevel::OnNavMesh(p)) << p;
        EXPECT_NE(built.TileUnder(p), nullptr) << p;
        // The spawn places are children of the SpawnPoints object.
        EXPECT_EQ(level.m_SpawnPoints[static_cast<size_t>(i)]->parent(), &level.m_SpawnPoint->transform());
        places.push_back(p);
    }
    // Starting k at i + 1 visits each pair once and never compares a place with itself: ten places
    // give 45 pairs.
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t k = i + 1; k < places.size(); ++k)
            EXPECT_GT(FlatDistance(places[i], places[k]), 2.0f) << "places " << i << " and " << k;
}

TEST_P(LevelTemplateTest, TheUsersPlaceIsTheSpawnPlaceNearestTheLevelsChosenPoint)
{
    const LevelsTuning tuning = LoadLevelsTuning();
    const std::string name = GetParam().name;
    // Ties each level's name to its tuning. A level without a row leaves the pointer null and
    // stops at the assertion below.
    const std::pair<const char*, const LevelFloorTuning*> floors[] = {
        {"Round", &tuning.m_Round}, {"Square", &tuning.m_Square},     {"Cross", &tuning.m_Cross},
        {"Ring", &tuning.m_Ring},   {"Colossal", &tuning.m_Colossal}, {"Islands", &tuning.m_Islands}};
    const LevelFloorTuning* found = nullptr;
    for (const auto& [level, tuned] : floors)
        if (name == level)
            found = tuned;
    ASSERT_NE(found, nullptr);
    const LevelFloorTuning& floor = *found;
    // The tuning holds a point on the floor plane, so its y becomes the world's z.
    const Vector3 chosen{floor.m_UserSpawn.x, 0.0f, floor.m_UserSpawn.y};
    const Level& level = *built.level;
    ASSERT_GE(level.spawnPointCount(), 2);
    const Vector3 user = level.GetSpawnPoint(0);
    EXPECT_LT(FlatDistance(user, chosen), 2.0f) << "the chosen point lies on the floor, clear of the edges";
    // Index 0 is the user's place. Ties are allowed: another place may be equally near the chosen
    // point, but not nearer.
    for (int i = 1; i < level.spawnPointCount(); ++i)
        EXPECT_GE(FlatDistance(level.GetSpawnPoint(i), chosen), FlatDistance(user, chosen)) << i;
}

TEST_P(LevelTemplateTest, EveryTileIsABreakablePieceOnTheTileLayerAndTheyInstance)
{
    const std::vector<Tile*> tiles = built.Tiles();
    ASSERT_GT(tiles.size(), 100u);
    const int tileLayer = LayerMask::NameToLayer("Tile");
    // The sets hold addresses, so two meshes with equal contents would still count as two. That is
    // the point here, since the pieces have to share the very same object.
    std::set<const Mesh*> meshes;
    std::set<const Material*> materials;
    for (Tile* tile : tiles)
    {
        EXPECT_EQ(tile->gameObject().layer(), tileLayer);
        ASSERT_NE(tile->collider(), nullptr);
        EXPECT_NE(tile->gameObject().GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(tile->collider()->enabled());
        ASSERT_NE(tile->renderer(), nullptr);
        EXPECT_TRUE(tile->IsAvailable());
        EXPECT_NEAR(tile->GetPosition().y, 0.0f, 1e-4f) << "tops at the floor level";
        meshes.insert(tile->gameObject().GetComponent<MeshFilter>()->sharedMesh().get());
        materials.insert(tile->renderer()->sharedMaterial().get());
    }
    EXPECT_EQ(meshes.size(), 1u) << "one shared mesh";
    EXPECT_LE(materials.size(), 8u) << "a few shared materials";
}

TEST_P(LevelTemplateTest, WaveTilesCoverTheWholeFloorAndNothingElse)
{
    Vector3 lo, hi;
    FloorBounds(lo, hi);
    int floorPoints = 0;
    // An odd step, so that the samples also fall near the wave tiles' shared edges.
    for (float x = lo.x + 0.05f; x < hi.x; x += 0.29f)
        for (float z = lo.z + 0.05f; z < hi.z; z += 0.29f)
        {
            const Vector3 p{x, 0.0f, z};
            // Samples over gaps are skipped, because the bounds enclose the ring's hole and the
            // water between islands as well.
            if (!built.TileUnder(p))
                continue;
            ++floorPoints;
            EXPECT_TRUE(built.InAWaveTile(p)) << p;
        }
    // Guards against a pass in which nearly every sample fell beside the floor and hardly anything
    // was checked.
    EXPECT_GT(floorPoints, 1000);

    // Every triangle of the wave meshes lies under a piece: no corner of a wave rectangle shows off the floor.
    const std::vector<Tile*> tiles = built.Tiles();
    // The pieces share one mesh, so the first piece's bounds serve as the reach for all of them.
    const float reach = tiles.front()->collider()->bounds().extents.magnitude();
    int triangles = 0;
    for (const Shockwave* tile : built.waves->shockwaves())
    {
        const Mesh& mesh = *tile->mesh();
        const Vector3 origin = tile->transform().position();
        // Comparing t + 2 with the size stays correct for an empty list, where subtracting from
        // the unsigned size would wrap around.
        for (size_t t = 0; t + 2 < mesh.triangles().size(); t += 3)
        {
            ++triangles;
            // The centre of the triangle, with only the wave tile's position added to its local
            // vertices.
            const Vector3 c = origin + (mesh.vertices()[static_cast<size_t>(mesh.triangles()[t])] +
                                        mesh.vertices()[static_cast<size_t>(mesh.triangles()[t + 1])] +
                                        mesh.vertices()[static_cast<size_t>(mesh.triangles()[t + 2])]) / 3.0f;
            if (built.TileUnder(c))
                continue;
            // Outlines reach a little past their boxes at the floor's edge.
            float nearest = 1e9f;
            for (Tile* piece : tiles)
                nearest = std::min(nearest, FlatDistance(piece->GetPosition(), c));
            if (nearest > reach)
            {
                ADD_FAILURE() << "a wave triangle off the floor at " << c;
                // One misplaced triangle is enough to fail. Returning here keeps a badly cut mesh
                // from flooding the output.
                return;
            }
        }
    }
    EXPECT_GT(triangles, 1000);
}

// Every wave triangle lies wholly under one piece: its three corners inside that piece's outline. At
// rest the wave mesh sits just under the tops; a corner past an edge piece, or a triangle across the
// notch between two edge pieces, would show out of the floor's side face in the wave's colour.
TEST_P(LevelTemplateTest, EveryWaveTriangleLiesUnderOnePiece)
{
    const LevelsTuning tuning = LoadLevelsTuning();
    std::vector<LevelLayout> layouts = LevelLayouts(tuning);
    // The colossal layout comes from a function of its own, so it is appended before the search by
    // name.
    layouts.push_back(ColossalLevelLayout(tuning));
    const auto layout = std::find_if(layouts.begin(), layouts.end(),
                                     [&](const LevelLayout& _L) { return _L.name == built.root->name(); });
    ASSERT_NE(layout, layouts.end()) << built.root->name();
    int triangles = 0;
    for (const Shockwave* tile : built.waves->shockwaves())
    {
        const Mesh& mesh = *tile->mesh();
        const Vector3 origin = tile->transform().position();
        const std::vector<int>& corners = mesh.triangles();
        for (size_t t = 0; t + 2 < corners.size(); t += 3)
        {
            ++triangles;
            Vector3 p[3];
            for (size_t k = 0; k < 3; ++k)
                p[k] = origin + mesh.vertices()[static_cast<size_t>(corners[t + k])];
            // The piece is looked up from the triangle's centre, because a corner may lie exactly
            // on the edge two pieces share and could be given to the neighbour.
            const Vector3 c = (p[0] + p[1] + p[2]) / 3.0f;
            const int piece = layout->PieceUnder({c.x, c.z});
            ASSERT_GE(piece, 0) << "a wave triangle off the floor at " << c;
            const Vector2 centre = layout->pieces[static_cast<size_t>(piece)].center;
            for (const Vector3& corner : p)
            {
                // A hair of slack for the corners pulled onto the outline.
                if (!layout->lattice.InOutline(Vector2{corner.x, corner.z} - centre, 1.002f))
                {
                    ADD_FAILURE() << "a wave triangle of piece " << piece << " reaches past it at " << corner;
                    return;
                }
            }
        }
    }
    EXPECT_GT(triangles, 1000);
}

TEST_P(LevelTemplateTest, TheRockDiscLiesOnTheNavigationMeshAndRocksLandOnTiles)
{
    const Level& level = *built.level;
    ASSERT_GT(level.m_LevelRadius, 4.0f);
    int inside = 0;
    for (float x = -level.m_LevelRadius; x <= level.m_LevelRadius; x += 0.5f)
        for (float z = -level.m_LevelRadius; z <= level.m_LevelRadius; z += 0.5f)
        {
            // The loops walk a square, and this drops its corners. With a radius of 5 the offset
            // (3, 4) stays, as 25 is not more than 25, while (4, 4) goes with 32.
            if (x * x + z * z > level.m_LevelRadius * level.m_LevelRadius)
                continue;
            const Vector3 p = level.m_LevelCenter + Vector3{x, 0.0f, z};
            ++inside;
            // Over a gap of the ring or the islands the mesh is missing by design; off a shore by an
            // agent's radius it must be there.
            if (GetParam().solidDisc || HasFloorAround(p, 0.8f))
            {
                EXPECT_TRUE(BuiltLevel::OnNavMesh(p)) << p;
            }
            // Wherever the draw falls, the point snapped onto the mesh is on a piece.
            NavMeshHit hit;
            // Asserted rather than expected, because the hit position is read next and means
            // nothing after a failed sample.
            ASSERT_TRUE(NavMesh::SamplePosition(p, hit, Level::c_NavMeshSampleDistance, NavMesh::AllAreas)) << p;
            EXPECT_TRUE(NearATile(hit.position)) << p << " snapped to " << hit.position;
        }
    EXPECT_GT(inside, 300);

    // The rocks themselves: on pieces, and spread over the disc.
    LogCapture log;
    // A fixed seed makes the draws below the same on each run, so a failure can be repeated.
    Random::InitState(11);
    std::vector<Vector3> rocks;
    for (int i = 0; i < 200; ++i)
    {
        rocks.push_back(level.GetPosition());
        EXPECT_TRUE(NearATile(rocks.back())) << rocks.back();
    }
    float spread = 0.0f;
    for (const Vector3& a : rocks)
        for (const Vector3& b : rocks)
            spread = std::max(spread, FlatDistance(a, b));
    // The widest pair shows that the draws are not bunched together. Two points in the disc can be
    // at most two radii apart; with a radius of 8 the spread must exceed 10.4 out of 16. Snapping
    // to the mesh may shift this a little.
    EXPECT_GT(spread, 1.3f * level.m_LevelRadius);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

    // So do the points of the wave-spawn area.
    for (int i = 0; i < 100; ++i)
    {
        const Vector3 start = level.m_WaveSpawn->GetPosition();
        // Stricter than for the rocks: the point itself must be over a piece, with no voxel of
        // tolerance.
        EXPECT_NE(built.TileUnder(start), nullptr) << start;
    }
}

TEST_P(LevelTemplateTest, BreakingATileCarvesAHoleTheNextFrame)
{
    // The path's ends lie about 2.61 from the centre, so a reach of 3.2 keeps them on floor and
    // leaves room for the detour.
    Tile* tile = InlandTile(3.2f);
    ASSERT_NE(tile, nullptr) << "no piece with floor all around";
    const Vector3 centre = tile->GetPosition();
    // The two ends are mirrored about the centre, so the straight line between them passes right
    // through the piece.
    const Vector3 from = centre + Vector3{-2.6f, 0.0f, 0.2f};
    const Vector3 to = centre + Vector3{2.6f, 0.0f, -0.2f};
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_LT(DistanceToPath(path, centre), 0.5f) << "straight across while the piece stands";

    tile->Destruct();
    // The carving happens in the frame after the break, so without this step the old mesh would
    // still be there.
    built.driver.Step(1);

    // The search radius is kept at 0.3, below the default of 0.5, so that the sample does not
    // reach the mesh at the rim of the hole.
    EXPECT_FALSE(BuiltLevel::OnNavMesh(centre, 0.3f)) << "a hole where the piece was";
    EXPECT_EQ(built.TileUnder(centre), nullptr) << "nothing to stand on";
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    // The path must still be complete. A partial path that stops at the hole would not show that a
    // way around exists.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(DistanceToPath(path, centre), 0.7f) << "the path goes around the hole";

    // The wave meshes under the piece are cut too: the hole shows the sky, not the wave grid.
    EXPECT_EQ(built.root->GetComponent<LevelFloor>()->brokenCount(), 1);
    for (const Shockwave* wave : built.waves->shockwaves())
    {
        const Mesh& mesh = *wave->mesh();
        const Vector3 origin = wave->transform().position();
        for (size_t t = 0; t + 2 < mesh.triangles().size(); t += 3)
        {
            // Tests the first corner of each triangle, with a small radius around the centre, so
            // triangles of the neighbouring pieces are not caught.
            const Vector3 c = origin + mesh.vertices()[static_cast<size_t>(mesh.triangles()[t])];
            EXPECT_GT(FlatDistance(c, centre), 0.25f) << "a wave triangle left in the hole at " << c;
        }
    }
}

TEST_P(LevelTemplateTest, APieceThatComesBackBringsTheWaveMeshUnderItBack)
{
    const auto triangles = [&] { return WaveTriangleIndices(); };
    const size_t whole = triangles();
    Tile* tile = InlandTile(1.5f);
    ASSERT_NE(tile, nullptr);
    tile->Destruct();
    built.driver.Step(1);
    EXPECT_LT(triangles(), whole);
    // Starts the regrowth directly instead of waiting out the piece's delay. The half second that
    // follows gives it time to become available again.
    tile->StartRepop();
    built.driver.StepSeconds(0.5f);
    ASSERT_TRUE(tile->IsAvailable());
    // Exact equality: the restored mesh must have as many indices as before the break, with
    // nothing lost or doubled.
    EXPECT_EQ(triangles(), whole);
    EXPECT_EQ(built.root->GetComponent<LevelFloor>()->brokenCount(), 0);
}

// The floor hears of each change to its pieces, frames apart: a break after quiet frames, then a piece
// destroyed outright, which counts as broken and takes its wave triangles with it.
TEST_P(LevelTemplateTest, TheFloorCutsTheWaveMeshForEachChangeOfAPieceFramesApart)
{
    const auto triangles = [&] { return WaveTriangleIndices(); };
    const LevelFloor& floor = *built.root->GetComponent<LevelFloor>();
    Tile* first = InlandTile(3.2f);
    ASSERT_NE(first, nullptr);
    Tile* second = nullptr;
    // The second piece is taken far from the first, so the two holes are apart and each change
    // removes wave triangles of its own. Empty references in the list are skipped.
    for (const Ref<Tile>& piece : floor.m_Tiles)
        if (piece && piece.get() != first && FlatDistance(piece->GetPosition(), first->GetPosition()) > 6.0f)
        {
            second = piece.get();
            break;
        }
    ASSERT_NE(second, nullptr);
    const size_t whole = triangles();
    built.driver.Step(5);
    // Settles the baseline: a later drop in the count then comes from the break and not from the
    // mere passing of frames.
    EXPECT_EQ(triangles(), whole) << "quiet frames change nothing";

    first->Destruct();
    built.driver.Step(1);
    const size_t afterBreak = triangles();
    EXPECT_LT(afterBreak, whole);
    EXPECT_EQ(floor.brokenCount(), 1);

    built.driver.Step(5);
    // The piece never goes through Destruct here, so the floor has to notice the lost object
    // itself. The pointer in second dangles from this call on and must not be used again.
    DestroyImmediate(second->gameObject());
    built.driver.Step(1);
    EXPECT_EQ(floor.brokenCount(), 2) << "a piece that is gone counts as broken";
    EXPECT_LT(triangles(), afterBreak) << "and its wave triangles go with it";
}

// Runs each TEST_P above once per row of c_Levels, with CaseName supplying the suffix, as in
// "Levels/LevelTemplateTest.<test>/Round".
INSTANTIATE_TEST_SUITE_P(Levels, LevelTemplateTest, ::testing::ValuesIn(c_Levels), CaseName);

TEST(LevelRotation, PlaysTheColossalLevelAtPlaceFourAndTheIslandsAfterIt)
{
    const std::vector<Template> templates = LevelTemplates();
    std::vector<std::string> names;
    for (const Template& level : templates)
        names.push_back(level.name());
    // Compares the whole list, so a level added, dropped or moved fails here. Places count from
    // zero: "Colossal" at place 4 is the fifth to be played.
    EXPECT_EQ(names, (std::vector<std::string>{"Round", "Square", "Cross", "Ring", "Colossal", "Islands"}));
    EXPECT_EQ(ColossalLevelTemplate().name(), "Colossal");
}

TEST(LevelRotation, TheColossalArenaIsLargerThanEveryNormalOne)
{
    const LevelsTuning tuning = LoadLevelsTuning();
    const LevelLayout colossal = ColossalLevelLayout(tuning);
    // Pieces times the area of one cell's box. The boxes tile the plane without overlap, so this
    // is the floor's area for hexagons as well as squares: 100 pieces with a 1.2 by 1.0 box give
    // 120.
    const auto area = [](const LevelLayout& _Layout) {
        const Vector2 box = _Layout.lattice.BoxSize();
        return static_cast<float>(_Layout.pieces.size()) * box.x * box.y;
    };
    // LevelLayouts must not contain the colossal level itself, since no layout can be larger than
    // its own copy.
    for (const LevelLayout& level : LevelLayouts(tuning))
    {
        SCOPED_TRACE(level.name);
        EXPECT_GT(area(colossal), 1.4f * area(level));
        EXPECT_GT(colossal.rockRadius, level.rockRadius);
        EXPECT_GT(colossal.boundsMax.x - colossal.boundsMin.x, level.boundsMax.x - level.boundsMin.x);
    }
}

TEST(LevelPlacement, ACopyPlacedElsewhereBakesItsFloorWhereItStands)
{
    // The offset is 50 units long, far enough that the moved floor does not reach back to the
    // origin.
    const Vector3 offset{40.0f, 0.0f, -30.0f};
    BuiltLevel built(LevelTemplates().front(), offset);
    ASSERT_NE(built.level, nullptr);
    EXPECT_EQ(built.level->m_LevelCenter, offset) << "the rock disc moves with the copy";
    for (int i = 0; i < built.level->spawnPointCount(); ++i)
        EXPECT_TRUE(BuiltLevel::OnNavMesh(built.level->GetSpawnPoint(i))) << built.level->GetSpawnPoint(i);
    // Searches a wider radius than the default, so even a remnant of mesh near the origin would be
    // found.
    EXPECT_FALSE(BuiltLevel::OnNavMesh(Vector3::zero(), 2.0f)) << "nothing left at the origin";
    // The same local point is tried at the copy and at the origin, which shows that the wave tiles
    // moved along with the level instead of staying behind.
    EXPECT_TRUE(built.InAWaveTile(offset + Vector3{0.3f, 0.0f, 0.3f}));
    EXPECT_FALSE(built.InAWaveTile(Vector3{0.3f, 0.0f, 0.3f}));
}
