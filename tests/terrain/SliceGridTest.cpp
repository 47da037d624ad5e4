/*
 * Checks that a SliceGrid cuts a floor into a grid of separate pieces along x and z. The scene is
 * a floor with a mesh, a renderer and a Slicer, plus a tool object whose SliceGrid refers to that
 * Slicer and to a container for the pieces. The tool does its work when it becomes active, so its
 * fields are set between BeginBuild() and EndBuild(), and the pieces can be read as the
 * container's children right afterwards. Tests then look at the pieces' meshes, colliders,
 * positions and total volume, and at the log when the settings are bad.
 */
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/slicing/MeshSlicer.h"
#include "engine/slicing/Slicer.h"
#include "terrain/SliceGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace
{
// The pointers refer to objects in the driver's world and are valid only while that driver lives.
// Pieces() returns a copy of the child list, so later steps cannot change it under a loop.
struct GridRun
{
    SliceGrid* grid = nullptr;
    Transform* container = nullptr;
    std::vector<Transform*> Pieces() const { return container->children(); }
};

// A floor slab of _Size centred at _Center, and a tool over the box _Box centred on the origin.
GridRun RunGrid(World& _World, Vector3 _Size, Vector3 _Center, Vector3 _Box, float _Offset, bool _WithMesh = true)
{
    GridRun run;
    run.container = &_World.CreateGameObject("Pieces").transform();
    GameObject& floor = _World.CreateGameObject("Floor");
    floor.transform().SetPosition(_Center);
    // The "Hollow" mesh is created without geometry, which gives the tool a floor that has nothing
    // to cut.
    floor.AddComponent<MeshFilter>().SetSharedMesh(_WithMesh ? Primitives::Box(_Size) : Mesh::Create("Hollow"));
    floor.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create("Toon", Color::white()));
    Slicer& slicer = floor.AddComponent<Slicer>();
    // Holds back activation while the tool is assembled. Without it the SliceGrid would run as
    // soon as it was added, before its container, slicer, box and offset were set.
    _World.BeginBuild();
    GameObject& tool = _World.CreateGameObject("Tool");
    run.grid = &tool.AddComponent<SliceGrid>();
    run.grid->m_ContainerTr = run.container;
    run.grid->m_Slicer = &slicer;
    run.grid->m_SliceBox = _Box;
    run.grid->m_SliceOffset = _Offset;
    _World.EndBuild(); // the tool runs as it first becomes active
    return run;
}
} // namespace

// 50 along x in cells of 5: ten strips cut at 5, 10, ... 45 from the box's left edge; two rows along z.
TEST(SliceGrid, CutsTheFloorIntoCellsCentredOnThemselves)
{
    HeadlessDriver driver;
    const GridRun run = RunGrid(driver.world(), {50.0f, 1.0f, 10.0f}, {}, {50.0f, 2.0f, 10.0f}, 5.0f);
    // 50 / 5 = 10 cells along x and 10 / 5 = 2 along z.
    EXPECT_EQ(run.grid->sliceCount(), std::make_pair(10, 2));
    const std::vector<Transform*> pieces = run.Pieces();
    ASSERT_EQ(pieces.size(), 20u);
    EXPECT_EQ(run.grid->partIndex(), 20);
    // Collects the cell of each piece. Twenty pieces in twenty different cells means none is
    // doubled and none is left out.
    std::set<std::pair<int, int>> cells;
    float volume = 0.0f;
    for (Transform* piece : pieces)
    {
        EXPECT_EQ(piece->gameObject().name(), "Slice");
        const MeshPtr& mesh = piece->gameObject().GetComponent<MeshFilter>()->sharedMesh();
        // Each piece covers a cell: its box's middle at x = 2.5 + 5 i from the left edge, z = -2.5 or 2.5.
        const Vector3 p = piece->position() + mesh->bounds().center;
        // Turns the middle of a piece into its column number: x = -22.5 gives 0 and x = 22.5 gives
        // 9. A fraction would mean a cut in the wrong place.
        const float i = (p.x + 25.0f - 2.5f) / 5.0f;
        EXPECT_NEAR(i, std::round(i), 1e-3f);
        EXPECT_NEAR(std::fabs(p.z), 2.5f, 1e-3f);
        cells.insert({static_cast<int>(std::round(i)), p.z > 0.0f ? 1 : 0});
        // Holds the sum of the vertices until it is divided by their count below. A mean near zero
        // shows that the mesh was shifted around its own pivot, with the offset moved into the
        // piece's position.
        Vector3 average;
        for (const Vector3& v : mesh->vertices())
            average += v;
        EXPECT_NEAR((average / static_cast<float>(mesh->vertexCount())).magnitude(), 0.0f, 1e-3f) << "pivot at its centre";
        EXPECT_NEAR(mesh->bounds().size().x, 5.0f, 1e-3f);
        EXPECT_TRUE(IsClosedMesh(*mesh));
        EXPECT_TRUE(IsConvexMesh(*mesh));
        EXPECT_EQ(mesh->triangleCount(), 12) << "a cell of a box floor is a box, however many cuts made it";
        volume += MeshVolume(*mesh);
        const MeshCollider* collider = piece->gameObject().GetComponent<MeshCollider>();
        ASSERT_TRUE(collider);
        // The collider has vertices of its own, so recentring the mesh alone would leave the
        // collision shape displaced.
        EXPECT_EQ(collider->vertices(), mesh->vertices()) << "the collider follows the recentred mesh";
    }
    EXPECT_EQ(cells.size(), 20u);
    EXPECT_NEAR(volume, 50.0f * 1.0f * 10.0f, 0.05f);
    // The floor's removal is checked only after a frame has run.
    driver.Step();
    EXPECT_FALSE(driver.world().Find("Floor")) << "the cut object is gone";
}

