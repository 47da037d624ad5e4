/*
 * Checks how a Slicer component cuts whole objects in a world, beyond the mesh geometry itself.
 * The tests build objects in the fixture's headless world, call Slice with a plane and a slice id,
 * and look at the SliceResult handed to the callback. A cut source lives on until its frame ends,
 * so the tests that ask whether it survived call driver.Step() before the last check.
 */
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/slicing/MeshSlicer.h"
#include "engine/slicing/Slicer.h"

#include <gtest/gtest.h>

namespace
{
struct SlicerFixture : ::testing::Test
{
    HeadlessDriver driver;
    MaterialPtr material = Material::Create("Toon", Color::white());

    // The mesh filter and the renderer go on as well because a cut needs both. The box is centred
    // on its object, so a size of 2 along x reaches from -1 to 1 in local space.
    Slicer& MakeBox(Vector3 _Size, Transform* _Parent = nullptr)
    {
        GameObject& go = driver.world().CreateGameObject("Block", _Parent);
        go.AddComponent<MeshFilter>().SetSharedMesh(Primitives::Box(_Size));
        go.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        return go.AddComponent<Slicer>();
    }

    // Takes each vertex to world space before growing the box, which stays exact when the object
    // is turned. Starting from the first vertex keeps the world origin out of the result, and
    // means the mesh must have at least one vertex.
    static Bounds WorldBounds(const MeshRenderer& _Renderer)
    {
        const Transform& t = _Renderer.transform();
        const std::vector<Vector3>& v = _Renderer.gameObject().GetComponent<MeshFilter>()->sharedMesh()->vertices();
        Bounds b = Bounds::FromMinMax(t.TransformPoint(v.front()), t.TransformPoint(v.front()));
        for (const Vector3& p : v)
            b.Encapsulate(t.TransformPoint(p));
        return b;
    }
};
} // namespace

// The cut happens in the world: the parts keep the moved, turned and scaled source's place, beside it
// under its parent, and the source goes at the end of the frame.
TEST_F(SlicerFixture, ACutReplacesTheObjectByTwoPartsInItsPlace)
{
    GameObject& parent = driver.world().CreateGameObject("Parent");
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    Slicer& slicer = MakeBox({2, 1, 2}, &parent.transform());
    // The box is 2 long in local x, doubled by the scale to 4 and turned onto world z. Centred at
    // z = 3 it reaches from 3 - 2 = 1 to 3 + 2 = 5, while x stays centred on the parent's 10.
    slicer.transform().SetLocalPosition({0.0f, 0.0f, 3.0f});
    slicer.transform().SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    slicer.transform().SetLocalScale({2.0f, 1.0f, 1.0f}); // along world z after the turn
    slicer.m_CapMaterial = Material::Create("Toon", Color::red());
    Ref<GameObject> source = &slicer.gameObject();

    const int id = Slicer::NewSliceId();
    EXPECT_NE(Slicer::NewSliceId(), id);
    SliceResult result;
    int calls = 0;
    slicer.Slice(Plane::FromNormalPoint(Vector3::forward(), {0.0f, 0.0f, 2.0f}), id, [&](const SliceResult& _R) {
        result = _R;
        ++calls;
    });
    // No frame has been stepped yet, so the callback must have run inside Slice, and once for the
    // whole cut.
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(result.sliceId, id);
    ASSERT_TRUE(result.isSliced);
    ASSERT_EQ(result.meshItems.size(), 1u);
    MeshRenderer* negative = result.meshItems[0].negative.get();
    MeshRenderer* positive = result.meshItems[0].positive.get();
    ASSERT_TRUE(negative && positive);
    // World z from 1 to 5 (4 long after the scale), cut at 2.
    const Bounds low = WorldBounds(*negative), high = WorldBounds(*positive);
    EXPECT_NEAR(low.min().z, 1.0f, 1e-4f);
    EXPECT_NEAR(low.max().z, 2.0f, 1e-4f);
    EXPECT_NEAR(high.min().z, 2.0f, 1e-4f);
    EXPECT_NEAR(high.max().z, 5.0f, 1e-4f);
    EXPECT_NEAR(high.center.x, 10.0f, 1e-4f);
    for (MeshRenderer* part : {negative, positive})
    {
        EXPECT_EQ(part->transform().parent(), &parent.transform());
        EXPECT_TRUE(part->gameObject().GetComponent<Slicer>());
        ASSERT_EQ(part->sharedMaterials().size(), 2u);
        // The source's Slicer can still be read here because its object is not destroyed before
        // the Step below.
        EXPECT_EQ(part->sharedMaterials()[1], slicer.m_CapMaterial);
    }
    EXPECT_TRUE(source);
    driver.Step();
    EXPECT_FALSE(source) << "the source is destroyed at the end of the frame";
}

TEST_F(SlicerFixture, APlaneThatMissesLeavesTheObjectAndAnswersNotSliced)
{
    Slicer& slicer = MakeBox({1, 1, 1});
    Ref<GameObject> source = &slicer.gameObject();
    SliceResult result;
    // Set to the wrong answer first: if the callback never ran, the check below would fail instead
    // of passing on a default value.
    result.isSliced = true;
    slicer.Slice(Plane::FromNormalPoint(Vector3::right(), {3, 0, 0}), 7, [&](const SliceResult& _R) { result = _R; });
    EXPECT_FALSE(result.isSliced);
    EXPECT_TRUE(result.meshItems.empty());
    // Destruction waits for the end of the frame, so without this step a source wrongly marked for
    // removal would still look alive.
    driver.Step();
    EXPECT_TRUE(source);
}

TEST_F(SlicerFixture, BadRequestsAreLoggedAndAnsweredNotSliced)
{
    struct Case
    {
        const char* name;
        bool withMesh;
        bool withTriangles;
        Vector3 normal;
        const char* error;
    };
    const Case cases[] = {
        {"no mesh", false, false, Vector3::right(), "the object needs a mesh filter with a mesh and a mesh renderer"},
        {"no triangles", true, false, Vector3::right(), "has no triangles"},
        {"no normal", true, true, Vector3::zero(), "the cutting plane has no normal"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of one error below belongs to this case alone.
        LogCapture log;
        GameObject& go = driver.world().CreateGameObject("Odd");
        if (c.withMesh)
        {
            go.AddComponent<MeshFilter>().SetSharedMesh(c.withTriangles ? Primitives::Box() : Mesh::Create("Hollow"));
            go.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        }
        Slicer& slicer = go.AddComponent<Slicer>();
        bool answered = false;
        // The plane is built straight from its two values, so the zero normal reaches Slice
        // unchanged. The flag turns true only if the callback runs and reports no cut.
        slicer.Slice(Plane{c.normal, 0.0f}, 1, [&](const SliceResult& _R) { answered = !_R.isSliced; });
        EXPECT_TRUE(answered);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        // The empty test comes first because back() must not be called on an empty list; a missing
        // error is already caught by the count above.
        EXPECT_TRUE(log.Entries().empty() || log.Entries().back().message.find(c.error) != std::string::npos)
            << log.Entries().back().message;
    }
}
