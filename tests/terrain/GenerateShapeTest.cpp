/*
 * Checks the plate mesh that GenerateShape builds from its public values: exact corners for a
 * square, closed and outward-facing surfaces for other side counts, refusal of bad values, and
 * rebuilding without heap allocations. The tests set fields and step the driver, and never call
 * the component's building code directly. The mesh is then read from the MeshFilter named by m_Mf.
 * For n sides it has 4n + 2 vertices: the top centre at 0, four per side from 4i + 1, and the
 * bottom centre last.
 */
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "terrain/GenerateShape.h"
#include "tests/support/HeapCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

namespace
{
class GenerateShapeTest : public ::testing::Test
{
protected:
    // Builds the object with its filter and shape but takes no step, so a test can still change
    // values before the first mesh exists. The filter is also kept in the fixture, because the
    // tests look for the result there.
    GenerateShape& Plate(int _Sides, float _Radius, float _BorderWidth, float _BorderHeight, float _Thickness)
    {
        GameObject& go = driver.world().CreateGameObject("Plate");
        filter = &go.AddComponent<MeshFilter>();
        GenerateShape& shape = go.AddComponent<GenerateShape>();
        shape.m_Mf = filter;
        shape.m_SideCount = _Sides;
        shape.m_Radius = _Radius;
        shape.m_BorderWidth = _BorderWidth;
        shape.m_BorderHeight = _BorderHeight;
        shape.m_Thickness = _Thickness;
        return shape;
    }

    HeadlessDriver driver;
    // Points into the driver's world, so it is valid only while the driver lives. Plate sets it,
    // and a second call would redirect it to the newer plate.
    MeshFilter* filter = nullptr;
};
} // namespace

TEST_F(GenerateShapeTest, SquarePlateHasItsRimsAndCentresWhereTheValuesPutThem)
{
    // Sides, radius, border width, border height, thickness. The inner rings thus lie at 2.0 - 0.5
    // = 1.5 from the axis and the outer ones at 2.0.
    Plate(4, 2.0f, 0.5f, 0.2f, 1.0f);
    driver.Step();
    ASSERT_NE(filter->sharedMesh(), nullptr);
    const Mesh& mesh = *filter->sharedMesh();
    // 4 x 4 + 2 = 18.
    ASSERT_EQ(mesh.vertexCount(), 18);
    // Per side: 1 on top, 6 for the bevel, the wall and the underside ring, 1 underneath.
    EXPECT_EQ(mesh.triangleCount(), 32);
    const auto& v = mesh.vertices();
    EXPECT_EQ(v[0], Vector3::zero());
    // The underside lies at -(thickness + border height) = -(1.0 + 0.2).
    EXPECT_EQ(v[17], (Vector3{0.0f, -1.2f, 0.0f})) << "the bottom centre";
    // Side 0 points along +z: inner top, outer top, outer bottom, inner bottom.
    EXPECT_EQ(v[1], (Vector3{0.0f, 0.0f, 1.5f}));
    // The bevel drops by half the border height, 0.2 / 2 = 0.1. The wall then goes down by the
    // thickness to -1.1, and the lower bevel takes the other half to -1.2.
    EXPECT_EQ(v[2], (Vector3{0.0f, -0.1f, 2.0f}));
    EXPECT_EQ(v[3], (Vector3{0.0f, -1.1f, 2.0f}));
    EXPECT_EQ(v[4], (Vector3{0.0f, -1.2f, 1.5f}));
    // Side 1 a quarter turn on, along +x.
    EXPECT_EQ(v[6], (Vector3{2.0f, -0.1f, 0.0f}));
    // The texture is laid flat from above: uv repeats x and z, unscaled, on the wall and underside
    // too.
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(mesh.uv()[i], (Vector2{v[i].x, v[i].z})) << "vertex " << i;
    EXPECT_EQ(mesh.normals()[0], Vector3::up()) << "the top faces up";
    EXPECT_EQ(mesh.normals()[17], Vector3::down()) << "the bottom faces down";
}

