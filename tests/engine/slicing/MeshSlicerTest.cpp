#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/slicing/MeshSlicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A mesh moved by the centre its slicer gave it, so measures compare with the source in place.
MeshPtr Placed(const MeshHalf& _Half)
{
    MeshPtr mesh = _Half.mesh->Clone();
    std::vector<Vector3> vertices = mesh->vertices();
    for (Vector3& v : vertices)
        v += _Half.center;
    mesh->SetVertices(vertices);
    return mesh;
}

// A slab whose top is a grid: vertices lie exactly on some cutting planes.
MeshPtr GridSlab(Vector3 _Size, int _Cells, bool _SplitSides = true)
{
    MeshBuilder builder;
    const Vector3 h = _Size * 0.5f;
    const auto at = [&](int _I, int _J, float _Y) {
        return Vector3{-h.x + _Size.x * static_cast<float>(_I) / static_cast<float>(_Cells), _Y,
                       -h.z + _Size.z * static_cast<float>(_J) / static_cast<float>(_Cells)};
    };
    for (int i = 0; i < _Cells; ++i)
        for (int j = 0; j < _Cells; ++j)
        {
            // Top faces up, bottom faces down: corners clockwise seen from outside.
            builder.AddQuad(builder.AddVertex(at(i, j, h.y)), builder.AddVertex(at(i, j + 1, h.y)),
                            builder.AddVertex(at(i + 1, j + 1, h.y)), builder.AddVertex(at(i + 1, j, h.y)));
            builder.AddQuad(builder.AddVertex(at(i, j, -h.y)), builder.AddVertex(at(i + 1, j, -h.y)),
                            builder.AddVertex(at(i + 1, j + 1, -h.y)), builder.AddVertex(at(i, j + 1, -h.y)));
        }
    // The sides are split at the grid lines too, so every edge meets exactly one other.
    const int sideSplits = _SplitSides ? _Cells : 1;
    const int step = _Cells / sideSplits;
    for (int k = 0; k < _Cells; k += step)
    {
        const int e = k + step;
        const auto side = [&](Vector3 _A, Vector3 _B) {
            builder.AddQuad(builder.AddVertex({_A.x, -h.y, _A.z}), builder.AddVertex({_A.x, h.y, _A.z}),
                            builder.AddVertex({_B.x, h.y, _B.z}), builder.AddVertex({_B.x, -h.y, _B.z}));
        };
        side(at(k, 0, 0), at(e, 0, 0));
        side(at(_Cells, k, 0), at(_Cells, e, 0));
        side(at(e, _Cells, 0), at(k, _Cells, 0));
        side(at(0, e, 0), at(0, k, 0));
    }
    return builder.Build("GridSlab");
}
} // namespace

TEST(MeshSlicer, TheSourceShapesAreClosedAndLookOutwards)
{
    for (const MeshPtr& mesh : {Primitives::Box({2, 1, 3}), GridSlab({4, 1, 4}, 4), Primitives::Cylinder(2, 1, 16)})
    {
        SCOPED_TRACE(mesh->name());
        EXPECT_TRUE(IsClosedMesh(*mesh));
        EXPECT_TRUE(IsConvexMesh(*mesh));
        EXPECT_GT(MeshVolume(*mesh), 0.0f);
    }
    EXPECT_NEAR(MeshVolume(*Primitives::Box({2, 1, 3})), 6.0f, 1e-4f);
}