// The floor covers only the far half of the box along z: the first row's cuts miss it, and each strip
// goes on to the next row unchanged.
TEST(SliceGrid, AStripTheZCutMissesGoesOnUnchanged)
{
    HeadlessDriver driver;
    // The floor spans z from 1 to 3 and the box from -3 to 3, so the cuts along z fall at -1 and
    // 1. The first misses the floor and the second only touches its face, which leaves two strips
    // and not 2 x 3 = 6 pieces.
    const GridRun run = RunGrid(driver.world(), {4.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 2.0f}, {4.0f, 2.0f, 6.0f}, 2.0f);
    EXPECT_EQ(run.grid->sliceCount(), std::make_pair(2, 3));
    const std::vector<Transform*> pieces = run.Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    for (Transform* piece : pieces)
        EXPECT_NEAR(piece->position().z + piece->gameObject().GetComponent<MeshFilter>()->sharedMesh()->bounds().center.z,
                    2.0f, 1e-3f);
}

TEST(SliceGrid, OneCellAcrossCutsOnlyTheOtherWay)
{
    struct Case
    {
        Vector3 box;
        size_t pieces;
    };
    // A side as long as the cell needs no cut. With a cell of 2, a side of 6 gives three pieces,
    // and the 2 x 2 box still hands its one uncut piece to the container.
    const Case cases[] = {{{2.0f, 1.0f, 6.0f}, 3}, {{6.0f, 1.0f, 2.0f}, 3}, {{2.0f, 1.0f, 2.0f}, 1}};
    for (const Case& c : cases)
    {
        // Labels a case by its two sides: 2 by 6 reads as 26.
        SCOPED_TRACE(c.box.x * 10.0f + c.box.z);
        HeadlessDriver driver;
        EXPECT_EQ(RunGrid(driver.world(), {c.box.x, 1.0f, c.box.z}, {}, c.box, 2.0f).Pieces().size(), c.pieces);
    }
}