TEST(GenerateShape, PlatesOfAnySideCountAreClosedAndFitTheirRadius)
{
    struct Case
    {
        int sides;
        float radius;
    };
    // Odd counts matter here, since such plates are not symmetric front to back.
    const Case cases[] = {{3, 1.0f}, {4, 2.0f}, {6, 1.5f}, {12, 3.0f}, {7, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.sides << " sides");
        HeadlessDriver local;
        GameObject& go = local.world().CreateGameObject("Plate");
        MeshFilter& mf = go.AddComponent<MeshFilter>();
        GenerateShape& shape = go.AddComponent<GenerateShape>();
        shape.m_Mf = &mf;
        shape.m_SideCount = c.sides;
        shape.m_Radius = c.radius;
        // Scaled with the radius so that the border stays narrower than the plate in each row; a
        // fixed width could reach the radius of the smallest.
        shape.m_BorderWidth = 0.25f * c.radius;
        shape.m_BorderHeight = 0.1f;
        shape.m_Thickness = 0.3f;
        local.Step();
        ASSERT_NE(mf.sharedMesh(), nullptr);
        const Mesh& mesh = *mf.sharedMesh();
        EXPECT_EQ(mesh.vertexCount(), 4 * c.sides + 2);
        // Per side 1 on top, 6 around the rim and 1 underneath; 12 sides give 96.
        EXPECT_EQ(mesh.triangleCount(), 8 * c.sides);

        // The rim's corners bound the plate: side i at i x 360 / n degrees from +z towards +x.
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        for (int i = 0; i < c.sides; ++i)
        {
            const float theta = static_cast<float>(i) * 2.0f * 3.14159265f / static_cast<float>(c.sides);
            minX = std::min(minX, c.radius * std::sin(theta));
            maxX = std::max(maxX, c.radius * std::sin(theta));
            minZ = std::min(minZ, c.radius * std::cos(theta));
            maxZ = std::max(maxZ, c.radius * std::cos(theta));
        }
        const Bounds b = mesh.bounds();
        EXPECT_NEAR(b.min().x, minX, 1e-4f);
        EXPECT_NEAR(b.max().x, maxX, 1e-4f);
        EXPECT_NEAR(b.min().z, minZ, 1e-4f);
        EXPECT_NEAR(b.max().z, maxZ, 1e-4f);
        // Thickness 0.3 plus border height 0.1, measured down from the top at 0.
        EXPECT_NEAR(b.min().y, -0.4f, 1e-5f);
        EXPECT_NEAR(b.max().y, 0.0f, 1e-5f);

        // Closed and consistently wound: every edge is used once each way, the last side joining the first.
        std::map<std::pair<int, int>, int> edges;
        const auto& t = mesh.triangles();
        for (size_t i = 0; i < t.size(); i += 3)
            for (size_t k = 0; k < 3; ++k)
                ++edges[{t[i + k], t[i + (k + 1) % 3]}];
        for (const auto& [edge, uses] : edges)
        {
            EXPECT_EQ(uses, 1) << edge.first << "-" << edge.second;
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second << " is open";
        }
        // The outer wall faces out.
        for (int i = 0; i < c.sides; ++i)
        {
            // 4i + 3 is the side's outer bottom corner. Dropping its y leaves the horizontal
            // direction away from the axis. A positive dot product asks only that the normal leans
            // outward, so the normal may also tilt down.
            const Vector3 rim = mesh.vertices()[static_cast<size_t>(4 * i + 3)];
            const Vector3 out{rim.x, 0.0f, rim.z};
            EXPECT_GT(Vector3::Dot(mesh.normals()[static_cast<size_t>(4 * i + 3)], out), 0.0f) << "side " << i;
        }
    }
}

TEST_F(GenerateShapeTest, FollowsItsValuesEveryFrame)
{
    GenerateShape& shape = Plate(6, 1.0f, 0.1f, 0.1f, 0.2f);
    driver.Step();
    ASSERT_NE(filter->sharedMesh(), nullptr);
    // Side 0 points along +z, so the largest z equals the radius whatever the side count.
    EXPECT_NEAR(filter->sharedMesh()->bounds().max().z, 1.0f, 1e-5f);
    // Only the fields change; the next step must notice them without being told.
    shape.m_Radius = 3.0f;
    shape.m_SideCount = 3;
    driver.Step();
    // 4 x 3 + 2 = 14 vertices and 8 x 3 = 24 triangles.
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 14);
    EXPECT_EQ(filter->sharedMesh()->triangleCount(), 24);
    EXPECT_NEAR(filter->sharedMesh()->bounds().max().z, 3.0f, 1e-5f);
}

