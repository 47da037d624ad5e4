/*
 * Checks the meshes that TerrainGenerator::Generate builds in its three forms: flat, raised by a
 * height map and raised by noise. They share one vertex grid, which starts at minus half the size
 * and is numbered with z running fastest, so the tests address vertices by index. Heights are
 * compared with values worked out by hand or with a second mesh. Refused input is expected to give
 * an empty mesh and an error, not a null pointer.
 */
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "terrain/TerrainGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(TerrainGenerator, FlatGridRoundsTheCellCountUp)
{
    const MeshPtr mesh = TerrainGenerator::Generate({10.0f, 10.0f}, 3.0f, 5.0f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), "Terrain");
    // ceil(10 / 3) = 4 cells a side: 5 x 5 vertices, the last ones beyond the nominal size.
    ASSERT_EQ(mesh->vertexCount(), 25);
    // The grid starts at -10 / 2 = -5 and takes four steps of 3, so it ends at 7 and is not
    // centred on the origin.
    EXPECT_EQ(mesh->vertices().front(), (Vector3{-5.0f, 0.0f, -5.0f}));
    EXPECT_EQ(mesh->vertices().back(), (Vector3{7.0f, 0.0f, 7.0f}));
    // v(i, j) = i * 5 + j: j runs along z.
    EXPECT_EQ(mesh->vertices()[1], (Vector3{-5.0f, 0.0f, -2.0f}));
    EXPECT_EQ(mesh->vertices()[5], (Vector3{-2.0f, 0.0f, -5.0f}));
    for (int i = 0; i < mesh->vertexCount(); ++i)
    {
        const Vector3 v = mesh->vertices()[static_cast<size_t>(i)];
        EXPECT_EQ(mesh->uv()[static_cast<size_t>(i)], (Vector2{v.x, v.z})) << "uvs in world units";
        EXPECT_EQ(mesh->normals()[static_cast<size_t>(i)], Vector3::up()) << "the grid faces up";
        EXPECT_EQ(v.y, 0.0f) << "the flat form ignores the height";
    }
    // 4 x 4 cells with two triangles each.
    ASSERT_EQ(mesh->triangleCount(), 32);
    // The corner order sets the side a triangle faces. In cell (0, 0) the edges from vertex 0 run
    // along +z and then +x, and their cross product points up. Reversing the order would turn the
    // ground over.
    const std::vector<int>& t = mesh->triangles();
    // Cell (0, 0): (v00, v01, v10) and (v01, v11, v10); then cell (0, 1).
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 12), (std::vector<int>{0, 1, 5, 1, 6, 5, 1, 2, 6, 2, 7, 6}));
    // The last cell, (3, 3).
    EXPECT_EQ(std::vector<int>(t.end() - 6, t.end()), (std::vector<int>{18, 19, 23, 19, 24, 23}));
}