// Both parts closed and convex; together they hold the source's volume, and its surface plus the cut
// face twice.
TEST(MeshSlicer, APlaneCutKeepsVolumeAndAreaAndGivesTwoClosedConvexParts)
{
    struct Case
    {
        const char* name;
        MeshPtr mesh;
        Plane plane;
        float capArea; // the cross-section the cut opens
    };
    const Case cases[] = {
        {"box across x", Primitives::Box({2, 1, 3}), Plane::FromNormalPoint(Vector3::right(), {0.3f, 0, 0}), 3.0f},
        {"box across z", Primitives::Box({2, 1, 3}), Plane::FromNormalPoint(Vector3::forward(), {0, 0, -1.0f}), 2.0f},
        {"box on a slant", Primitives::Box({2, 2, 2}), Plane::FromNormalPoint({1, 0, 1}, {0, 0, 0}),
         2.0f * 2.0f * std::sqrt(2.0f)},
        {"grid slab on a grid line", GridSlab({4, 1, 4}, 4), Plane::FromNormalPoint(Vector3::right(), {1.0f, 0, 0}), 4.0f},
        {"grid slab between lines", GridSlab({4, 1, 4}, 4), Plane::FromNormalPoint(Vector3::forward(), {0, 0, 0.4f}), 4.0f},
        {"prism", Primitives::Cylinder(2.0f, 1.0f, 16), Plane::FromNormalPoint(Vector3::right(), {0.7f, 0, 0}), -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshHalves halves;
        ASSERT_EQ(SliceMesh(*c.mesh, c.plane, halves), SliceOutcome::Cut);
        const MeshPtr negative = Placed(halves.negative);
        const MeshPtr positive = Placed(halves.positive);
        for (const MeshPtr& part : {negative, positive})
        {
            EXPECT_TRUE(IsClosedMesh(*part));
            EXPECT_TRUE(IsConvexMesh(*part));
            EXPECT_GT(MeshVolume(*part), 0.0f);
        }
        EXPECT_NEAR(MeshVolume(*negative) + MeshVolume(*positive), MeshVolume(*c.mesh), 1e-3f);
        if (c.capArea > 0.0f)
        {
            EXPECT_NEAR(MeshArea(*negative) + MeshArea(*positive), MeshArea(*c.mesh) + 2.0f * c.capArea, 1e-3f);
        }
        for (const Vector3& v : negative->vertices())
            EXPECT_LE(c.plane.GetDistanceToPoint(v), 1e-4f);
        for (const Vector3& v : positive->vertices())
            EXPECT_GE(c.plane.GetDistanceToPoint(v), -1e-4f);
    }
}

TEST(MeshSlicer, EachPartSitsAtTheMiddleOfItsBounds)
{
    MeshHalves halves;
    ASSERT_EQ(SliceMesh(*Primitives::Box({4, 1, 2}), Plane::FromNormalPoint(Vector3::right(), {1.0f, 0, 0}), halves),
              SliceOutcome::Cut);
    EXPECT_NEAR(halves.negative.center.x, -0.5f, 1e-5f);
    EXPECT_NEAR(halves.positive.center.x, 1.5f, 1e-5f);
    for (const MeshHalf* half : {&halves.negative, &halves.positive})
    {
        EXPECT_NEAR(half->mesh->bounds().center.magnitude(), 0.0f, 1e-5f);
        EXPECT_NEAR(half->mesh->bounds().extents.y, 0.5f, 1e-5f);
    }
}

// A plane that misses, or only touches a face or a corner, cuts nothing; a mesh with nothing in it
// is answered as empty.
TEST(MeshSlicer, APlaneThatMissesOrTouchesCutsNothing)
{
    const MeshPtr box = Primitives::Box({2, 2, 2});
    struct Case
    {
        const char* name;
        Plane plane;
    };
    const Case cases[] = {
        {"beside", Plane::FromNormalPoint(Vector3::right(), {5, 0, 0})},
        {"on a face", Plane::FromNormalPoint(Vector3::right(), {1, 0, 0})},
        {"on a face, facing in", Plane::FromNormalPoint(Vector3::left(), {-1, 0, 0})},
        {"on a corner", Plane::FromNormalPoint({1, 1, 1}, {1, 1, 1})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MeshHalves halves;
        EXPECT_EQ(SliceMesh(*box, c.plane, halves), SliceOutcome::OneSide);
        EXPECT_FALSE(halves.negative.mesh);
    }
    MeshHalves halves;
    EXPECT_EQ(SliceMesh(Mesh("Nothing"), Plane::FromNormalPoint(Vector3::right(), {}), halves), SliceOutcome::Empty);
}

TEST(MeshSlicer, CapsJoinTheSubMeshAskedFor)
{
    MeshHalves halves;
    ASSERT_EQ(SliceMesh(*Primitives::Box({2, 1, 2}), Plane::FromNormalPoint(Vector3::right(), {}), halves, 1),
              SliceOutcome::Cut);
    ASSERT_EQ(halves.negative.mesh->subMeshCount(), 2);
    // The cut face of a 2 x 1 box across its middle covers 2 (in as many triangles as its outline
    // needs to meet the split faces around it without a crack).
    for (const MeshPtr& part : {halves.negative.mesh, halves.positive.mesh})
    {
        Mesh cap;
        cap.SetVertices(part->vertices());
        const SubMesh& sub = part->GetSubMesh(1);
        cap.SetTriangles(std::vector<int>(part->triangles().begin() + sub.indexStart,
                                          part->triangles().begin() + sub.indexStart + sub.indexCount));
        EXPECT_NEAR(MeshArea(cap), 2.0f, 1e-4f);
    }
    // Sub-mesh 0 holds the box's own faces: the cut ones clipped, none lost.
    EXPECT_GE(halves.negative.mesh->GetSubMesh(0).indexCount, 5 * 6);
    // The cut face of the negative part looks along the plane's normal.
    const std::vector<int>& t = halves.negative.mesh->triangles();
    const std::vector<Vector3>& v = halves.negative.mesh->vertices();
    const int first = halves.negative.mesh->GetSubMesh(1).indexStart;
    const Vector3 a = v[static_cast<size_t>(t[static_cast<size_t>(first)])];
    const Vector3 normal = Vector3::Cross(v[static_cast<size_t>(t[static_cast<size_t>(first + 1)])] - a,
                                          v[static_cast<size_t>(t[static_cast<size_t>(first + 2)])] - a);
    EXPECT_GT(normal.x, 0.0f);
}

// Sides in one piece along a subdivided top meet it in T-junctions: the cut face still closes.
TEST(MeshSlicer, FacesMeetingInTJunctionsStillGetAClosedCut)
{
    LogCapture log;
    const MeshPtr slab = GridSlab({4, 1, 4}, 4, false);
    MeshHalves halves;
    ASSERT_EQ(SliceMesh(*slab, Plane::FromNormalPoint(Vector3::right(), {1.0f, 0, 0}), halves), SliceOutcome::Cut);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_NEAR(MeshVolume(*Placed(halves.negative)) + MeshVolume(*Placed(halves.positive)), 16.0f, 1e-3f);
    EXPECT_NEAR(MeshArea(*halves.negative.mesh) + MeshArea(*halves.positive.mesh), MeshArea(*slab) + 8.0f, 1e-3f);
}

// An open sheet can still be cut, but no cap can close it: the cut says so and goes on.
TEST(MeshSlicer, AnOpenMeshIsCutWithoutCapsAndSaysSo)
{
    LogCapture log;
    MeshHalves halves;
    ASSERT_EQ(SliceMesh(*Primitives::Plane({4, 4}, 2, 2), Plane::FromNormalPoint(Vector3::right(), {0.5f, 0, 0}), halves),
              SliceOutcome::Cut);
    EXPECT_GT(log.Count(LogLevel::Warning, "Slicing mesh \"Plane\": it is not closed along the cut, the cut is left open there"), 0);
    EXPECT_NEAR(MeshArea(*halves.negative.mesh) + MeshArea(*halves.positive.mesh), 16.0f, 1e-3f);
}
