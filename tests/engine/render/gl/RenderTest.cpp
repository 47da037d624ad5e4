/*
 * Renders a small scene in a real window and judges the result by reading pixels back. Most tests
 * change the scene, call Render, project a world point with the fixture's Screen method and
 * compare the colour found there, with margins that allow for shading and rounding. Where the
 * picture alone cannot show how it was made, as with batching and uploads, they read the
 * renderer's stats after the frame. The log is captured from before the window opens until after
 * it closes, and an OpenGL error in it fails the test.
 */
#include "tests/engine/render/gl/WindowScene.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/overlay/GUI.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/UIDrawList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace
{
// Rounds down to the pixel that contains the point: x = 270.7 lies in column 270. Screen points
// and GetPixel both count rows from the bottom, so y needs no flip.
Color PixelAt(const Texture2D& _Frame, Vector3 _Screen)
{
    return _Frame.GetPixel(static_cast<int>(std::floor(_Screen.x)), static_cast<int>(std::floor(_Screen.y)));
}

// The weights add up to 1, so white gives 1 and the thresholds in the tests read as fractions of
// full brightness.
float Luminance(const Color& _C) { return 0.3f * _C.r + 0.59f * _C.g + 0.11f * _C.b; }

::testing::AssertionResult Near(const Color& _Actual, const Color& _Expected, float _Tolerance)
{
    // Alpha is left out, so callers that care about transparency check it themselves.
    if (std::fabs(_Actual.r - _Expected.r) <= _Tolerance && std::fabs(_Actual.g - _Expected.g) <= _Tolerance &&
        std::fabs(_Actual.b - _Expected.b) <= _Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << _Actual.ToHex() << " is not within " << _Tolerance << " of "
                                         << _Expected.ToHex();
}

// Colours of the frame, quantised to 8 levels a channel, that cover at least 1% of it.
int ProminentColors(const Texture2D& _Frame)
{
    // One counter for each of the 8 * 8 * 8 = 512 quantised colours.
    std::vector<int> counts(512, 0);
    for (int y = 0; y < _Frame.height(); ++y)
        for (int x = 0; x < _Frame.width(); ++x)
        {
            const Color c = _Frame.GetPixel(x, y);
            // Packs the three levels into one index. A channel of exactly 1.0 would give level 8,
            // so it is held at 7: (1.0, 0.5, 0.0) becomes 7 * 64 + 4 * 8 + 0 = 480.
            const int key = std::min(static_cast<int>(c.r * 8), 7) * 64 + std::min(static_cast<int>(c.g * 8), 7) * 8 +
                            std::min(static_cast<int>(c.b * 8), 7);
            ++counts[static_cast<size_t>(key)];
        }
    // For a 540 by 960 frame this is 5184 pixels.
    const int threshold = _Frame.width() * _Frame.height() / 100;
    return static_cast<int>(std::count_if(counts.begin(), counts.end(), [&](int _N) { return _N >= threshold; }));
}

// Appends one quad as four vertices, six indices and a batch of its own. Joining batches into
// fewer draw calls is left to the renderer, which is what the batching test measures. A null
// texture means plain colour and a null clip means no clipping.
void AddQuad(UIDrawList& _List, Rect _Rect, Color _Color, const Texture2D* _Texture, const Rect* _Clip)
{
    // Indices refer to the whole vertex list, so they are shifted by what is already there: the
    // second quad uses 4, 5, 6, 4, 6, 7.
    const uint32_t base = static_cast<uint32_t>(_List.vertices.size());
    _List.vertices.push_back({{_Rect.xMin(), _Rect.yMin()}, {0, 0}, _Color});
    _List.vertices.push_back({{_Rect.xMax(), _Rect.yMin()}, {1, 0}, _Color});
    _List.vertices.push_back({{_Rect.xMax(), _Rect.yMax()}, {1, 1}, _Color});
    _List.vertices.push_back({{_Rect.xMin(), _Rect.yMax()}, {0, 1}, _Color});
    // Taken before the indices are added, so the batch starts at its own first index.
    const uint32_t first = static_cast<uint32_t>(_List.indices.size());
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        _List.indices.push_back(base + i);
    UIDrawBatch batch;
    batch.texture = _Texture;
    batch.firstIndex = first;
    batch.indexCount = 6;
    if (_Clip)
    {
        batch.clipped = true;
        batch.clipRect = *_Clip;
    }
    _List.batches.push_back(batch);
}

class GuiBox : public Behaviour
{
protected:
    // Covers x 300 to 420 and y 100 to 160 from the top, which puts its centre at (360, 130).
    void OnGUI() override { GUI::Box(Rect{300.0f, 100.0f, 120.0f, 60.0f}, "", GUIStyle{}); }
};

class YellowBand : public Behaviour
{
protected:
    // A band of lines thick enough that a pixel's rounding cannot miss it.
    void OnDrawGizmos() override
    {
        Gizmos::color = Color{1.0f, 1.0f, 0.0f, 1.0f};
        for (int k = -8; k <= 8; ++k)
            Gizmos::DrawLine({-3.0f, 2.0f + k * 0.01f, 0.0f}, {3.0f, 2.0f + k * 0.01f, 0.0f});
    }
};

class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Scene.Open()) << "no window or OpenGL 3.3 context";
        m_Scene.BuildTinyScene();
    }
    void TearDown() override
    {
        // The switch is static, so a test that turned it on would otherwise leave gizmos showing
        // in the tests after it.
        DebugSwitches::colliders = false;
        m_Scene.Close();
        // Whatever a test looks at, the frames it drew must not have tripped OpenGL.
        for (const LogEntry& e : m_Log.Entries())
            EXPECT_EQ(e.message.find("OpenGL error"), std::string::npos) << e.message;
    }

    TexturePtr Render(int _Frames = 3)
    {
        // The picture read back is the last of these frames. Tests that have already drawn once
        // ask for a single frame, which shows that a change takes effect at once.
        m_Scene.RenderFrames(_Frames);
        return m_Scene.renderer->ReadPixels();
    }
    // Within the fixture a plain Screen(...) calls this method, while Screen::width() still
    // reaches the class, because name lookup before :: passes over functions.
    Vector3 Screen(Vector3 _World) const { return m_Scene.camera->WorldToScreenPoint(_World); }

    // Declared ahead of the scene, so that it captures messages from the opening of the window to
    // its end.
    LogCapture m_Log;
    WindowScene m_Scene;
};

