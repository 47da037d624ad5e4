/*
 * Tests how MeshCreator joins the four-cornered faces below it into one mesh: welding of near
 * corners, the components it adds, the space the vertices are in, and what happens when a face or
 * value is unusable. The tests build a small tree of creator, faces and corner markers, then call
 * Generate themselves without stepping the driver. Results are read from the creator's mesh and
 * its filter, which must agree.
 */
#include "engine/core/Log.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Renderer.h"
#include "terrain/Face.h"
#include "terrain/MeshCreator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A creator with faces below it, each a child holding four corner children.
class MeshCreatorTest : public ::testing::Test
{
protected:
    MeshCreatorTest() : creator(driver.world().CreateGameObject("Creator").AddComponent<MeshCreator>()) {}

    // Needs at least four corners, in the order of m_Point1 to m_Point4. That order sets the
    // winding: clockwise seen from above makes the face look up.
    Face& AddFace(const std::string& _Name, const std::vector<Vector3>& _Corners)
    {
        GameObject& go = driver.world().CreateGameObject(_Name, &creator.transform());
        Face& face = go.AddComponent<Face>();
        // Pointers to the four fields let one loop fill them, corner i going to point i + 1.
        Ref<Transform>* fields[4] = {&face.m_Point1, &face.m_Point2, &face.m_Point3, &face.m_Point4};
        for (size_t i = 0; i < 4; ++i)
        {
            GameObject& corner = driver.world().CreateGameObject(_Name + "Corner" + std::to_string(i), &go.transform());
            // Corners are given in world space, so they do not shift with the creator's own
            // position.
            corner.transform().SetPosition(_Corners[i]);
            *fields[i] = &corner.transform();
        }
        return face;
    }

    // Two unit squares on the ground side by side along x; the second one's shared corners are _Gap off.
    void TwoSquares(float _Gap)
    {
        // B's first two corners match A's last two in reverse: B's 0 meets A's 3, and B's 1 meets
        // A's 2.
        AddFace("A", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
        AddFace("B", {{1 + _Gap, 0, 0}, {1 + _Gap, 0, 1}, {2, 0, 1}, {2, 0, 0}});
    }

    // Must stay declared before creator: members are initialised in declaration order, and creator
    // is made in this driver's world.
    HeadlessDriver driver;
    MeshCreator& creator;
};
} // namespace

TEST_F(MeshCreatorTest, CornersCloserThanTheToleranceBecomeOneVertex)
{
    creator.m_SnapTolerance = 0.05f;
    TwoSquares(0.01f);
    creator.Generate();
    ASSERT_NE(creator.mesh(), nullptr);
    const Mesh& mesh = *creator.mesh();
    // Eight corners less the two welded ones.
    EXPECT_EQ(mesh.vertexCount(), 6);
    // A's corners 0..3; B adopts A's 3 and 2, then adds its own two.
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 3, 0, 2, 3, 2, 4, 5, 3, 4}));
    // The welded corners sit where the earlier face has them.
    EXPECT_EQ(mesh.vertices()[3], (Vector3{1, 0, 0}));
    EXPECT_EQ(mesh.vertices()[2], (Vector3{1, 0, 1}));
    for (const Vector3& n : mesh.normals())
        EXPECT_EQ(n, Vector3::up()) << "clockwise corners face up";
}

TEST_F(MeshCreatorTest, CornersFartherThanTheToleranceStayApart)
{
    creator.m_SnapTolerance = 0.05f;
    // 0.1 is over the tolerance of 0.05, so both faces keep four vertices of their own.
    TwoSquares(0.1f);
    creator.Generate();
    ASSERT_NE(creator.mesh(), nullptr);
    EXPECT_EQ(creator.mesh()->vertexCount(), 8);
    EXPECT_EQ(creator.mesh()->triangleCount(), 4);
}

TEST_F(MeshCreatorTest, AddsWhatDrawsTheMeshAndServesItsFilter)
{
    // No tolerance is set here; with a gap of 0 the shared corners coincide.
    TwoSquares(0.0f);
    creator.Generate();
    const MeshFilter* filter = creator.GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh(), creator.mesh());
    MeshRenderer* renderer = creator.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->shader(), "Toon");

    // Again: the faces are read afresh, nothing piles up, and no second filter or renderer appears.
    creator.Generate();
    EXPECT_EQ(creator.mesh()->vertexCount(), 6);
    // The working list must start over as well; if it kept the first run's entries it would hold
    // more than 6.
    EXPECT_EQ(creator.genVertices().size(), 6u);
    std::vector<MeshFilter*> filters;
    creator.gameObject().GetComponents(filters);
    EXPECT_EQ(filters.size(), 1u);

    creator.Clear();
    EXPECT_EQ(creator.mesh(), nullptr);
    // Clear empties the filter but leaves the component in place, so the pointer fetched earlier
    // can still be used.
    EXPECT_EQ(filter->sharedMesh(), nullptr);
}

TEST_F(MeshCreatorTest, TheMeshCoversTheFacesWhereverTheCreatorStands)
{
    creator.transform().SetPosition({10, 2, -3});
    // The first corner lies exactly on the creator, which makes it the origin of the mesh.
    AddFace("A", {{10, 2, -3}, {10, 2, -2}, {11, 2, -2}, {11, 2, -3}});
    creator.Generate();
    ASSERT_NE(creator.mesh(), nullptr);
    // In the creator's own space, so that drawn at its place the mesh lies on the markers.
    EXPECT_EQ(creator.mesh()->vertices()[0], Vector3::zero());
    // (11, 2, -2) less the creator's (10, 2, -3).
    EXPECT_EQ(creator.mesh()->vertices()[2], (Vector3{1, 0, 1}));
    // The renderer's bounds are in world space, so they return to the marker's place.
    EXPECT_EQ(creator.GetComponent<MeshRenderer>()->bounds().min(), (Vector3{10, 2, -3}));
}

TEST_F(MeshCreatorTest, FacesThatCannotMakeAMeshAreLoggedAndTheOldMeshStays)
{
    LogCapture log;
    creator.Generate();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "MeshCreator 'Creator': no Face on the object or below it; the mesh is left as it was"));
    EXPECT_EQ(creator.mesh(), nullptr);

    TwoSquares(0.0f);
    creator.Generate();
    // Kept as a shared pointer, so the checks below compare against a mesh that is still alive.
    const MeshPtr good = creator.mesh();
    ASSERT_NE(good, nullptr);

    creator.m_SnapTolerance = -1.0f;
    creator.Generate();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MeshCreator 'Creator': m_SnapTolerance must be 0 or more, got -1; "
                                              "the mesh is left as it was"));
    EXPECT_EQ(creator.mesh(), good);

    // The tolerance has to be good again, or its error would come before the face is looked at.
    creator.m_SnapTolerance = 0.01f;
    Face& broken = AddFace("C", {{0, 0, 2}, {0, 0, 3}, {1, 0, 3}, {1, 0, 2}});
    // Destroys the marker at once, so the face's reference to it is already empty when Generate
    // runs. The face itself survives with three corners.
    driver.world().DestroyImmediate(&broken.m_Point3->gameObject());
    creator.Generate();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "MeshCreator 'Creator': Face 'C' has no m_Point3; the mesh is left as it was"));
    // A and B are still whole, but one broken face stops the entire rebuild: no partial mesh
    // replaces the old one, in the creator or in its filter.
    EXPECT_EQ(creator.mesh(), good);
    EXPECT_EQ(creator.GetComponent<MeshFilter>()->sharedMesh(), good);
}
