/*
 * Checks the flat sector mesh that an FOV shows on a child object: its structure, its geometry,
 * the game phases in which it is visible, how it follows its owner, and the warning for a missing
 * material. The mesh has 20 segments of four vertices that share none with their neighbours. Tests
 * that measure the geometry first switch to the GAME phase and step the driver once.
 */
#include "ServiceFixture.h"

#include "engine/core/Mathf.h"
#include "engine/render/Renderer.h"
#include "map/FOV.h"

#include <cmath>
#include <vector>

namespace
{
// Zero degrees is +z and positive angles turn towards +x: 90 gives (1, 0, 0).
Vector3 Direction(float _Degrees)
{
    const float r = _Degrees * Mathf::Deg2Rad;
    return {std::sin(r), 0.0f, std::cos(r)};
}

void ExpectNear(Vector3 _Actual, Vector3 _Expected)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, 1e-4f);
    EXPECT_NEAR(_Actual.y, _Expected.y, 1e-4f);
    EXPECT_NEAR(_Actual.z, _Expected.z, 1e-4f);
}

// Supplies a material, which the child's renderer is expected to share; tests that do not care
// about one configure the FOV themselves.
FOV& MakeFOV(ServiceFixture& _Fixture, float _Angle = 40.0f)
{
    return _Fixture.CreateConfigured<FOV>("Watcher", [&](FOV& _F) {
        _F.m_Angle = _Angle;
        _F.m_Material = Material::Create("Unlit");
    });
}
} // namespace

TEST_F(ServiceFixture, FOVBuildsAnUnshadedChildSector)
{
    FOV& fov = MakeFOV(*this);
    GameObject* child = fov.sectorObject();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name(), "FOV");
    EXPECT_EQ(child->transform().parent(), &fov.transform());
    const MeshFilter* filter = child->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->sharedMesh(), fov.mesh());
    MeshRenderer* renderer = child->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->shadowCastingMode(), ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows());
    EXPECT_EQ(renderer->sharedMaterial(), fov.m_Material);

    const Mesh& mesh = *fov.mesh();
    // 20 segments of four vertices give 80, and two triangles for each segment give 20 * 6 = 120
    // indices.
    EXPECT_EQ(mesh.vertexCount(), 80);
    EXPECT_EQ(mesh.triangles().size(), 120u);
    ASSERT_EQ(mesh.normals().size(), 80u);
    for (Vector3 n : mesh.normals())
        ExpectNear(n, Vector3::up());
}

TEST_F(ServiceFixture, FOVShowsItsSectorOnlyWhilePlaying)
{
    FOV& fov = MakeFOV(*this);
    GameObject& sector = *fov.sectorObject();
    struct Step
    {
        GamePhase phase;
        bool shown;
    };
    // PENDING_FAILURE still counts as playing. GAME comes a second time after PRE_VICTORY to show
    // that a hidden sector can reappear.
    const std::vector<Step> steps = {
        {GamePhase::MAIN_MENU, false},  {GamePhase::GAME, true},         {GamePhase::PENDING_FAILURE, true},
        {GamePhase::PRE_VICTORY, false}, {GamePhase::GAME, true},        {GamePhase::VICTORY, false},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(GamePhaseName(s.phase));
        Change(s.phase);
        EXPECT_EQ(sector.activeSelf(), s.shown);
    }
}

TEST_F(ServiceFixture, FOVCreatedMidMatchStartsShown)
{
    // The phase changes before the FOV exists, so its visibility has to come from the current
    // phase and not from a change it could have heard.
    Change(GamePhase::GAME);
    FOV& fov = MakeFOV(*this);
    ASSERT_NE(fov.sectorObject(), nullptr);
    EXPECT_TRUE(fov.sectorObject()->activeSelf());
    driver.Step();
    EXPECT_GT(fov.mesh()->bounds().size().z, 0.0f);
}

