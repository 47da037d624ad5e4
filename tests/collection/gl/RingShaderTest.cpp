/*
 * Draws a flat square with the Ring material in an OpenGL window and reads pixels back to see
 * which part of the ring appears for a given _Angle. SetUp builds the camera, material and mesh;
 * the test then sets an angle or swaps the material, renders one picture and samples it through
 * Shown. Shown projects world offsets with the same camera that drew the picture, so the samples
 * follow any change to the camera. Log entries gathered along the way are checked in TearDown,
 * once the scene is closed.
 */
#include "tests/engine/render/gl/WindowScene.h"

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float c_Pi = 3.1415927f;
// Width and height are equal, so one factor turns both viewport coordinates into pixels.
constexpr int c_Size = 96;

// A white ring material on a flat square under a camera looking straight down on it.
class RingShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Open(c_Size, c_Size)) << "no window or OpenGL 3.3 context";
        GameObject& shot = m_Scene.world->CreateGameObject("Shot");
        shot.transform().SetPosition({10.0f, 5.0f, 0.0f});
        // Pitched by 90 degrees, the camera looks down the y axis from 5 units above c_Center.
        shot.transform().SetRotation(Quaternion::Euler({90.0f, 0.0f, 0.0f}));
        m_Camera = &shot.AddComponent<Camera>();
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(3.0f);
        m_Camera->SetClearFlags(CameraClearFlags::SolidColor);
        m_Camera->SetBackgroundColor(Color::black());
        m_Camera->SetEnabled(false);
        m_Material = Material::Create("Ring", Color::white());
        // _Source, the mesh and the sample offsets all use c_Center; moving one alone would put
        // the samples off the ring.
        m_Material->SetVector("_Source", {c_Center.x, c_Center.y, c_Center.z, 0.0f});
        m_Renderer = m_Scene.AddMesh("Ring", Primitives::Box({5.0f, 0.01f, 5.0f}), m_Material, c_Center)
                         .GetComponent<MeshRenderer>();
    }
    void TearDown() override
    {
        m_Scene.Close();
        // Read after Close, so messages logged while closing count too.
        for (const LogEntry& e : m_Log.Entries())
        {
            EXPECT_EQ(e.message.find("OpenGL error"), std::string::npos) << e.message;
            EXPECT_EQ(e.message.find("Ring"), std::string::npos) << e.message;
        }
    }
    // Whether the ring is drawn at this offset from its centre.
    bool Shown(const Texture2D& _Picture, Vector3 _Offset) const
    {
        const Vector3 v = m_Camera->WorldToViewportPoint(c_Center + _Offset);
        // A viewport coordinate of 0.5 lands on pixel 48 of 96. The ring is white on black, so the
        // red channel alone tells whether it was drawn.
        const Color c = _Picture.GetPixel(static_cast<int>(v.x * c_Size), static_cast<int>(v.y * c_Size));
        return c.r > 0.5f;
    }

    static constexpr Vector3 c_Center{10.0f, 0.0f, 0.0f};
    // Declared before m_Scene, so it is constructed first and destroyed last.
    LogCapture m_Log;
    WindowScene m_Scene;
    Camera* m_Camera = nullptr;
    MaterialPtr m_Material;
    MeshRenderer* m_Renderer = nullptr;
};
} // namespace

TEST_F(RingShaderTest, TheArcDrawnGrowsClockwiseFromForwardWithTheAngle)
{
    struct Case
    {
        const char* name;
        bool hasAngle;
        float angle;
        std::vector<bool> shown; // right, back-right, back-left, left of the centre
    };
    // Clockwise from forward (+z), the samples lie at about 79, 162, 198 and 281 degrees. Half a
    // turn, 180, therefore falls between the second and the third, with 18 degrees to spare on
    // either side.
    const std::vector<Vector3> offsets = {{1.5f, 0, 0.3f}, {0.5f, 0, -1.5f}, {-0.5f, 0, -1.5f}, {-1.5f, 0, 0.3f}};
    const std::vector<Case> cases = {
        {"nothing at zero", true, 0.0f, {false, false, false, false}},
        {"the right half at half a turn", true, c_Pi, {true, true, false, false}},
        {"all of it at a full turn", true, 2.0f * c_Pi, {true, true, true, true}},
        {"all of it without an angle", false, 0.0f, {true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        // m_Material keeps the angle set by earlier rows, so the last row can't use it: it would
        // still hold 2 * pi.
        MaterialPtr material = m_Material;
        if (c.hasAngle)
            m_Material->SetFloat("_Angle", c.angle);
        else
        {
            // The ring's background: the same shader with no angle of its own.
            material = Material::Create("Ring", Color::white());
            material->SetVector("_Source", {c_Center.x, c_Center.y, c_Center.z, 0.0f});
        }
        m_Renderer->SetSharedMaterial(material);
        Texture2D picture(1, 1);
        ASSERT_TRUE(m_Camera->RenderOnce(c_Size, c_Size, picture));
        for (size_t i = 0; i < offsets.size(); ++i)
            EXPECT_EQ(Shown(picture, offsets[i]), c.shown[i]) << c.name << ", sample " << i;
    }
}