TEST_F(RenderTest, DrawsSkyFloorAndBoxWhereTheCameraProjectsThem)
{
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width(), Screen::width());
    ASSERT_EQ(frame->height(), Screen::height());
    // Saved for a person to look at; the test does not depend on it.
    frame->SavePNG(::testing::TempDir() + "arena_window_scene.png");

    EXPECT_GE(ProminentColors(*frame), 3) << "a blank or single-colour frame";
    // The top of a camera looking down at the floor shows the pale sky: blue above red.
    const Color sky = frame->GetPixel(frame->width() / 2, frame->height() - 2);
    // Read one row below the top edge, in the middle column.
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(Luminance(sky), 0.6f);

    // A lit, up-facing surface takes its albedo times the light's colour.
    const Color light = m_Scene.light->color() * m_Scene.light->intensity();
    const Color litFloor = WindowScene::c_Floor * light;
    // Two spots well apart on the floor must give the same lit colour, so the light does not fall
    // off between them.
    EXPECT_TRUE(Near(PixelAt(*frame, Screen({-1.8f, 0.0f, -2.5f})), litFloor, 0.08f));
    EXPECT_TRUE(Near(PixelAt(*frame, Screen({2.0f, 0.0f, 2.0f})), litFloor, 0.08f));

    const Color box = PixelAt(*frame, Screen(m_Scene.box->transform().position()));
    // The box is shaded, so its colour is tested by blue leading the other channels and not by an
    // exact value.
    EXPECT_GT(box.b, box.r + 0.25f) << box.ToHex();
    EXPECT_GT(box.b, box.g) << box.ToHex();
}

TEST_F(RenderTest, OutlinesTheBoxAgainstTheFloor)
{
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    // Walk left from the box's centre across its silhouette: a dark line sits between blue and sand.
    const Vector3 center = Screen(m_Scene.box->transform().position());
    // Starts at full brightness and can only go down as the walk finds darker pixels.
    float darkest = 1.0f;
    for (int dx = 0; dx < 120; ++dx)
        darkest = std::min(darkest, Luminance(frame->GetPixel(static_cast<int>(center.x) - dx, static_cast<int>(center.y))));
    // Neither the lit floor nor the blue of the box is meant to be this dark, which leaves the
    // outline as what the walk found.
    EXPECT_LT(darkest, 0.25f);
}

// Walked pixel by pixel from near to far, a flat lit floor shows no line: the depth its pixels keep for the
// outline holds steady between neighbours all the way back.
TEST_F(RenderTest, TheFloorCarriesNoLinesOfItsOwn)
{
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    // The brightness a floor pixel should have when nothing is drawn over it.
    const float lit = Luminance(WindowScene::c_Floor * (m_Scene.light->color() * m_Scene.light->intensity()));
    // One column on each side of the box, so that the walk does not cross it.
    for (float x : {-3.5f, 3.0f})
    {
        const Vector3 near = Screen({x, 0.0f, -4.5f}), far = Screen({x, 0.0f, 4.5f});
        // One step for each pixel row, so that a line one pixel thick is not stepped over.
        const int steps = static_cast<int>(std::fabs(far.y - near.y));
        ASSERT_GT(steps, 100);
        float darkest = 1.0f;
        for (int i = 0; i <= steps; ++i)
        {
            // A straight line on the floor is also straight on the screen, so stepping evenly
            // between the two projected ends stays on it.
            const Vector3 p = near + (far - near) * (static_cast<float>(i) / static_cast<float>(steps));
            if (p.x < 0.0f || p.y < 0.0f || p.x >= static_cast<float>(frame->width()) ||
                p.y >= static_cast<float>(frame->height()))
                continue;
            darkest = std::min(darkest, Luminance(PixelAt(*frame, p)));
        }
        // The margin of 0.08 allows for small shading differences but not for a dark line.
        EXPECT_GT(darkest, lit - 0.08f) << "a line across the floor at x " << x;
    }
}

TEST_F(RenderTest, ReuploadsAMeshWhenItsVersionChanges)
{
    // Projected once at the start: the object itself does not move in this test, only its vertices
    // do.
    const Vector3 center = Screen(m_Scene.box->transform().position());
    TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    ASSERT_GT(PixelAt(*frame, center).b, PixelAt(*frame, center).r + 0.25f);

    // Move the shared box mesh's vertices aside in place: the next frame must draw the new ones.
    std::vector<Vector3> vertices = m_Scene.boxMesh->vertices();
    for (Vector3& v : vertices)
        v = v + Vector3{3.0f, 0.0f, 0.0f};
    // The mesh object stays the same and only its content changes, so a renderer that looked at
    // the pointer alone would keep drawing the old shape.
    m_Scene.boxMesh->SetVertices(vertices);
    frame = Render(1);
    const Color after = PixelAt(*frame, center);
    // With the box gone the sand-coloured floor shows here, and sand has more red than blue.
    EXPECT_LT(after.b, after.r) << "the box still covers its old centre: " << after.ToHex();
    EXPECT_GE(m_Scene.renderer->stats().meshUploads, 1);
}

