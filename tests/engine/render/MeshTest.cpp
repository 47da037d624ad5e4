/*
 * Checks mesh geometry, from generated primitives to baked blend shapes and world bounds, by
 * reading vertex and index arrays back. Three helpers judge a mesh: one looks for gaps and flipped
 * faces, one sums a signed volume, and one compares stored normals with the winding; the primitive
 * tests run their shapes through them. The Mesh tests then cover recalculation, version counting,
 * index checks and submesh layout, using LogCapture to see what was refused. The component tests
 * need a HeadlessDriver, whose world owns the objects they create.
 */
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace
{
using Key = std::tuple<int, int, int>;
// Rounds to a grid of 1e-4 so that positions can serve as exact map keys: 0.49999 and 0.50001 both
// become 5000. Corners duplicated to hold separate normals count as one point this way. Corners
// meant to be distinct must lie further apart than a grid cell.
Key Quantise(Vector3 _P)
{
    return {static_cast<int>(std::lround(_P.x * 1e4f)), static_cast<int>(std::lround(_P.y * 1e4f)),
            static_cast<int>(std::lround(_P.z * 1e4f))};
}

// Closed with consistent winding: every directed edge (vertices welded by position) appears once
// and its reverse appears once.
bool ClosedAndConsistent(const Mesh& _Mesh, std::string& _Why)
{
    std::map<std::pair<Key, Key>, int> edges;
    const auto& v = _Mesh.vertices();
    const auto& t = _Mesh.triangles();
    for (size_t i = 0; i < t.size(); i += 3)
        for (int k = 0; k < 3; ++k)
        {
            const Key a = Quantise(v[static_cast<size_t>(t[i + static_cast<size_t>(k)])]);
            const Key b = Quantise(v[static_cast<size_t>(t[i + static_cast<size_t>((k + 1) % 3)])]);
            // Triangle (0, 1, 2) adds the edges 0-1, 1-2 and 2-0. A neighbour wound the same way
            // crosses the shared edge backwards and adds 1-0, so a second 0-1 can only come from a
            // flipped neighbour or a surplus face.
            ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges)
    {
        const auto reverse = edges.find({edge.second, edge.first});
        // A missing reverse is an open border. An empty mesh has no edges and passes, so callers
        // check triangleCount() first.
        if (count != 1 || reverse == edges.end() || reverse->second != 1)
        {
            _Why = "edge used " + std::to_string(count) + " times, reverse " +
                   std::to_string(reverse == edges.end() ? 0 : reverse->second);
            return false;
        }
    }
    return true;
}

// Positive when the faces are wound clockwise seen from outside.
float SignedVolume(const Mesh& _Mesh)
{
    const auto& v = _Mesh.vertices();
    const auto& t = _Mesh.triangles();
    float volume = 0.0f;
    for (size_t i = 0; i < t.size(); i += 3)
    {
        const Vector3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])], c = v[static_cast<size_t>(t[i + 2])];
        // Each face forms a tetrahedron with the origin, and its signed volume is added. For a
        // closed surface the parts outside the solid cancel, so the origin may lie anywhere. The
        // corners (1,0,0), (0,1,0), (0,0,1) give a cross product of (1,1,1) and so 1/6.
        volume += Vector3::Dot(a, Vector3::Cross(b - a, c - a)) / 6.0f;
    }
    return volume;
}

// Stored normals point the way the faces do.
bool NormalsFollowFaces(const Mesh& _Mesh)
{
    const auto& v = _Mesh.vertices();
    const auto& n = _Mesh.normals();
    const auto& t = _Mesh.triangles();
    // Normals are indexed by vertex below, so a mesh without one for each vertex has to fail here.
    if (n.size() != v.size())
        return false;
    for (size_t i = 0; i < t.size(); i += 3)
    {
        const Vector3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])], c = v[static_cast<size_t>(t[i + 2])];
        const Vector3 face = Vector3::Cross(b - a, c - a).normalized();
        // 0.2 is the cosine of about 78 degrees. That leaves room for smooth normals, which lean
        // away from the flat faces of a coarse shape, while a reversed normal gives a negative
        // value.
        for (size_t k = 0; k < 3; ++k)
            if (Vector3::Dot(face, n[static_cast<size_t>(t[i + k])]) < 0.2f)
                return false;
    }
    return true;
}