TEST_F(ServiceFixture, FOVSectorSpansTheAngleInTwentySegments)
{
    struct Case
    {
        float angle;
        float minDist;
        float maxDist;
    };
    for (const Case& c : {Case{40.0f, 5.0f, 15.0f}, Case{90.0f, 1.0f, 4.0f}})
    {
        SCOPED_TRACE(c.angle);
        FOV& fov = CreateConfigured<FOV>("Watcher", [&](FOV& _F) {
            _F.m_Angle = c.angle;
            _F.m_MinDist = c.minDist;
            _F.m_MaxDist = c.maxDist;
        });
        Change(GamePhase::GAME);
        driver.Step();

        const Mesh& mesh = *fov.mesh();
        // 2 degrees for the 40 degree case and 4.5 for the 90 degree one.
        const float step = c.angle / 20.0f;
        for (int k = 0; k < 20; ++k)
        {
            SCOPED_TRACE(k);
            // With 40 degrees, segment 0 starts at -20 and segment 19 at 18, ending at 20.
            const float a = -c.angle / 2.0f + step * static_cast<float>(k);
            // The corners go around the segment: near and far on the starting edge, then far and
            // near on the ending edge. The index order below depends on this.
            ExpectNear(mesh.vertices()[4 * k], Direction(a) * c.minDist);
            ExpectNear(mesh.vertices()[4 * k + 1], Direction(a) * c.maxDist);
            ExpectNear(mesh.vertices()[4 * k + 2], Direction(a + step) * c.maxDist);
            ExpectNear(mesh.vertices()[4 * k + 3], Direction(a + step) * c.minDist);
            const std::vector<int> indices(mesh.triangles().begin() + 6 * k, mesh.triangles().begin() + 6 * k + 6);
            // Two triangles split the quad along its 0-2 diagonal; segment 1 uses 4, 5, 6 and 6,
            // 7, 4.
            EXPECT_EQ(indices, (std::vector<int>{4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 2, 4 * k + 3, 4 * k}));
            for (int v = 4 * k; v < 4 * k + 4; ++v)
            {
                // Texture coordinates are the vertex's own x and z, so a texture keeps its scale
                // when the angle or the distances change.
                EXPECT_FLOAT_EQ(mesh.uv()[v].x, mesh.vertices()[v].x);
                EXPECT_FLOAT_EQ(mesh.uv()[v].y, mesh.vertices()[v].z);
            }
        }
        // The last edge closes the sector at +angle/2.
        ExpectNear(mesh.vertices()[78], Direction(c.angle / 2.0f) * c.maxDist);
        // The widest points are the far corners at half the angle: 15 * sin(20) is about 5.13. The
        // depth reaches the full maxDist because an even number of segments puts an edge at 0
        // degrees.
        const float halfWidth = c.maxDist * std::sin(c.angle / 2.0f * Mathf::Deg2Rad);
        EXPECT_NEAR(mesh.bounds().max().x, halfWidth, 1e-3f);
        EXPECT_NEAR(mesh.bounds().min().x, -halfWidth, 1e-3f);
        EXPECT_NEAR(mesh.bounds().max().z, c.maxDist, 1e-3f);
        // Leaves GAME and removes this FOV, so the next case enters the phase anew with only its
        // own sector.
        Change(GamePhase::PRE_VICTORY);
        DestroyImmediate(&fov.gameObject());
    }
}

TEST_F(ServiceFixture, FOVSectorSitsOnItsOwnerWhereverItStands)
{
    GameObject& owner = world().CreateGameObject("Watcher");
    owner.transform().SetPosition({4, 0, -3});
    owner.transform().SetEulerAngles({0, 90, 0});
    FOV& fov = AddConfigured<FOV>(owner, [](FOV&) {});
    const Transform& sector = fov.sectorObject()->transform();
    ExpectNear(sector.position(), {4, 0, -3});
    ExpectNear(sector.forward(), owner.transform().forward());

    // No frame is stepped after the move: the sector follows at once through its parent transform.
    owner.transform().SetPosition({-2, 1, 7});
    ExpectNear(sector.position(), {-2, 1, 7});
}

TEST_F(ServiceFixture, FOVWithoutMaterialSaysSo)
{
    LogCapture log;
    // The empty callback leaves m_Material unset, and the warning must name the object that
    // carries the FOV.
    CreateConfigured<FOV>("Bare", [](FOV&) {});
    EXPECT_TRUE(Logged(log, LogLevel::Warning, "FOV on \"Bare\": no m_Material"));
}
