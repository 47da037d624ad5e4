/*
 * Tests floor tile sets from cutting to play. The shipped sets are loaded and their pieces checked
 * as solids; a small recipe is sliced in one world and its set built into a floor of breakable
 * tiles in another; and broken JSON files must each be refused with one precise error.
 */
#include "content/GameSystems.h"
#include "content/TileSets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/slicing/MeshSlicer.h"
#include "terrain/Tile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Uses the piece's own vertices and leaves m_Position out, since moving a piece changes neither
// its volume nor whether it is closed or convex.
MeshPtr PieceMesh(const TileSetPiece& _Piece)
{
    MeshPtr mesh = Mesh::Create("Piece");
    mesh->SetVertices(_Piece.m_Vertices);
    mesh->SetTriangles(_Piece.m_Triangles);
    return mesh;
}
} // namespace

// The shipped sets are the tool's output: whole, every piece closed and convex.
TEST(TileSets, TheShippedSetsLoadAndEveryPieceIsClosedAndConvex)
{
    for (const char* name : {"SquareFloor", "RoundFloor"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        const std::optional<TileSetFile> set = LoadTileSet(name);
        ASSERT_TRUE(set);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
        EXPECT_GT(set->m_Pieces.size(), 50u);
        for (const TileSetPiece& piece : set->m_Pieces)
        {
            const MeshPtr mesh = PieceMesh(piece);
            EXPECT_TRUE(IsClosedMesh(*mesh));
            EXPECT_TRUE(IsConvexMesh(*mesh));
        }
    }
}

// The tool's run for a recipe gives what a level builds: one breakable tile a piece, and the floor's
// volume kept.
TEST(TileSets, ARecipeIsCutIntoASetThatBuildsABreakableFloor)
{
    HeadlessDriver driver;
    InstallGameSystems(driver.world());
    TileSetRecipe recipe;
    recipe.m_Name = "Test";
    recipe.m_Size = {6.0f, 0.9f, 4.0f};
    // A floor of 6 by 4 in cells of 2 gives 3 * 2 = 6 pieces, the number expected below.
    recipe.m_CellSize = 2.0f;
    const std::optional<TileSetFile> set = SliceTileSet(driver.world(), recipe);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->m_Pieces.size(), 6u);
    EXPECT_TRUE(CheckTileSet(*set).empty());
    float volume = 0.0f;
    for (const TileSetPiece& piece : set->m_Pieces)
        volume += MeshVolume(*PieceMesh(piece));
    // The pieces together must fill the uncut slab, 6 * 0.9 * 4 = 21.6, so a gap or an overlap
    // between them shows up here.
    EXPECT_NEAR(volume, 6.0f * 0.9f * 4.0f, 1e-3f);

    // A second world, so the floor is built from the set alone and not from anything the slicing
    // left behind.
    HeadlessDriver game;
    InstallGameSystems(game.world());
    GameObject& floor = BuildTileSetFloor(game.world(), *set, "Floor", nullptr, {});
    ASSERT_EQ(floor.transform().childCount(), 6);
    Tile* first = nullptr;
    for (Transform* child : floor.transform().children())
    {
        EXPECT_EQ(child->gameObject().layer(), LayerMask::NameToLayer("Tile"));
        EXPECT_TRUE(child->gameObject().GetComponent<MeshCollider>());
        Tile* tile = child->gameObject().GetComponent<Tile>();
        ASSERT_TRUE(tile);
        first = first ? first : tile;
    }
    // Lets the new tiles run a frame before one is broken. No step follows Destruct, so its
    // effects must be there at once.
    game.Step();
    first->Destruct();
    EXPECT_FALSE(first->IsAvailable());
    EXPECT_FALSE(first->collider()->enabled());
}

TEST(TileSets, ABrokenSetIsRefusedNamingTheFileFieldAndValue)
{
    struct Case
    {
        const char* name;
        const char* json;
        const char* error;
    };
    // The first case has 3 vertices, so 0 to 2 are valid and the 7 in place 2 is not. The last
    // breaks two rules, cell size and pieces, but only the cell size may be reported.
    const Case cases[] = {
        {"index past the vertices",
         R"({"m_CellSize": 1, "m_Pieces": [{"m_Position": [0,0,0], "m_Vertices": [[0,0,0],[1,0,0],[0,0,1]], "m_Triangles": [0,1,7]}]})",
         "m_Pieces[0].m_Triangles[2]: 7 is not a vertex (the piece has 3)"},
        {"not whole triangles",
         R"({"m_CellSize": 1, "m_Pieces": [{"m_Position": [0,0,0], "m_Vertices": [[0,0,0],[1,0,0],[0,0,1]], "m_Triangles": [0,1]}]})",
         "m_Pieces[0].m_Triangles: 2 indices, not a positive multiple of 3"},
        {"no piece", R"({"m_CellSize": 1, "m_Pieces": []})", "m_Pieces: the set has no piece"},
        {"no cell size", R"({"m_CellSize": 0, "m_Pieces": []})", "m_CellSize: 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDir assets;
        std::filesystem::create_directories(assets.path() / "resources" / "TileSets");
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before LoadTileSet reads it.
        std::ofstream(assets.path() / "resources" / "TileSets" / "Broken.json") << c.json;
        ScopedEnv env("ARENA_ASSETS", assets.path().c_str());
        LogCapture log;
        EXPECT_FALSE(LoadTileSet("Broken"));
        // Must hold before back() is used, which needs at least one entry.
        ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
        const std::string& line = log.Entries().back().message;
        EXPECT_NE(line.find("Broken.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
    }
}