TEST(TerrainGenerator, BadSizesAndSpacingsAreRefusedWithAReason)
{
    struct Case
    {
        Vector2 size;
        float distance;
        const char* message;
    };
    // The last row asks for about 1e7 vertices a side, or 1e14 in total, far more than a 32-bit
    // index can hold.
    const Case cases[] = {
        {{10, 10}, 0.0f, "TerrainGenerator: _VertexDistance must be above 0, got 0; the terrain is empty"},
        {{10, 10}, -1.0f, "TerrainGenerator: _VertexDistance must be above 0, got -1; the terrain is empty"},
        {{0, 10}, 1.0f, "TerrainGenerator: _Size must be above 0 on both axes, got (0, 10); the terrain is empty"},
        {{1e6f, 1e6f}, 0.1f,
         "TerrainGenerator: _Size (1e+06, 1e+06) at _VertexDistance 0.1 makes more than 4 million vertices; the terrain is empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        LogCapture log;
        const MeshPtr mesh = TerrainGenerator::Generate(c.size, c.distance, 1.0f);
        // The mesh exists even on failure, so callers have to look at the vertex count to notice a
        // refusal.
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->vertexCount(), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    }
}

TEST(TerrainGenerator, HeightMapSamplesTheNearestPixelWithTiesToEven)
{
    // 8 x 8 at 2: vertices at -4, -2, 0, 2, 4 on both axes, so u = (x + 4) / 8 is 0, .25, .5, .75, 1.
    // On a 5-pixel map these land on 0, 1.25, 2.5, 3.75 and 5: pixels 0, 1, 2 (the tie goes to even), 4,
    // and 4 again (5 is beyond the map, which clamps).
    Texture2D map(5, 5);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
        {
            // Each pixel gets a grey of its own, since 8 * y never exceeds 32 and so stays below
            // the step of 40 in x. Reading a neighbouring pixel would shift the height by at least
            // 8 / 255 * 10 = 0.31, and swapped axes would show too. The largest level, 192, fits
            // in a byte.
            const uint8_t level = static_cast<uint8_t>(40 * x + 8 * y);
            map.SetPixel(x, y, Color::FromBytes(level, level, level));
        }
    const MeshPtr mesh = TerrainGenerator::Generate({8.0f, 8.0f}, 2.0f, 10.0f, map);
    ASSERT_EQ(mesh->vertexCount(), 25);
    const int expectedPixel[5] = {0, 1, 2, 4, 4};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
        {
            const Vector3 v = mesh->vertices()[static_cast<size_t>(i * 5 + j)];
            const float grey = static_cast<float>(40 * expectedPixel[i] + 8 * expectedPixel[j]) / 255.0f;
            EXPECT_NEAR(v.y, grey * 10.0f, 1e-4f) << "vertex " << i << ", " << j;
        }
    // The highest vertex reads level 192, which is 192 / 255 * 10 = 7.5.
    EXPECT_GT(mesh->bounds().max().y, 6.0f) << "the bounds follow the heights";
}

TEST(TerrainGenerator, HeightMapReadsTheGreyLevel)
{
    // Pure red tells a weighted grey from a plain average: the weight of 0.299 gives a height of
    // 0.598, where an average would give 0.667.
    Texture2D map(2, 2, Color(1.0f, 0.0f, 0.0f));
    const MeshPtr mesh = TerrainGenerator::Generate({4.0f, 4.0f}, 2.0f, 2.0f, map);
    for (const Vector3& v : mesh->vertices())
        EXPECT_NEAR(v.y, 0.299f * 2.0f, 1e-5f);
}

TEST(TerrainGenerator, NoiseIsAHeightBetweenZeroAndMaxShiftedByTheSeed)
{
    const float maxHeight = 3.0f;
    const MeshPtr plain = TerrainGenerator::Generate({8.0f, 8.0f}, 1.0f, maxHeight, 0.37f, 0.0f);
    const MeshPtr seeded = TerrainGenerator::Generate({8.0f, 8.0f}, 1.0f, maxHeight, 0.37f, 2.0f);
    ASSERT_EQ(plain->vertexCount(), 81);
    // Both start at the opposite end of the range, so the first vertices pull them into place.
    float lowest = maxHeight, highest = 0.0f;
    for (const Vector3& v : plain->vertices())
    {
        lowest = std::min(lowest, v.y);
        highest = std::max(highest, v.y);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_LE(v.y, maxHeight);
    }
    EXPECT_GT(highest - lowest, 0.3f) << "the noise shapes the ground";
    // The seed moves the sampling point: seeded (x, z) reads what plain reads at (x + 2, z + 2).
    for (const Vector3& s : seeded->vertices())
        for (const Vector3& p : plain->vertices())
        {
            // Comparing floats exactly works because the coordinates are whole numbers from -4 to
            // 4. The two grids overlap in 7 x 7 = 49 vertices, and the others have no partner.
            if (p.x == s.x + 2.0f && p.z == s.z + 2.0f)
            {
                EXPECT_FLOAT_EQ(s.y, p.y);
            }
        }
    // Vertex 40 = 4 * 9 + 4 is the middle of the 9 x 9 grid, so it has neighbours on each side.
    EXPECT_NE(plain->normals()[40], Vector3::up()) << "normals follow the new shape";
    // The same arguments must give the same ground, with no state carried over between calls.
    const MeshPtr again = TerrainGenerator::Generate({8.0f, 8.0f}, 1.0f, maxHeight, 0.37f, 0.0f);
    EXPECT_EQ(again->vertices(), plain->vertices());
}