TEST_F(RenderTest, DrawsTheInterfaceListOverTheSceneWithTexturesAndClipping)
{
    // The callback captures this by reference and runs inside Render, so the texture has to live
    // until the last Render call of the test.
    auto green = std::make_shared<Texture2D>(2, 2, Color{0.0f, 1.0f, 0.0f, 1.0f});
    m_Scene.renderer->SetUICallback([&](World&, UIDrawList& _List) {
        AddQuad(_List, Rect{20.0f, 20.0f, 100.0f, 60.0f}, Color{1.0f, 0.0f, 1.0f, 1.0f}, nullptr, nullptr);
        // The clip covers the left half of the quad, x 200 to 250 out of 200 to 300, so x = 225
        // must show green and x = 275 must not.
        const Rect clip{200.0f, 20.0f, 50.0f, 60.0f};
        AddQuad(_List, Rect{200.0f, 20.0f, 100.0f, 60.0f}, Color::white(), green.get(), &clip);
    });
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(Near(frame->GetPixel(70, 50), Color{1.0f, 0.0f, 1.0f}, 0.02f));
    EXPECT_TRUE(Near(frame->GetPixel(225, 50), Color{0.0f, 1.0f, 0.0f}, 0.02f));
    // The wide tolerance makes this stricter, not looser: even a colour fairly near to green
    // counts as drawn outside.
    EXPECT_FALSE(Near(frame->GetPixel(275, 50), Color{0.0f, 1.0f, 0.0f}, 0.3f)) << "drawn outside its clip";
    EXPECT_FALSE(Near(frame->GetPixel(150, 50), Color{1.0f, 0.0f, 1.0f}, 0.3f)) << "drawn outside its quad";

    // A texture changed and applied is uploaded again.
    green->Fill(Color{1.0f, 0.0f, 0.0f, 1.0f});
    // Changing the pixels is not enough by itself; Apply marks the point from which the renderer
    // is to use them.
    green->Apply();
    const TexturePtr next = Render(1);
    EXPECT_TRUE(Near(next->GetPixel(225, 50), Color{1.0f, 0.0f, 0.0f}, 0.02f));
}

// Panels, icons and plain quads that take turns, as a ranking list's rows do, still show each its own
// image, and a run of them under one clip costs a call or two; an image too big to share a texture with
// the others, a repeating one and a different clip each start a call of their own.
TEST_F(RenderTest, InterfaceBatchesOfSmallImagesDrawInAFewCalls)
{
    const Color c_Red{1.0f, 0.0f, 0.0f, 1.0f}, c_Green{0.0f, 1.0f, 0.0f, 1.0f}, c_Blue{0.0f, 0.0f, 1.0f, 1.0f};
    // The two small images differ in size and shape, so sharing a draw call cannot rest on equal
    // dimensions.
    auto red = std::make_shared<Texture2D>(4, 4, c_Red);
    auto green = std::make_shared<Texture2D>(8, 2, c_Green);
    auto big = std::make_shared<Texture2D>(600, 8, c_Green);
    auto tiled = std::make_shared<Texture2D>(4, 4, c_Red);
    // Repeating needs the texture's own edges, which an image packed beside others does not have.
    tiled->SetWrapMode(TextureWrapMode::Repeat);
    m_Scene.renderer->SetUICallback([&](World&, UIDrawList& _List) {
        for (int row = 0; row < 10; ++row)
        {
            // Rows start 30 apart and are 20 high, so row 0 has its centre at y = 30 and row 9 at
            // y = 300, the same steps as in the checks below.
            const float y = 20.0f + static_cast<float>(row) * 30.0f;
            AddQuad(_List, Rect{20.0f, y, 40.0f, 20.0f}, Color::white(), red.get(), nullptr);
            AddQuad(_List, Rect{80.0f, y, 40.0f, 20.0f}, Color::white(), green.get(), nullptr);
            AddQuad(_List, Rect{140.0f, y, 40.0f, 20.0f}, c_Blue, nullptr, nullptr);
        }
    });
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    const int withList = m_Scene.renderer->stats().drawCalls;
    for (int row = 0; row < 10; ++row)
    {
        SCOPED_TRACE(row);
        const int y = 30 + row * 30;
        // The columns read are the centres of the three quads: 40 in 20 to 60, 100 in 80 to 120
        // and 160 in 140 to 180.
        EXPECT_TRUE(Near(frame->GetPixel(40, y), c_Red, 0.02f));
        EXPECT_TRUE(Near(frame->GetPixel(100, y), c_Green, 0.02f));
        EXPECT_TRUE(Near(frame->GetPixel(160, y), c_Blue, 0.02f));
    }
    // An empty list gives the calls that the scene needs without an interface, so the difference
    // is the cost of the list alone.
    m_Scene.renderer->SetUICallback([](World&, UIDrawList&) {});
    Render(1);
    const int without = m_Scene.renderer->stats().drawCalls;
    EXPECT_LE(withList - without, 2) << "30 quads of two small images and plain colour";

    m_Scene.renderer->SetUICallback([&](World&, UIDrawList& _List) {
        AddQuad(_List, Rect{20.0f, 20.0f, 40.0f, 20.0f}, Color::white(), red.get(), nullptr);
        AddQuad(_List, Rect{200.0f, 20.0f, 40.0f, 20.0f}, Color::white(), big.get(), nullptr);
        AddQuad(_List, Rect{260.0f, 20.0f, 40.0f, 20.0f}, Color::white(), tiled.get(), nullptr);
        const Rect clip{320.0f, 20.0f, 20.0f, 20.0f};
        AddQuad(_List, Rect{320.0f, 20.0f, 40.0f, 20.0f}, Color::white(), red.get(), &clip);
    });
    const TexturePtr apart = Render(1);
    // One call each for the small image, the big one, the repeating one and the clipped one,
    // though the first and last use the same texture.
    EXPECT_EQ(m_Scene.renderer->stats().drawCalls - without, 4);
    EXPECT_TRUE(Near(apart->GetPixel(220, 30), c_Green, 0.02f));
    EXPECT_TRUE(Near(apart->GetPixel(280, 30), c_Red, 0.02f));
    EXPECT_TRUE(Near(apart->GetPixel(330, 30), c_Red, 0.02f));
    // The clip ends at x = 340 while the quad runs on to 360, so 350 lies in the part cut away.
    EXPECT_FALSE(Near(apart->GetPixel(350, 30), c_Red, 0.3f)) << "drawn outside its clip";
}