TEST(SliceGrid, BadSettingsAreLoggedAndCutNothing)
{
    struct Case
    {
        const char* name;
        Vector3 box;
        float offset;
        bool withMesh;
        const char* error;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Error texts are fragments, searched for inside the logged message. The NaN row leaves out
    // the value, so it does not depend on how NaN is printed.
    const Case cases[] = {
        {"box smaller than a cell", {0.5f, 1.0f, 4.0f}, 1.0f, true, "is smaller than one cell"},
        {"zero cell", {4.0f, 1.0f, 4.0f}, 0.0f, true, "m_SliceOffset is 0, it must be above 0"},
        {"negative cell", {4.0f, 1.0f, 4.0f}, -1.0f, true, "m_SliceOffset is -1, it must be above 0"},
        {"no number", {4.0f, 1.0f, 4.0f}, nan, true, "it must be above 0"},
        {"too many cells", {4000.0f, 1.0f, 4.0f}, 1.0f, true, "holds more than 256 cells"},
        {"no triangles", {4.0f, 1.0f, 4.0f}, 1.0f, false, "has no triangles"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver;
        // The capture has to be open before RunGrid, because the tool runs and logs inside it.
        LogCapture log;
        const GridRun run = RunGrid(driver.world(), {4.0f, 1.0f, 4.0f}, {}, c.box, c.offset, c.withMesh);
        EXPECT_GE(log.CountLevel(LogLevel::Error), 1);
        const bool named = std::any_of(log.Entries().begin(), log.Entries().end(), [&](const LogEntry& _E) {
            return _E.level == LogLevel::Error && _E.message.find(c.error) != std::string::npos;
        });
        EXPECT_TRUE(named);
        driver.Step();
        // One piece is allowed, since an uncut floor may still end up in the container. Two or
        // more would mean that a cut was made.
        EXPECT_LE(run.Pieces().size(), 1u);
    }
}

// Cells that do not fall on round numbers, and a round floor whose rim cuts every cell differently:
// every piece still comes out closed and convex, with no warning.
TEST(SliceGrid, EveryPieceOfASquareOrRoundFloorIsClosedAndConvex)
{
    struct Case
    {
        const char* name;
        MeshPtr slab;
        Vector3 box;
        float cell;
        float volume;
    };
    // The round slab is a prism with 24 sides, so its volume uses the polygon's area, n / 2 * r *
    // r * sin(2 pi / n) = 152.2, and not the circle's 153.9. The boxes are 0.0001 wider than the
    // slabs, which moves the cuts off round coordinates: the square's first is at -6.00005 + 1.5 =
    // -4.50005.
    const float pi = 3.14159265f;
    const Case cases[] = {
        {"square", Primitives::Box({12.0f, 0.9f, 12.0f}), {12.0001f, 2.0f, 12.0001f}, 1.5f, 12.0f * 12.0f * 0.9f},
        {"round", Primitives::Cylinder(7.0f, 0.9f, 24), {14.0001f, 2.0f, 14.0001f}, 1.75f,
         0.5f * 24.0f * 49.0f * std::sin(2.0f * pi / 24.0f) * 0.9f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessDriver driver;
        LogCapture log;
        World& world = driver.world();
        Transform& container = world.CreateGameObject("Pieces").transform();
        GameObject& floor = world.CreateGameObject("Floor");
        floor.AddComponent<MeshFilter>().SetSharedMesh(c.slab);
        floor.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create("Toon", Color::white()));
        Slicer& slicer = floor.AddComponent<Slicer>();
        // The scene is built here because RunGrid makes box floors only. The order is the same:
        // the tool's fields must be set before EndBuild() starts it.
        world.BeginBuild();
        SliceGrid& grid = world.CreateGameObject("Tool").AddComponent<SliceGrid>();
        grid.m_ContainerTr = &container;
        grid.m_Slicer = &slicer;
        grid.m_SliceBox = c.box;
        grid.m_SliceOffset = c.cell;
        world.EndBuild();
        EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
        float volume = 0.0f;
        int bad = 0;
        for (Transform* piece : container.children())
        {
            const Mesh& mesh = *piece->gameObject().GetComponent<MeshFilter>()->sharedMesh();
            // Counts a piece once if it is open or not convex, so a broken cut gives one number
            // and not a failure per piece.
            bad += IsClosedMesh(mesh) && IsConvexMesh(mesh) ? 0 : 1;
            volume += MeshVolume(mesh);
        }
        EXPECT_EQ(bad, 0);
        // The tolerance is relative, about 0.013 for either slab. Lost or overlapping pieces would
        // show up here even if each one were closed.
        EXPECT_NEAR(volume, c.volume, c.volume * 1e-4f);
    }
}