// One primitive with the range its volume must fall in. The mesh comes from a function so that it
// is built inside the loop, where a failure is reported under the case's name.
struct ClosedCase
{
    const char* name;
    std::function<MeshPtr()> make;
    float minVolume;
    float maxVolume;
};

TEST(PrimitivesTest, ClosedShapesAreWatertightWoundOutwardsWithMatchingNormals)
{
    const float pi = Mathf::PI;
    // Flat facets cut inside a curve, so the round shapes use the ideal volume as their upper
    // limit. The capsule of radius 0.5 and height 2 is a cylinder of length 1 plus a sphere: pi *
    // 0.25 + pi / 6, about 1.31. The torus is 2 * pi² * 1 * 0.25², about 1.23. The hex prism has
    // flat sides and is exact up to rounding: 1.5 * sqrt(3) * 0.5, about 1.299.
    const ClosedCase cases[] = {
        {"box", [] { return Primitives::Box({1, 2, 3}); }, 5.999f, 6.001f},
        {"bevelled box", [] { return Primitives::Box({1, 1, 1}, 0.2f); }, 0.80f, 0.805f},
        {"icosphere 0", [] { return Primitives::Icosphere(1.0f, 0); }, 2.5f, 4.0f * pi / 3.0f},
        {"icosphere 2", [] { return Primitives::Icosphere(1.0f, 2); }, 4.0f, 4.0f * pi / 3.0f},
        {"hex prism", [] { return Primitives::Cylinder(1.0f, 0.5f, 6, true); }, 1.29f, 1.31f},
        {"tapered cylinder", [] { return Primitives::Cylinder(1.0f, 1.0f, 16, false, 0.5f); }, 1.6f, 1.9f},
        {"capsule", [] { return Primitives::Capsule(0.5f, 2.0f, 12, 3); }, 1.2f, pi * 0.25f * 1.0f + pi / 6.0f},
        {"sphere-like capsule", [] { return Primitives::Capsule(0.5f, 1.0f, 8, 2); }, 0.3f, pi / 6.0f},
        {"cone", [] { return Primitives::Cone(1.0f, 3.0f, 24); }, 3.0f, pi},
        {"torus", [] { return Primitives::Torus(1.0f, 0.25f, 24, 8); }, 1.0f, 2 * pi * pi * 0.0625f},
    };
    for (const ClosedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MeshPtr mesh = c.make();
        ASSERT_GT(mesh->triangleCount(), 0);
        std::string why;
        EXPECT_TRUE(ClosedAndConsistent(*mesh, why)) << why;
        const float volume = SignedVolume(*mesh);
        // A shape turned completely inside out still passes the edge check, but its volume is
        // negative and falls below the minimum.
        EXPECT_GE(volume, c.minVolume);
        EXPECT_LE(volume, c.maxVolume);
        EXPECT_TRUE(NormalsFollowFaces(*mesh));
    }
}

// An open sheet encloses no volume whose sign could tell its side. Instead the winding must agree
// with the normals, and the normals with the expected direction, which together fix the side the
// faces show.
TEST(PrimitivesTest, FlatShapesFaceTheirSide)
{
    const std::pair<MeshPtr, Vector3> cases[] = {
        {Primitives::Plane({4, 2}, 4, 2), Vector3::up()},
        {Primitives::Disc(1.0f, 12), Vector3::up()},
        {Primitives::Ring(0.5f, 1.0f, 12), Vector3::up()},
        {Primitives::Quad({2, 1}), Vector3::back()},
    };
    for (const auto& [mesh, facing] : cases)
    {
        SCOPED_TRACE(mesh->name());
        ASSERT_GT(mesh->triangleCount(), 0);
        EXPECT_TRUE(NormalsFollowFaces(*mesh));
        for (Vector3 n : mesh->normals())
            EXPECT_GT(Vector3::Dot(n, facing), 0.999f);
    }
    // The wave grid shares its vertices so that moving one moves every face around it.
    const MeshPtr grid = Primitives::Plane({4, 4}, 8, 8);
    // 8 by 8 cells share 9 * 9 = 81 vertices and make 2 * 64 = 128 triangles; with four vertices
    // to a cell there would be 256.
    EXPECT_EQ(grid->vertexCount(), 81);
    EXPECT_EQ(grid->triangleCount(), 128);
}