TEST(GenerateShape, ValuesThatMakeNoPlateAreLoggedOnceAndKeepTheLastMesh)
{
    struct Case
    {
        int sides;
        float radius, borderWidth, borderHeight, thickness;
        const char* message;
    };
    // Each row spoils one value and leaves the others good, so the message can name only that one.
    // A border as wide as the radius is refused, since the limit itself is excluded. The NAN row
    // guards the form of the check: comparisons with NaN are false, so a test for "0 or less"
    // would let it through.
    const Case cases[] = {
        {0, 1, 0.1f, 0.1f, 0.2f, "m_SideCount must be from 3 to 10000, got 0"},
        {-4, 1, 0.1f, 0.1f, 0.2f, "m_SideCount must be from 3 to 10000, got -4"},
        {2, 1, 0.1f, 0.1f, 0.2f, "m_SideCount must be from 3 to 10000, got 2"},
        {20000, 1, 0.1f, 0.1f, 0.2f, "m_SideCount must be from 3 to 10000, got 20000"},
        {6, 0, 0.1f, 0.1f, 0.2f, "m_Radius must be above 0, got 0"},
        {6, -2, 0.1f, 0.1f, 0.2f, "m_Radius must be above 0, got -2"},
        {6, NAN, 0.1f, 0.1f, 0.2f, "m_Radius must be above 0, got nan"},
        {6, 1, -0.1f, 0.1f, 0.2f, "m_BorderWidth must be from 0 to below m_Radius (1), got -0.1"},
        {6, 1, 1.0f, 0.1f, 0.2f, "m_BorderWidth must be from 0 to below m_Radius (1), got 1"},
        {6, 1, 0.1f, -0.5f, 0.2f, "m_BorderHeight must be 0 or more, got -0.5"},
        {6, 1, 0.1f, 0.1f, 0.0f, "m_Thickness must be above 0, got 0"},
        {6, 1, 0.1f, 0.1f, -1.0f, "m_Thickness must be above 0, got -1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        HeadlessDriver local;
        GameObject& go = local.world().CreateGameObject("Plate");
        MeshFilter& mf = go.AddComponent<MeshFilter>();
        GenerateShape& shape = go.AddComponent<GenerateShape>();
        shape.m_Mf = &mf;
        local.Step(); // a good plate first, from the default values
        // Holding the pointer keeps the first mesh alive, so the later comparison cannot match a
        // new mesh at a reused address.
        const MeshPtr before = mf.sharedMesh();
        ASSERT_NE(before, nullptr);
        const int verticesBefore = before->vertexCount();
        shape.m_SideCount = c.sides;
        shape.m_Radius = c.radius;
        shape.m_BorderWidth = c.borderWidth;
        shape.m_BorderHeight = c.borderHeight;
        shape.m_Thickness = c.thickness;
        // Capturing starts after the good step, so just the bad values are on record.
        LogCapture log;
        // The values stay bad for three frames, yet one line is expected.
        local.Step(3);
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("GenerateShape 'Plate': ") + c.message +
                                                 "; the mesh is left as it was"),
                  1);
        EXPECT_EQ(mf.sharedMesh(), before);
        // The same pointer is not proof enough, because the mesh is rebuilt in place: a half-done
        // rebuild would keep the pointer but change the count.
        EXPECT_EQ(mf.sharedMesh()->vertexCount(), verticesBefore) << "the last good plate stays whole";
    }
}

TEST_F(GenerateShapeTest, AMissingMeshFilterIsLoggedAndAFixedOneIsServed)
{
    GenerateShape& shape = Plate(5, 1.0f, 0.1f, 0.1f, 0.2f);
    // Cleared before the first step, so no mesh has been made yet; the fixture's own pointer still
    // reaches the filter.
    shape.m_Mf = nullptr;
    LogCapture log;
    driver.Step(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "GenerateShape 'Plate': m_Mf is empty; the mesh is left as it was"), 1);
    EXPECT_EQ(filter->sharedMesh(), nullptr);
    shape.m_Mf = filter;
    // The earlier error must not switch the component off: once the field is set, a single step
    // builds the plate, with 4 x 5 + 2 = 22 vertices.
    driver.Step();
    ASSERT_NE(filter->sharedMesh(), nullptr);
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 22);
}

TEST_F(GenerateShapeTest, RebuildingThePlateEveryFrameAllocatesNothingOnceSized)
{
    GenerateShape& shape = Plate(24, 1.0f, 0.1f, 0.1f, 0.2f);
    // Warm-up steps, in which the buffers grow to 4 x 24 + 2 = 98 vertices.
    driver.Step(2);
    const MeshPtr mesh = filter->sharedMesh();
    shape.m_SideCount = 12; // fewer sides fit in what the bigger plate sized
    // Opened last, after the pointer copy and the field change. The count covers the whole
    // program, so anything the driver allocates in the 30 steps would fail the test too.
    const AllocationScope allocations;
    driver.Step(30);
    EXPECT_EQ(allocations.count(), 0);
    EXPECT_EQ(filter->sharedMesh(), mesh) << "one mesh, rebuilt in place";
    // 4 x 12 + 2 = 50 shows that the smaller plate really was built and the steps were not idle.
    EXPECT_EQ(mesh->vertexCount(), 50);
}