TEST_F(RenderTest, DrawsGuiBoxesFromOnGuiAndGizmosOnlyWhenASwitchIsOn)
{
    m_Scene.world->CreateGameObject("Overlay").AddComponent<GuiBox>();
    m_Scene.world->CreateGameObject("Debug").AddComponent<YellowBand>();
    const Vector3 band = Screen({0.0f, 2.0f, 0.0f});
    // GUI rectangles count from the top-left.
    const Vector3 boxPixel{360.0f, static_cast<float>(Screen::height()) - 130.0f, 0.0f};
    // Same height but past the right edge of the box at 420, so the two pixels differ by the box
    // and not by their row.
    const Vector3 besideBox{480.0f, static_cast<float>(Screen::height()) - 130.0f, 0.0f};

    TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    // The box is compared with its surroundings because it darkens what lies behind it.
    EXPECT_LT(Luminance(PixelAt(*frame, boxPixel)), Luminance(PixelAt(*frame, besideBox)) - 0.2f);
    EXPECT_FALSE(Near(PixelAt(*frame, band), Color{1.0f, 1.0f, 0.0f}, 0.1f)) << "gizmos drawn with every switch off";

    // This switch stands for any debug switch here: turning it on is enough to have the gizmo
    // callbacks drawn.
    DebugSwitches::colliders = true;
    frame = Render(1);
    EXPECT_TRUE(Near(PixelAt(*frame, band), Color{1.0f, 1.0f, 0.0f}, 0.1f));
}

TEST_F(RenderTest, DarkensTheFloorUnderABlobShadow)
{
    GameObject& caster = m_Scene.world->CreateGameObject("Caster");
    caster.transform().SetPosition({1.5f, 0.5f, -2.0f});
    BlobShadow& shadow = caster.AddComponent<BlobShadow>();
    shadow.SetRadius(0.6f);
    shadow.SetOpacity(0.6f);
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    // Without this a shadow that was never placed would show up as a puzzling brightness failure
    // below.
    ASSERT_TRUE(shadow.visible());
    const float under = Luminance(PixelAt(*frame, Screen({1.5f, 0.0f, -2.0f})));
    // The mirrored point at the same depth serves as the unshadowed reference, so the test needs
    // no fixed brightness.
    const float beside = Luminance(PixelAt(*frame, Screen({-1.5f, 0.0f, -2.0f})));
    EXPECT_LT(under, beside - 0.15f);
    EXPECT_EQ(m_Scene.renderer->stats().blobShadows, 1);
}

TEST_F(RenderTest, RendersACameraIntoItsTargetTextureAndReadsItBack)
{
    auto target = RenderTexture::Create(64, 64);
    GameObject& snapObject = m_Scene.world->CreateGameObject("Snapshot Camera");
    snapObject.transform().SetPosition({0.0f, 2.0f, -3.0f});
    snapObject.transform().LookAt(m_Scene.box->transform().position());
    Camera& snap = snapObject.AddComponent<Camera>();
    snap.SetTargetTexture(target);
    snap.SetDepth(-1.0f);
    snap.SetClearFlags(CameraClearFlags::SolidColor);
    // A fully transparent background lets the alpha of a pixel tell whether something was drawn
    // there.
    snap.SetBackgroundColor(Color::clear());
    // Limits the snapshot to the box's layer.
    snap.SetCullingMask(1 << m_Scene.box->layer());
    // The floor is moved to another layer, or it would fill the background of the snapshot if it
    // shared the box's layer.
    m_Scene.world->Find("Floor")->SetLayer(LayerMask::NameToLayer("Tile"));

    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    Texture2D picture(1, 1);
    ASSERT_TRUE(m_Scene.renderer->ReadPixels(*target, picture));
    ASSERT_EQ(picture.width(), 64);
    const Color middle = picture.GetPixel(32, 32);
    EXPECT_GT(middle.b, middle.r + 0.25f) << middle.ToHex();
    // The corner is clear of the box, so any alpha here means that the floor or another object got
    // past the mask.
    EXPECT_LT(picture.GetPixel(1, 1).a, 0.05f) << "the background is not left clear";
    // The screen camera still drew the floor (its own layer mask shows every layer).
    EXPECT_TRUE(Near(PixelAt(*frame, Screen({-1.8f, 0.0f, -2.5f})), WindowScene::c_Floor * m_Scene.light->color(), 0.08f));
    // The screen camera and the snapshot camera both count towards the frame.
    EXPECT_EQ(m_Scene.renderer->stats().cameras, 2);
}