TEST(PrimitivesTest, HexPrismHasACornerOnPlusXAndSitsOnItsBase)
{
    const MeshPtr hex = Primitives::Cylinder(1.0f, 0.4f, 6, true);
    EXPECT_NEAR(hex->bounds().max().x, 1.0f, 1e-5f);
    EXPECT_NEAR(hex->bounds().min().y, 0.0f, 1e-5f);
    EXPECT_NEAR(hex->bounds().max().y, 0.4f, 1e-5f);
    // With corners every 60 degrees starting at +X, the largest z is sin 60° = sqrt(3) / 2. A
    // hexagon turned by 30 degrees would swap the x and z limits.
    EXPECT_NEAR(hex->bounds().max().z, std::sqrt(3.0f) * 0.5f, 1e-5f);
    // Side faces, top and bottom: 6 quads plus two fans of 6.
    EXPECT_EQ(hex->triangleCount(), 24);
}

TEST(MeshTest, BoundsAndNormals)
{
    Mesh mesh("tri");
    mesh.SetVertices({{0, 0, 0}, {0, 2, 0}, {3, 0, -1}});
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    mesh.RecalculateBounds();
    EXPECT_EQ(mesh.bounds().min(), Vector3(0, 0, -1));
    EXPECT_EQ(mesh.bounds().max(), Vector3(3, 2, 0));
    mesh.RecalculateNormals();
    // Vertex 0 is the origin, so the two edges equal the other two vertices. Their cross product
    // is (-2, 0, -6) before normalising.
    const Vector3 expected = Vector3::Cross({0, 2, 0}, {3, 0, -1}).normalized();
    for (Vector3 n : mesh.normals())
        EXPECT_EQ(n, expected);

    // Smooth normals of a shared vertex average its faces; Flatten gives each face its own.
    Mesh roof("roof");
    roof.SetVertices({{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}, {-1, 0, 1}, {1, 0, 1}});
    // Vertices 1 and 3 form the ridge, with two triangles on each slope. For vertex 1 the face
    // normals add up to (1, -1, 0) + 2 * (-1, -1, 0) = (-1, -3, 0), so the average leans towards
    // the slope with more faces there.
    ASSERT_TRUE(roof.SetTriangles({0, 1, 3, 0, 3, 4, 1, 2, 5, 1, 5, 3}));
    roof.RecalculateNormals();
    // Vertex 1 touches one face of the left slope and two of the right, all of the same area.
    EXPECT_EQ(roof.normals()[1], (Vector3(1, -1, 0) + Vector3(-1, -1, 0) * 2.0f).normalized());
    roof.Flatten();
    // Four triangles with three corners of their own make 12 vertices. The first face then keeps
    // its plain normal (1, -1, 0) / sqrt(2), hence the x of sqrt(0.5) below.
    EXPECT_EQ(roof.vertexCount(), 12);
    EXPECT_TRUE(NormalsFollowFaces(roof));
    EXPECT_NEAR(std::fabs(roof.normals()[0].x), std::sqrt(0.5f), 1e-5f);
}

