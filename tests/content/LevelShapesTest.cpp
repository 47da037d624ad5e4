#include "content/LevelShapes.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>

// The colliders and the navigation floor are the cells' boxes: they must tile the plane, every point
// in the box of exactly the cell CellAt names, and each piece's outline must hold its own centre region.
TEST(FloorLattice, TheCellBoxesTileThePlane)
{
    for (const TileShape shape : {TileShape::Hex, TileShape::Square})
    {
        SCOPED_TRACE(shape == TileShape::Hex ? "hex" : "square");
        const FloorLattice lattice(shape, 0.7f);
        const Vector2 half = lattice.BoxSize() * 0.5f;
        Random::InitState(5);
        for (int i = 0; i < 5000; ++i)
        {
            const Vector2 p{Random::Range(-30.0f, 30.0f), Random::Range(-30.0f, 30.0f)};
            const Vector2Int cell = lattice.CellAt(p);
            const Vector2 centre = lattice.CellCenter(cell);
            ASSERT_LE(std::fabs(p.x - centre.x), half.x + 1e-4f) << p.x << ", " << p.y;
            ASSERT_LE(std::fabs(p.y - centre.y), half.y + 1e-4f) << p.x << ", " << p.y;
            ASSERT_TRUE(lattice.CellAt(centre) == cell);
        }
    }
}

TEST(FloorLattice, HexOutlinesMeetTheirNeighboursWithoutOverlap)
{
    const FloorLattice lattice(TileShape::Hex, 0.6f);
    // The six neighbours of an even and of an odd column.
    for (const Vector2Int home : {Vector2Int{0, 0}, Vector2Int{1, 0}})
    {
        const Vector2 centre = lattice.CellCenter(home);
        int neighbours = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz)
            {
                const Vector2 other = lattice.CellCenter({home.x + dx, home.y + dz});
                const float d = Vector2::Distance(centre, other);
                if (d > 0.0f && d < 0.6f * 1.7320508f * 1.01f)
                    ++neighbours;
            }
        EXPECT_EQ(neighbours, 6);
    }
    // A point just inside the shared edge belongs to one outline, not both.
    const Vector2 a = lattice.CellCenter({0, 0}), b = lattice.CellCenter({0, 1});
    const Vector2 edge = (a + b) * 0.5f;
    EXPECT_TRUE(lattice.InOutline(edge - a + Vector2{0.0f, -0.01f}, 1.0f));
    EXPECT_FALSE(lattice.InOutline(edge - b + Vector2{0.0f, -0.01f}, 1.0f));
}

TEST(LevelShape, DistanceIsNegativeInsideEachPart)
{
    LevelShape shape;
    shape.AddRing({}, 4.0f, 8.0f);
    shape.AddStrip({0.0f, 0.0f}, {0.0f, -12.0f}, 1.0f);
    EXPECT_GT(shape.Distance({0.0f, 2.0f}), 0.0f) << "the ring's hole, beside the strip";
    EXPECT_LT(shape.Distance({0.0f, -2.0f}), 0.0f) << "on the strip";
    EXPECT_NEAR(shape.Distance({6.0f, 0.0f}), -2.0f, 1e-4f);
    EXPECT_NEAR(shape.Distance({0.0f, 9.0f}), 1.0f, 1e-4f);
    EXPECT_NEAR(shape.Distance({3.0f, -10.0f}), 2.0f, 1e-4f);
    Vector2 lo, hi;
    shape.Bounds(lo, hi);
    EXPECT_NEAR(lo.y, -13.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 8.0f, 1e-4f);
}