TEST_F(RenderTest, PublishesTheCameraNormalsWhenTheCameraAsksForThem)
{
    m_Scene.camera->SetDepthTextureMode(DepthTextureMode::Depth | DepthTextureMode::DepthNormals);
    Render();
    const TextureSlot normals = Shader::GetGlobalTexture("_CameraNormalsTexture");
    ASSERT_TRUE(normals.renderTexture);
    // The global slot must hold the very texture that the camera owns, not a copy of it.
    EXPECT_EQ(normals.renderTexture.get(), m_Scene.camera->depthNormalsTexture());
    EXPECT_TRUE(Shader::GetGlobalTexture("_CameraDepthTexture").renderTexture);

    Texture2D picture(1, 1);
    ASSERT_TRUE(m_Scene.renderer->ReadPixels(*normals.renderTexture, picture));
    // The floor faces up, which the camera looking down sees as up and towards itself.
    const Color floor = PixelAt(picture, Screen({-1.8f, 0.0f, -2.5f}));
    // Up goes with strong green, and facing the camera with blue below the middle. Alpha near 1
    // shows that a surface was written at this pixel.
    EXPECT_GT(floor.g, 0.7f) << floor.ToHex();
    EXPECT_LT(floor.b, 0.5f) << floor.ToHex();
    EXPECT_GT(floor.a, 0.9f);
}

TEST_F(RenderTest, DrawsSkinnedMeshesWithTheirBlendShapesApplied)
{
    // A blend shape that carries the box 2 units aside; at full weight the centre shows the floor.
    MeshPtr mesh = Primitives::Box({1.2f, 1.2f, 1.2f});
    // One offset per vertex, all equal, so the shape moves as a whole and does not stretch.
    mesh->AddBlendShapeFrame("Aside", std::vector<Vector3>(static_cast<size_t>(mesh->vertexCount()), Vector3{2.0f, 0.0f, 0.0f}));
    // The scene's own box stands at the spot being tested and would hide whether the skinned one
    // has moved.
    m_Scene.box->SetActive(false);
    GameObject& skinned = m_Scene.world->CreateGameObject("Skinned");
    skinned.transform().SetPosition({0.0f, 0.6f, 0.0f});
    SkinnedMeshRenderer& renderer = skinned.AddComponent<SkinnedMeshRenderer>();
    renderer.SetSharedMesh(mesh);
    renderer.SetSharedMaterial(Material::Create("Toon", WindowScene::c_Box));
    const Vector3 center = Screen({0.0f, 0.6f, 0.0f});
    const Vector3 aside = Screen({2.0f, 0.6f, 0.0f});

    TexturePtr frame = Render();
    EXPECT_GT(PixelAt(*frame, center).b, PixelAt(*frame, center).r + 0.25f);
    // Weights run up to 100, so this applies the offset in full: the centre at x = 0 moves to x =
    // 2.
    renderer.SetBlendShapeWeight(0, 100.0f);
    frame = Render(1);
    // The box must have left its old place, not merely appeared at the new one; there the floor's
    // red leads again.
    EXPECT_LT(PixelAt(*frame, center).b, PixelAt(*frame, center).r);
    EXPECT_GT(PixelAt(*frame, aside).b, PixelAt(*frame, aside).r + 0.25f);
}

TEST_F(RenderTest, BlendsTransparentSurfacesBackToFront)
{
    // Two half-transparent quads facing the camera over the box: the nearer one must be blended last.
    const Vector3 toCamera = (m_Scene.camera->transform().position() - Vector3{0.0f, 0.6f, 0.0f}).normalized();
    // The quads look along the camera's line of sight, so their surfaces stand square to it.
    const Quaternion facing = Quaternion::LookRotation(toCamera * -1.0f);
    MeshPtr quad = Primitives::Quad({2.0f, 2.0f});
    // The near quad is added first on purpose: drawing in the order of creation would put the red
    // one on top and fail the test.
    GameObject& nearQuad = m_Scene.AddMesh("Near", quad, Material::Create("Transparent", Color{0.0f, 1.0f, 0.0f, 0.6f}),
                                           Vector3{0.0f, 0.6f, 0.0f} + toCamera * 3.0f);
    GameObject& farQuad = m_Scene.AddMesh("Far", quad, Material::Create("Transparent", Color{1.0f, 0.0f, 0.0f, 0.6f}),
                                          Vector3{0.0f, 0.6f, 0.0f} + toCamera * 2.0f);
    nearQuad.transform().SetRotation(facing);
    farQuad.transform().SetRotation(facing);
    const TexturePtr frame = Render();
    const Color c = PixelAt(*frame, Screen(nearQuad.transform().position()));
    // With ordinary alpha blending at 0.6, the right order leaves green 0.6 and red 0.4 * 0.6 =
    // 0.24 from the quads; the wrong order swaps these.
    EXPECT_GT(c.g, c.r + 0.2f) << c.ToHex();
}

TEST_F(RenderTest, AnUnknownShaderIsLoggedOnceAndDrawnLit)
{
    LogCapture log;
    m_Scene.box->GetComponent<MeshRenderer>()->SetSharedMaterial(Material::Create("Glow", WindowScene::c_Box));
    // Three frames draw the same material three times, so an error repeated per frame would raise
    // the count to 3.
    const TexturePtr frame = Render(3);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // Stops here if nothing was logged, because back() on an empty list is undefined.
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries().back().message.find("'Glow'"), std::string::npos) << log.Entries().back().message;
    const Color box = PixelAt(*frame, Screen(m_Scene.box->transform().position()));
    // The material's own colour must survive the fallback, or the box would not be blue.
    EXPECT_GT(box.b, box.r + 0.25f) << box.ToHex();
}