TEST(MeshTest, EveryChangeBumpsTheVersionAndBadIndicesAreRefused)
{
    Mesh mesh("m");
    uint64_t version = mesh.version();
    // Compares with the version seen at the previous call and then remembers the current one, so
    // each check covers only what happened since the last check.
    const auto bumped = [&] {
        const bool changed = mesh.version() != version;
        version = mesh.version();
        return changed;
    };
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(bumped());
    mesh.SetTriangles({0, 2, 1});
    EXPECT_TRUE(bumped());
    mesh.SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    EXPECT_TRUE(bumped());
    mesh.SetUVs({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_TRUE(bumped());
    mesh.RecalculateNormals();
    EXPECT_TRUE(bumped());

    LogCapture log;
    // Index 3 is one past the last of three vertices, and two indices do not make a triangle. Both
    // lists must be refused before anything is stored, so the version and the old triangles stay
    // as they were.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_FALSE(bumped());
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh 'm': triangle index 3 at 2 is out of range (3 vertices)"));
}

// The index list is checked once for a vertex count; fewer vertices later must still be caught.
TEST(MeshTest, NormalsRefuseIndicesLeftOutOfRangeByFewerVertices)
{
    Mesh mesh("m");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    ASSERT_TRUE(mesh.SetTriangles({0, 2, 1, 1, 2, 3}));
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 4u);
    mesh.RecalculateNormals(); // unchanged topology: the same result
    EXPECT_EQ(mesh.normals()[3], (Vector3{0, 0, -1}));

    LogCapture log;
    // The triangle list outlives this call: position 5 still holds index 3, which now points past
    // the three vertices.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.RecalculateNormals();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh 'm': triangle index 3 at 5 is out of range (3 vertices)"));
    EXPECT_EQ(mesh.normals().size(), 4u) << "the refused call leaves the normals";
    // Flattening two triangles would give six vertices, so a count of 3 shows that it did not run.
    mesh.Flatten();
    EXPECT_EQ(mesh.vertexCount(), 3) << "nor does flattening run on a broken list";

    log.Clear();
    // With the fourth vertex back, the same list is valid again without another SetTriangles, so
    // an earlier refusal must not stick.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.RecalculateNormals();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    ASSERT_EQ(mesh.normals().size(), 4u);
}

TEST(MeshTest, SubMeshesKeepTheirOwnRanges)
{
    Mesh mesh("two");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.SetTriangles({0, 2, 1}, 0);
    mesh.SetTriangles({1, 2, 3}, 1);
    // Growing submesh 0 from three to six indices moves the start of submesh 1 from 3 to 6. Its
    // indices keep their values, as they refer to vertices and not to places in the list.
    mesh.SetTriangles({0, 2, 1, 0, 3, 1}, 0);
    ASSERT_EQ(mesh.subMeshCount(), 2);
    EXPECT_EQ(mesh.GetSubMesh(0).indexCount, 6);
    EXPECT_EQ(mesh.GetSubMesh(1).indexStart, 6);
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 2, 1, 0, 3, 1, 1, 2, 3}));
}

// Gives each test a triangle with two blend shapes and a renderer that uses it. Open raises vertex
// 2 by 2, and Wide moves vertices 0 and 1 apart by 1 each. The renderer pointer is borrowed from
// the driver's world and is valid only while the driver lives.
class BlendShapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mesh = Mesh::Create("face");
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 2, 1});
        mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        // A frame holds one offset for each vertex, reached in full at weight 100. The order of
        // these calls fixes the indices the tests rely on: Open is 0 and Wide is 1.
        ASSERT_TRUE(mesh->AddBlendShapeFrame("Open", {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}}));
        ASSERT_TRUE(mesh->AddBlendShapeFrame("Wide", {{-1, 0, 0}, {1, 0, 0}, {0, 0, 0}}));
        renderer = &driver.world().CreateGameObject("face").AddComponent<SkinnedMeshRenderer>();
        renderer->SetSharedMesh(mesh);
    }

    HeadlessDriver driver;
    MeshPtr mesh;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(BlendShapeTest, BakingAppliesTheWeights)
{
    EXPECT_EQ(mesh->GetBlendShapeIndex("Open"), 0);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Wide"), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Nope"), -1);
    const int open = mesh->GetBlendShapeIndex("Open");
    const struct
    {
        float weight;
        // Weights are percentages: the height is 1 + 2 * weight / 100, so a weight of 50 gives 2.
        float topY;
    } cases[] = {{0, 1}, {50, 2}, {100, 3}};
    for (const auto& c : cases)
    {
        renderer->SetBlendShapeWeight(open, c.weight);
        const MeshPtr& baked = renderer->BakedMesh();
        EXPECT_NEAR(baked->vertices()[2].y, c.topY, 1e-5f) << "weight " << c.weight;
        EXPECT_NEAR(baked->bounds().max().y, c.topY, 1e-5f);
    }
    // Open is still at 100 from the loop, so the shapes add up: vertex 1 moves to x = 1 + 0.5 * 1
    // = 1.5 while vertex 2 stays at y = 3.
    renderer->SetBlendShapeWeight(1, 50);
    EXPECT_EQ(renderer->BakedMesh()->vertices()[1], Vector3(1.5f, 0, 0));
    EXPECT_EQ(renderer->BakedMesh()->vertices()[2], Vector3(0, 3, 0));
    // The shared mesh is untouched.
    EXPECT_EQ(mesh->vertices()[2], Vector3(0, 1, 0));
}

TEST_F(BlendShapeTest, TheBakedMeshIsCachedUntilAWeightChanges)
{
    EXPECT_EQ(renderer->BakedMesh(), mesh); // no weights: nothing to bake
    renderer->SetBlendShapeWeight(0, 100);
    const Mesh* baked = renderer->BakedMesh().get();
    const uint64_t version = baked->version();
    EXPECT_EQ(renderer->BakedMesh()->version(), version);
    // Setting the weight it already has must not count as a change, or the mesh would be baked
    // again for nothing.
    renderer->SetBlendShapeWeight(0, 100);
    EXPECT_EQ(renderer->BakedMesh()->version(), version);
    renderer->SetBlendShapeWeight(0, 20);
    EXPECT_NE(renderer->BakedMesh()->version(), version);
    EXPECT_EQ(renderer->BakedMesh().get(), baked); // rebuilt in place
}

TEST_F(BlendShapeTest, BadFramesAndIndicesAreLoggedAndIgnored)
{
    LogCapture log;
    EXPECT_FALSE(mesh->AddBlendShapeFrame("Short", {{0, 0, 0}}));
    EXPECT_FALSE(mesh->AddBlendShapeFrame("Open", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(mesh->blendShapeCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh 'face': blend shape 'Short' has 1 vertex deltas for 3 vertices"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh 'face': blend shape 'Open' already exists"));
    renderer->SetBlendShapeWeight(5, 10);
    EXPECT_EQ(renderer->GetBlendShapeWeight(5), 0.0f);
    // Two errors come from the refused frames. The out-of-range weight adds one for the set and
    // the get together.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
}

TEST(MeshFilterTest, MeshGivesTheFilterItsOwnCopy)
{
    HeadlessDriver driver;
    const MeshPtr shared = Primitives::Box();
    MeshFilter& a = driver.world().CreateGameObject("a").AddComponent<MeshFilter>();
    MeshFilter& b = driver.world().CreateGameObject("b").AddComponent<MeshFilter>();
    a.SetSharedMesh(shared);
    b.SetSharedMesh(shared);
    const MeshPtr own = a.mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.mesh(), own); // made once
    // Emptying the copy would show up in the other filter if the two still shared their vertices.
    own->SetVertices({});
    EXPECT_GT(b.sharedMesh()->vertexCount(), 0);
    EXPECT_EQ(b.sharedMesh(), shared);
}

TEST(RendererBoundsTest, WorldBoundsFollowTheTransform)
{
    HeadlessDriver driver;
    GameObject& go = driver.world().CreateGameObject("box");
    go.AddComponent<MeshFilter>().SetSharedMesh(Primitives::Box({2, 2, 2}));
    MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
    go.transform().SetPosition({10, 0, 0});
    go.transform().SetLocalScale({1, 3, 1});
    go.transform().SetEulerAngles({0, 45, 0});
    // The box has half sizes 1, 3 and 1 after scaling. A turn of 45 degrees about y makes the x
    // extent cos 45° + sin 45° = sqrt(2) and leaves y at 3.
    const Bounds b = renderer.bounds();
    EXPECT_EQ(b.center, Vector3(10, 0, 0));
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(b.extents.y, 3.0f, 1e-4f);
}
} // namespace