// A camera that draws over the interface puts its objects over a full-screen veil; drawn in the usual
// order the veil covers them like everything else.
TEST_F(RenderTest, ACameraOverTheInterfaceDrawsOverAVeil)
{
    const Color veil{1.0f, 0.0f, 1.0f, 1.0f};
    m_Scene.renderer->SetUICallback([&](World&, UIDrawList& _List) {
        // As large as the portrait window and fully opaque, so whatever lies under it disappears
        // completely.
        AddQuad(_List, Rect{0.0f, 0.0f, 540.0f, 960.0f}, veil, nullptr, nullptr);
    });
    constexpr int c_FrontLayer = 20;
    m_Scene.box->SetLayer(c_FrontLayer);
    // The main camera leaves the box out, so a box seen above the veil must come from the front
    // camera.
    m_Scene.camera->SetCullingMask(~(1 << c_FrontLayer));
    GameObject& frontObject = m_Scene.world->CreateGameObject("Front Camera");
    // Both cameras share one position and rotation, so points projected through the main camera
    // hold for the front one too.
    frontObject.transform().SetPositionAndRotation(m_Scene.camera->transform().position(),
                                                   m_Scene.camera->transform().rotation());
    Camera& front = frontObject.AddComponent<Camera>();
    // Copied first and adjusted afterwards; a later copy would bring back the main camera's mask
    // and clear flags.
    front.CopyFrom(*m_Scene.camera);
    front.SetCullingMask(1 << c_FrontLayer);
    // Clearing depth alone keeps the picture already drawn, where a colour clear would wipe out
    // the veil.
    front.SetClearFlags(CameraClearFlags::Depth);
    front.SetDepth(1.0f);
    const Vector3 boxPoint = Screen(m_Scene.box->transform().position());
    const Vector3 floorPoint = Screen({3.5f, 0.0f, 3.5f});
    for (const bool over : {false, true})
    {
        front.SetDrawsOverInterface(over);
        const TexturePtr frame = Render(2);
        const Color box = PixelAt(*frame, boxPoint);
        // The veil must still cover the floor in both rounds, so the front camera lifts its own
        // layer and nothing else.
        EXPECT_TRUE(Near(PixelAt(*frame, floorPoint), veil, 0.02f)) << "the veil covers the rest, over = " << over;
        if (over)
            EXPECT_GT(box.b, box.r + 0.25f) << box.ToHex();
        else
            EXPECT_TRUE(Near(box, veil, 0.02f)) << "under the veil";
    }
}

TEST_F(RenderTest, BadInterfaceBatchesAreSkippedAndLogged)
{
    LogCapture log;
    m_Scene.renderer->SetUICallback([&](World&, UIDrawList& _List) {
        AddQuad(_List, Rect{20.0f, 20.0f, 100.0f, 60.0f}, Color{1.0f, 0.0f, 1.0f, 1.0f}, nullptr, nullptr);
        // Asks for 600 indices from the third on, while the list holds 6, so drawing it would read
        // far past the end.
        _List.batches.push_back({nullptr, 3, 600, false, {}});
    });
    const TexturePtr frame = Render(2);
    // Two frames carry the same bad batch, yet one error is expected, so the message must not
    // repeat with each frame.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(Near(frame->GetPixel(70, 50), Color{1.0f, 0.0f, 1.0f}, 0.02f)) << "the good batch was lost";
}

TEST_F(RenderTest, F1TogglesTheDebugPanelAndTheFrameCounter)
{
    EXPECT_FALSE(m_Scene.renderer->debugPanelVisible());
    EXPECT_FALSE(DebugSwitches::frameCounter);
    // The key goes in through the input queue and is taken up by the frame that follows.
    Input::QueueKey(KeyCode::F1, true);
    Render(1);
    EXPECT_TRUE(m_Scene.renderer->debugPanelVisible());
    EXPECT_TRUE(DebugSwitches::frameCounter);
    // Letting go must change nothing, and it has to happen before the next press can count as a
    // new one.
    Input::QueueKey(KeyCode::F1, false);
    Render(1);
    EXPECT_TRUE(m_Scene.renderer->debugPanelVisible());
    Input::QueueKey(KeyCode::F1, true);
    Render(1);
    EXPECT_FALSE(m_Scene.renderer->debugPanelVisible());
    EXPECT_FALSE(DebugSwitches::frameCounter);
    Input::QueueKey(KeyCode::F1, false);
    Render(1);

    // A counter switched on by a saved setting, with the panel closed: one F1 turns it off.
    DebugSwitches::frameCounter = true;
    Input::QueueKey(KeyCode::F1, true);
    Render(1);
    EXPECT_FALSE(DebugSwitches::frameCounter);
    EXPECT_FALSE(m_Scene.renderer->debugPanelVisible());
}

TEST_F(RenderTest, AReplacementShaderDrawsTaggedMaterialsOnly)
{
    // A second camera sees what the main one does, but draws view normals into a texture.
    auto target = RenderTexture::Create(Screen::width(), Screen::height());
    GameObject& normalsObject = m_Scene.world->CreateGameObject("Normals Camera");
    normalsObject.transform().SetPositionAndRotation(m_Scene.camera->transform().position(),
                                                     m_Scene.camera->transform().rotation());
    Camera& normals = normalsObject.AddComponent<Camera>();
    // The copy brings the main camera's settings along; the target, depth, clear flags and
    // background set after it replace what must differ.
    normals.CopyFrom(*m_Scene.camera);
    normals.SetTargetTexture(target);
    normals.SetDepth(-1.0f);
    normals.SetClearFlags(CameraClearFlags::SolidColor);
    normals.SetBackgroundColor(Color::clear());
    // The shader takes over for materials that carry this tag; the floor's material is expected to
    // have it.
    normals.SetReplacementShader("Normals", "RenderType");
    // An empty tag keeps the box out of the pass.
    MaterialPtr untagged = Material::Create("Toon", WindowScene::c_Box);
    untagged->SetOverrideTag("RenderType", "");
    m_Scene.box->GetComponent<MeshRenderer>()->SetSharedMaterial(untagged);

    const TexturePtr frame = Render();
    Texture2D picture(1, 1);
    ASSERT_TRUE(m_Scene.renderer->ReadPixels(*target, picture));
    const Color floor = PixelAt(picture, Screen({-1.8f, 0.0f, -2.5f}));
    EXPECT_GT(floor.g, 0.7f) << floor.ToHex();
    EXPECT_LT(floor.b, 0.5f) << floor.ToHex();
    // Where the box stands, the pass shows the floor behind it, which faces the same way.
    const Color behindBox = PixelAt(picture, Screen(m_Scene.box->transform().position()));
    // If the box had been drawn, the normal of the side facing the camera would show here instead
    // of the floor's.
    EXPECT_TRUE(Near(behindBox, floor, 0.05f)) << behindBox.ToHex();
    // The screen still shows the box in its own colours.
    const Color box = PixelAt(*frame, Screen(m_Scene.box->transform().position()));
    // The replacement belongs to the second camera, so the tag must not affect how the main one
    // draws the box.
    EXPECT_GT(box.b, box.r + 0.25f) << box.ToHex();
}

// How the 500 tiles of a floor get their materials.
enum class TileMaterials
{
    Shared,       // one material for all
    Copies,       // a copy each, all alike
    OwnColours,   // a copy each, in a colour of its own
    OwnTextures,  // a copy each, with a texture of its own
};

// A way of giving out materials together with the range of draw calls it may cost for the whole
// frame.
struct BatchCase
{
    const char* name;
    TileMaterials materials;
    int minDrawCalls;
    int maxDrawCalls;
};

// Lets GoogleTest print the name of the case when it fails.
inline void PrintTo(const BatchCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class InstancingTest : public RenderTest, public ::testing::WithParamInterface<BatchCase>
{
};

TEST_P(InstancingTest, TilesSharingMeshAndLookDrawInAFewCalls)
{
    const BatchCase& c = GetParam();
    MeshPtr tile = Primitives::Cylinder(0.5f, 0.3f, 6, true);
    MaterialPtr shared = Material::Create("Toon", Color{0.9f, 0.75f, 0.6f});
    for (int i = 0; i < 500; ++i)
    {
        // Lays the tiles out in 20 rows of 25, from x -6 to 6 and z 0 to 9.5. Tile 30, for
        // example, is at column 5 and row 1, which gives x = (5 - 12) * 0.5 = -3.5 and z = 0.5.
        const Vector3 p{static_cast<float>(i % 25 - 12) * 0.5f, 0.05f, static_cast<float>(i / 25) * 0.5f};
        // A clone looks the same but is another object, so grouping by the material's address
        // would fail the other cases.
        MaterialPtr material = c.materials == TileMaterials::Shared ? shared : shared->Clone();
        // The steps of 5 and 7 have no common factor, so they combine into 35 different colours.
        if (c.materials == TileMaterials::OwnColours)
            material->SetColor(Color{0.5f + static_cast<float>(i % 5) * 0.1f, 0.6f, 0.3f + static_cast<float>(i % 7) * 0.1f});
        if (c.materials == TileMaterials::OwnTextures)
            material->SetMainTexture(std::make_shared<Texture2D>(2, 2, Color::white()));
        m_Scene.AddMesh("Tile", tile, material, p, {0.45f, 1.0f, 0.45f});
    }
    // Every tile in view, so that culling keeps them all.
    m_Scene.camera->transform().SetPosition({0.0f, 30.0f, -10.0f});
    // Aimed near the middle of the field, whose rows run from z 0 to 9.5.
    m_Scene.camera->transform().LookAt(Vector3{0.0f, 0.0f, 5.0f});
    ASSERT_TRUE(Render(2));
    const RenderStats& stats = m_Scene.renderer->stats();
    EXPECT_GE(stats.drawCalls, c.minDrawCalls);
    // The upper limit leaves room for the calls of the tiny scene, which is drawn in the same
    // frame.
    EXPECT_LE(stats.drawCalls, c.maxDrawCalls);
    // Few calls must not come from leaving tiles out: the triangles of 500 tiles still have to be
    // counted.
    EXPECT_GE(stats.triangles, 500 * tile->triangleCount());
}

// Sharing a mesh, with alike or merely recoloured materials, must stay within 12 calls. A texture
// per tile prevents the sharing even when the textures look the same, so that case needs at least
// one call per tile.
INSTANTIATE_TEST_SUITE_P(Batching, InstancingTest,
                         ::testing::Values(BatchCase{"Shared", TileMaterials::Shared, 1, 12},
                                           BatchCase{"Copies", TileMaterials::Copies, 1, 12},
                                           BatchCase{"OwnColours", TileMaterials::OwnColours, 1, 12},
                                           BatchCase{"OwnTextures", TileMaterials::OwnTextures, 500, 520}),
                         [](const auto& _Info) { return std::string(_Info.param.name); });

// Puffs of one material that follow one another back to front are one call, whatever their number; one in
// another colour is a call of its own, and the puffs still show where they are.
TEST_F(RenderTest, ParticleSystemsOfOneMaterialDrawTogether)
{
    const MaterialPtr puff = Material::Create("Particle", Color{1.0f, 0.2f, 0.1f, 1.0f});
    const MaterialPtr other = Material::Create("Particle", Color{0.1f, 0.2f, 1.0f, 1.0f});
    const auto addPuffs = [&](const char* _Name, Vector3 _Position, const MaterialPtr& _Material) {
        GameObject& go = m_Scene.world->CreateGameObject(_Name);
        go.transform().SetPosition(_Position);
        ParticleSystem& system = go.AddComponent<ParticleSystem>();
        // With no automatic start, no emission, no shape and no speed, a system holds just the
        // puffs emitted by hand, and they stay at their object's position. The long lifetime keeps
        // them from fading out during the test.
        system.main().playOnAwake = false;
        system.main().startSpeed = 0.0f;
        system.main().startSize = 0.8f;
        system.main().startLifetime = 100.0f;
        system.emission().enabled = false;
        system.shape().enabled = false;
        system.SetSharedMaterial(_Material);
        system.Emit(3);
        return &go;
    };
    ASSERT_TRUE(Render(1));
    // The calls of the scene without any puffs, against which the later counts are measured.
    const int empty = m_Scene.renderer->stats().drawCalls;
    std::vector<GameObject*> puffs;
    // Six systems in a row from x -1.5 to 1.5, all at the same height and depth.
    for (int i = 0; i < 6; ++i)
        puffs.push_back(addPuffs("Puff", {-1.5f + 0.6f * static_cast<float>(i), 2.5f, -1.0f}, puff));
    TexturePtr frame = Render(2);
    ASSERT_TRUE(frame);
    EXPECT_EQ(m_Scene.renderer->stats().drawCalls, empty + 1);
    // Six systems with three puffs each make 18, so a single call must not mean that systems were
    // dropped.
    EXPECT_EQ(m_Scene.renderer->stats().particles, 18);
    for (GameObject* go : puffs)
    {
        const Color c = PixelAt(*frame, Screen(go->transform().position()));
        EXPECT_GT(c.r, c.b + 0.3f) << c.ToHex();
    }
    // Stands at z -4, nearer to the camera than the row at z -1. In back to front order it comes
    // after the whole row and does not split it, which is why just one more call is expected.
    addPuffs("Other", {0.0f, 2.5f, -4.0f}, other);
    frame = Render(1);
    EXPECT_EQ(m_Scene.renderer->stats().drawCalls, empty + 2);
}

// Boxes in one instanced call still show each its own material's colour.
TEST_F(RenderTest, InstancesOfOneLookKeepTheirOwnColours)
{
    const MaterialPtr red = Material::Create("Toon", Color{0.9f, 0.15f, 0.1f});
    // A clone keeps the same shader and settings, so the colour is the one thing in which the two
    // differ.
    const MaterialPtr green = red->Clone();
    green->SetColor(Color{0.1f, 0.85f, 0.2f});
    // Uses the scene's own box mesh, so the red, green and blue boxes are candidates for the same
    // call.
    GameObject& left = m_Scene.AddMesh("Red", m_Scene.boxMesh, red, {-2.5f, 0.6f, 0.0f});
    GameObject& right = m_Scene.AddMesh("Green", m_Scene.boxMesh, green, {2.5f, 0.6f, 0.0f});
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    const Color l = PixelAt(*frame, Screen(left.transform().position()));
    const Color r = PixelAt(*frame, Screen(right.transform().position()));
    EXPECT_GT(l.r, l.g + 0.3f) << l.ToHex();
    EXPECT_GT(r.g, r.r + 0.3f) << r.ToHex();
    // The scene's original box is checked as well, in case its colour was replaced by that of a
    // neighbour.
    const Color box = PixelAt(*frame, Screen(m_Scene.box->transform().position()));
    EXPECT_GT(box.b, box.r + 0.25f) << box.ToHex();
}
// A lit, up-facing square over the floor, drawn as a material with or without a texture and a mesh with
// or without normals: each draws with the program built for what it has, and shows the same surface.
struct SurfaceCase
{
    const char* name;
    Color albedo;
    bool textured;    // a red texture, under a white material
    bool zeroNormals; // every normal (0, 0, 0): the face's own lights it
    Color expected;   // before the light's colour
};

inline void PrintTo(const SurfaceCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

// Takes the window and tiny scene from RenderTest and adds one square per case.
class SurfaceProgramTest : public RenderTest, public ::testing::WithParamInterface<SurfaceCase>
{
};

TEST_P(SurfaceProgramTest, EachDrawShowsItsOwnTextureAndNormal)
{
    const SurfaceCase& c = GetParam();
    MeshPtr square = Primitives::Plane({1.6f, 1.6f}, 1, 1);
    if (c.zeroNormals)
        square->SetNormals(std::vector<Vector3>(square->vertices().size(), Vector3::zero()));
    MaterialPtr material = Material::Create("Toon", c.albedo);
    if (c.textured)
        material->SetMainTexture(std::make_shared<Texture2D>(2, 2, Color{1.0f, 0.0f, 0.0f, 1.0f}));
    // Placed a unit above the floor, so the two surfaces do not fight over the same depth.
    const Vector3 at{-1.8f, 1.0f, -1.5f};
    m_Scene.AddMesh("Square", square, material, at);
    const TexturePtr frame = Render();
    ASSERT_TRUE(frame);
    const Color light = m_Scene.light->color() * m_Scene.light->intensity();
    // The expected colour is multiplied by the light as for the floor. In the textured cases a
    // white material times a red texture gives red.
    EXPECT_TRUE(Near(PixelAt(*frame, Screen(at)), c.expected * light, 0.08f));
}

// The cases cover the four combinations of texture and normals. Those with zeroed normals expect
// the same colours as those without, so the lighting must not depend on where the normal comes
// from.
INSTANTIATE_TEST_SUITE_P(
    Programs, SurfaceProgramTest,
    ::testing::Values(SurfaceCase{"Plain", Color{0.2f, 0.8f, 0.3f, 1.0f}, false, false, Color{0.2f, 0.8f, 0.3f, 1.0f}},
                      SurfaceCase{"Textured", Color::white(), true, false, Color{1.0f, 0.0f, 0.0f, 1.0f}},
                      SurfaceCase{"WithoutNormals", Color{0.2f, 0.8f, 0.3f, 1.0f}, false, true,
                                  Color{0.2f, 0.8f, 0.3f, 1.0f}},
                      SurfaceCase{"TexturedWithoutNormals", Color::white(), true, true, Color{1.0f, 0.0f, 0.0f, 1.0f}}),
    [](const auto& _Info) { return std::string(_Info.param.name); });
} // namespace
