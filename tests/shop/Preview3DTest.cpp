/*
 * Drives Preview3D, which places templates in front of a camera one after another, has each
 * rendered and writes the pictures as PNG files. The fixture registers ShotRecorder as the world's
 * renderer; it notes what hung under the camera and fills the picture with a flat colour chosen by
 * shot number, so a file read back tells which shot it came from. A test spawns a preview, steps
 * the driver frame by frame or runs it to its end, then compares the recorded shots, the log, the
 * files in a temporary folder and the objects left in the world.
 */
#include "shop/Preview3D.h"
#include "tests/support/LogLines.h"
#include "tests/support/TempDir.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr float c_Tolerance = 1e-4f;

// The three checks report a line inside this helper, so the message carries both whole vectors to
// show which comparison failed.
void ExpectNear(Vector3 _Actual, Vector3 _Expected)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, c_Tolerance) << _Actual << " vs " << _Expected;
    EXPECT_NEAR(_Actual.y, _Expected.y, c_Tolerance) << _Actual << " vs " << _Expected;
    EXPECT_NEAR(_Actual.z, _Expected.z, c_Tolerance) << _Actual << " vs " << _Expected;
}

// What the camera had in front of it when a shot was taken.
struct Shot
{
    // Plain copies of the values, not pointers: the object under the camera is destroyed at the
    // end of the frame in which it is shot, before a test looks at the record.
    int width = 0;
    int height = 0;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    std::vector<std::string> children; // of "Cam"
    // This and the fields below keep their defaults when the camera has no child, and boundsCenter
    // also when that child has no MeshRenderer.
    Vector3 localPosition;             // of its first child
    Quaternion localRotation;
    Vector3 localScale;
    Vector3 position;
    Vector3 boundsCenter;
};

// Headless stand-in for the GL renderer: notes each shot and paints it one colour a shot, from a list.
class ShotRecorder : public RenderBackend
{
public:
    // Reports success whatever the camera shows, so the failure of a render is tested by
    // unregistering the recorder instead.
    bool RenderCameraOnce(Camera& _Camera, int _Width, int _Height, Texture2D& _Out) override
    {
        Shot shot;
        shot.width = _Width;
        shot.height = _Height;
        shot.clear = _Camera.clearFlags();
        shot.background = _Camera.backgroundColor();
        for (Transform* child : _Camera.transform().children())
            shot.children.push_back(child->gameObject().name());
        if (!_Camera.transform().children().empty())
        {
            Transform& first = *_Camera.transform().children().front();
            shot.localPosition = first.localPosition();
            shot.localRotation = first.localRotation();
            shot.localScale = first.localScale();
            shot.position = first.position();
            if (MeshRenderer* r = first.gameObject().GetComponent<MeshRenderer>())
                shot.boundsCenter = r->bounds().center;
        }
        _Out.Resize(_Width, _Height);
        // The colour is picked before the shot is stored, so the first shot takes colors[0], the
        // second colors[1] and a third would start over at colors[0]. Storing the shot first would
        // shift them all by one.
        _Out.Fill(colors[shots.size() % colors.size()]);
        shots.push_back(shot);
        return true;
    }

    // Channels of exactly 0 or 1 survive the way through 8-bit PNG bytes unchanged, so the tests
    // can compare hex strings for equality.
    std::vector<Color> colors{Color{1.0f, 0.0f, 0.0f, 1.0f}, Color{0.0f, 0.0f, 1.0f, 1.0f}};
    std::vector<Shot> shots;
};

// A template whose mesh sits off its origin (a unit box lifted by 0.5 and pushed 0.25 along x) and whose
// root carries its own scale, so that the anchor and the scale factor both show.
Template OffCentreBox(const std::string& _Name, bool _WithRenderer = true)
{
    // The flag is captured by value because the builder runs after this function has returned. The
    // object is called "built" here, while the tests find it under the template's name.
    return Template(_Name, [_WithRenderer](World& _World) -> GameObject& {
        GameObject& go = _World.CreateGameObject("built");
        // A scale other than 1 tells a scale factor that multiplies from one that replaces: 2 *
        // 1.5 must give 3, not 1.5.
        go.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        if (_WithRenderer)
        {
            MeshPtr mesh = Primitives::Box();
            std::vector<Vector3> vertices = mesh->vertices();
            for (Vector3& v : vertices)
                v = v + Vector3{0.25f, 0.5f, 0.0f};
            mesh->SetVertices(vertices);
            // CENTER is checked through the renderer's bounds, so these have to follow the moved
            // vertices.
            mesh->RecalculateBounds();
            go.AddComponent<MeshFilter>().SetSharedMesh(mesh);
            go.AddComponent<MeshRenderer>().SetSharedMaterial(Material::Create("Toon", Color::white()));
        }
        return go;
    });
}

// Reads the first pixel alone, which is enough for pictures filled with one colour. A file that
// cannot be read gives the clear colour, which differs from both recorder colours, so the
// comparison in the test fails instead of reading a null buffer.
Color PngPixel(const std::filesystem::path& _Path, int& _Width, int& _Height)
{
    int channels = 0;
    // The last argument asks for four channels whatever the file holds, so pixels[3] exists even
    // for a picture without alpha.
    stbi_uc* pixels = stbi_load(_Path.string().c_str(), &_Width, &_Height, &channels, 4);
    if (!pixels)
        return Color::clear();
    const Color c = Color::FromBytes(pixels[0], pixels[1], pixels[2], pixels[3]);
    stbi_image_free(pixels);
    return c;
}

class Preview3DTest : public ::testing::Test
{
protected:
    void SetUp() override { RenderBackend::Register(driver.world(), recorder); }
    // Members are destroyed in reverse order, the recorder before the driver, so the world must
    // let go of it here. In the test without a renderer this is the second call.
    void TearDown() override { RenderBackend::Unregister(driver.world(), recorder); }

    // The builder moves the list out of the parameter, so it can serve one preview. Width and
    // height differ so that a swap of the two would show.
    Preview3D& Spawn(std::vector<Preview3D::SnapObject> _Objects, const std::string& _Folder)
    {
        return Preview3D::Spawn(driver.world(), [&](Preview3D& _P) {
            _P.m_Resolution = {40, 30};
            _P.m_Objects = std::move(_Objects);
            _P.m_ExportFolder = _Folder;
        });
    }
    static Preview3D::SnapObject Entry(Template _Prefab)
    {
        Preview3D::SnapObject entry;
        entry.m_Prefab = std::move(_Prefab);
        return entry;
    }
    std::vector<std::string> RootNames()
    {
        std::vector<std::string> names;
        // Objects that are already destroyed may still be listed, so the dead ones are left out.
        // The order of the world's list is kept, and the tests compare it too.
        for (const GameObject* go : driver.world().RootObjects())
            if (go->IsAlive())
                names.push_back(go->name());
        return names;
    }
    // The limit turns a preview that hangs into a false result for the caller's ASSERT_TRUE. A
    // preview that gave up counts as finished as well, so failed() has to be checked separately.
    bool RunToEnd(const Preview3D& _Preview)
    {
        return driver.RunUntil([&] { return _Preview.finished(); }, 5.0f);
    }

    // Declared ahead of the driver, so it is capturing before the world exists and is destroyed
    // after it.
    LogCapture log;
    HeadlessDriver driver;
    ShotRecorder recorder;
    TempDir folder;
};

struct BackgroundCase
{
    const char* name;
    Preview3D::SnapBackground background;
    CameraClearFlags clear;
};

// GoogleTest finds this overload by the type's namespace and prints the case name in failures
// instead of the raw bytes of the struct.
inline void PrintTo(const BackgroundCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

// The parameter comes in through WithParamInterface because the shared fixture also serves the
// plain TEST_F tests, which have none.
class Preview3DBackgroundTest : public Preview3DTest, public ::testing::WithParamInterface<BackgroundCase>
{
};

TEST_P(Preview3DBackgroundTest, AnEmptyListMakesOnlyTheCameraAtTheOriginWithItsClear)
{
    const Color background{0.2f, 0.4f, 0.6f, 1.0f};
    Preview3D& preview = Preview3D::Spawn(driver.world(), [&](Preview3D& _P) {
        _P.m_Background = GetParam().background;
        _P.m_BackgroundColor = background;
        _P.m_ExportFolder = folder.File("icons");
    });
    // Three frames are as many as one entry takes to be shot, written and followed by the next, so
    // stray work on an empty list would have shown.
    driver.Step(3);
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Preview3D", "Cam"}));
    Camera* camera = preview.camera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().name(), "Cam");
    EXPECT_EQ(camera->transform().parent(), nullptr);
    ExpectNear(camera->transform().position(), Vector3::zero());
    EXPECT_TRUE(camera->transform().rotation() == Quaternion::identity());
    EXPECT_EQ(camera->clearFlags(), GetParam().clear);
    // The colour is compared just for the solid clear, the one case here that paints it.
    if (GetParam().clear == CameraClearFlags::SolidColor)
    {
        EXPECT_EQ(camera->backgroundColor().ToHex(), background.ToHex());
    }

    EXPECT_TRUE(preview.finished());
    EXPECT_FALSE(preview.failed());
    EXPECT_TRUE(recorder.shots.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "icons")) << "nothing to write, so no folder either";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, Preview3DBackgroundTest,
                         ::testing::Values(BackgroundCase{"Transparent", Preview3D::SnapBackground::TRANSPARENT,
                                                          CameraClearFlags::Depth},
                                           BackgroundCase{"Colour", Preview3D::SnapBackground::COLOR,
                                                          CameraClearFlags::SolidColor}),
                         [](const auto& _Info) { return std::string(_Info.param.name); });

// An entry takes three steps. Hat is placed by Spawn, shot in step 1 and written in step 2; Boots
// is placed in step 3, shot in step 4 and written in step 5; step 6 finds no further entry and
// finishes. The checks between the steps pin this order, so a change in the frame timing of
// Preview3D shows here first.
TEST_F(Preview3DTest, EachEntryIsPlacedShotAFrameLaterAndWrittenTheFrameAfter)
{
    Preview3D& preview = Spawn({Entry(OffCentreBox("Hat")), Entry(OffCentreBox("Boots"))}, folder.File("icons"));
    const std::string hat = folder.File("icons") + "/Hat.png";
    const std::string boots = folder.File("icons") + "/Boots.png";

    // Placed at once, not shot yet.
    ASSERT_NE(preview.camera(), nullptr);
    ASSERT_EQ(preview.camera()->transform().childCount(), 1);
    EXPECT_EQ(preview.camera()->transform().GetChild(0)->gameObject().name(), "Hat");
    EXPECT_TRUE(recorder.shots.empty());

    driver.Step(); // shot, then the copy goes at the end of the frame
    ASSERT_EQ(recorder.shots.size(), 1u);
    EXPECT_EQ(recorder.shots[0].children, (std::vector<std::string>{"Hat"}));
    EXPECT_EQ(recorder.shots[0].width, 40);
    EXPECT_EQ(recorder.shots[0].height, 30);
    // The copy is gone although its file does not exist yet: the picture is held in memory between
    // the two frames.
    EXPECT_EQ(preview.camera()->transform().childCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(hat));

    driver.Step(); // written
    EXPECT_TRUE(std::filesystem::exists(hat));
    EXPECT_EQ(CountLines(log, LogLevel::Info, {"Take shot to: " + hat}), 1);
    EXPECT_EQ(preview.camera()->transform().childCount(), 0);

    // The next entry waits until the previous copy has left the camera, so no shot ever shows two
    // of them.
    driver.Step(); // the next one placed
    ASSERT_EQ(preview.camera()->transform().childCount(), 1);
    EXPECT_EQ(preview.camera()->transform().GetChild(0)->gameObject().name(), "Boots");
    EXPECT_EQ(recorder.shots.size(), 1u);

    driver.Step(2);
    ASSERT_EQ(recorder.shots.size(), 2u);
    EXPECT_EQ(recorder.shots[1].children, (std::vector<std::string>{"Boots"}));
    EXPECT_TRUE(std::filesystem::exists(boots));
    // Writing the last file does not finish the preview; it takes one more step to see that the
    // list is done.
    EXPECT_FALSE(preview.finished());
    driver.Step();
    EXPECT_TRUE(preview.finished());
    EXPECT_FALSE(preview.failed());
    EXPECT_EQ(preview.writtenFiles(), (std::vector<std::string>{hat, boots}));

    // The pictures are the shots as rendered, at the resolution asked.
    int width = 0, height = 0;
    EXPECT_EQ(PngPixel(hat, width, height).ToHex(), recorder.colors[0].ToHex());
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    // Blue for the second file and red for the first prove that the pictures were not swapped or
    // written twice from one shot.
    EXPECT_EQ(PngPixel(boots, width, height).ToHex(), recorder.colors[1].ToHex());
    // "Cam" stays, the copies do not.
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Preview3D", "Cam"}));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

struct AnchorCase
{
    const char* name;
    Preview3D::SnapAnchor anchor;
    bool boundsCentred; // CENTER puts the mesh's centre at the shot point, PIVOT the origin
};

inline void PrintTo(const AnchorCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class Preview3DAnchorTest : public Preview3DTest, public ::testing::WithParamInterface<AnchorCase>
{
};

// The shot point is (0, 0, 5) + (0.5, -1, 0.25) = (0.5, -1, 5.25), with the camera at the origin
// looking along z. PIVOT puts the object's origin there and CENTER the middle of its bounds, which
// has to hold after rotation and scale are applied.
TEST_P(Preview3DAnchorTest, TheShotPointIsAheadOfTheCameraPlusTheOffset)
{
    const AnchorCase& c = GetParam();
    Preview3D::SnapObject entry = Entry(OffCentreBox("Hat"));
    entry.m_Distance = 5.0f;
    entry.m_ScaleFactor = 1.5f;
    entry.m_Rotation = {0.0f, 90.0f, 30.0f};
    entry.m_Offset = {0.5f, -1.0f, 0.25f};
    Preview3D& preview = Preview3D::Spawn(driver.world(), [&](Preview3D& _P) {
        _P.m_Anchor = c.anchor;
        _P.m_Resolution = {16, 16};
        _P.m_Objects = {entry};
        _P.m_ExportFolder = folder.File("icons");
    });
    ASSERT_TRUE(RunToEnd(preview));
    ASSERT_EQ(recorder.shots.size(), 1u);
    const Shot& shot = recorder.shots[0];
    const Vector3 shotPoint = Vector3{0.0f, 0.0f, 5.0f} + entry.m_Offset;
    ExpectNear(c.boundsCentred ? shot.boundsCenter : shot.position, shotPoint);
    EXPECT_TRUE(shot.localRotation == Quaternion::Euler(entry.m_Rotation));
    // The root's own scale of 2 times the factor of 1.5.
    ExpectNear(shot.localScale, {3.0f, 3.0f, 3.0f});
    if (c.boundsCentred)
    {
        // The mesh's offset of (0.25, 0.5, 0) grows by 3 to a length of about 1.68, and turning
        // does not change that. The origin must therefore lie well away from the shot point, or
        // CENTER has done nothing.
        EXPECT_GT((shot.position - shotPoint).magnitude(), 0.5f) << "the origin should have moved off the shot point";
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Anchors, Preview3DAnchorTest,
                         ::testing::Values(AnchorCase{"Pivot", Preview3D::SnapAnchor::PIVOT, false},
                                           AnchorCase{"Center", Preview3D::SnapAnchor::CENTER, true}),
                         [](const auto& _Info) { return std::string(_Info.param.name); });

// Two unusable entries stand ahead of a good one, so the test also proves that the list goes on
// past them. Skipped entries log an error each but leave failed() false, unlike a failed render or
// write.
TEST_F(Preview3DTest, CenterSkipsATemplateWithoutAMeshRendererAndGoesOn)
{
    Preview3D& preview = Preview3D::Spawn(driver.world(), [&](Preview3D& _P) {
        _P.m_Anchor = Preview3D::SnapAnchor::CENTER;
        _P.m_Resolution = {16, 16};
        _P.m_Objects = {Entry(OffCentreBox("Ghost", false)), Entry(Template()), Entry(OffCentreBox("Hat"))};
        _P.m_ExportFolder = folder.File("icons");
    });
    ASSERT_TRUE(RunToEnd(preview));
    EXPECT_FALSE(preview.failed());
    // Entries are numbered from 0 in the log, and the template is named where there is one.
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"entry 0", "'Ghost'", "no MeshRenderer on its root", "skipped"}), 1);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"entry 1", "no template", "skipped"}), 1);
    ASSERT_EQ(recorder.shots.size(), 1u);
    EXPECT_EQ(recorder.shots[0].children, (std::vector<std::string>{"Hat"}));
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"icons"}));
    EXPECT_EQ(preview.writtenFiles(), (std::vector<std::string>{folder.File("icons") + "/Hat.png"}));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Preview3D", "Cam"}));
}

// The file name comes from the template's name, so the second picture overwrites the first.
// writtenFiles() counts writes, not distinct files, and lists the path twice. The export folder
// lies three levels deep and does not exist beforehand, so its parents have to be made as well.
TEST_F(Preview3DTest, TheSameTemplateTwiceWritesItsFileTwiceAndTheSecondStays)
{
    const Template hat = OffCentreBox("Hat");
    Preview3D& preview = Spawn({Entry(hat), Entry(hat)}, folder.File("deep/er/icons"));
    ASSERT_TRUE(RunToEnd(preview));
    const std::string path = folder.File("deep/er/icons") + "/Hat.png";
    EXPECT_EQ(preview.writtenFiles(), (std::vector<std::string>{path, path}));
    EXPECT_EQ(CountLines(log, LogLevel::Info, {"Take shot to: " + path}), 2);
    int width = 0, height = 0;
    // The second shot was painted with colors[1]; finding colors[0] would mean the later write was
    // lost.
    EXPECT_EQ(PngPixel(path, width, height).ToHex(), recorder.colors[1].ToHex()) << "the first picture was kept";
}

TEST_F(Preview3DTest, AnExistingPictureIsReplaced)
{
    folder.Write("icons/Hat.png", std::string(100000, 'x'));
    Preview3D& preview = Spawn({Entry(OffCentreBox("Hat"))}, folder.File("icons"));
    ASSERT_TRUE(RunToEnd(preview));
    int width = 0, height = 0;
    EXPECT_EQ(PngPixel(folder / "icons/Hat.png", width, height).ToHex(), recorder.colors[0].ToHex());
    // A decoder stops at the end of the picture and would not notice old bytes behind it, so the
    // colour check alone could pass on a file that was overwritten but not shortened.
    EXPECT_LT(std::filesystem::file_size(folder / "icons/Hat.png"), 100000u) << "the old bytes were not cut off";
}

struct BadFolderCase
{
    const char* name;
    const char* setup;  // a file made first, relative to the temporary folder ("" for none)
    const char* folder; // m_ExportFolder, relative to the temporary folder (null: empty)
    const char* why;    // a piece of the error's reason
};

inline void PrintTo(const BadFolderCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class Preview3DBadFolderTest : public Preview3DTest, public ::testing::WithParamInterface<BadFolderCase>
{
};

// The first picture is rendered and only then fails to be written. That ends the whole run: Boots
// is not shot, one error names the path and its reason, and no copy stays in the world.
TEST_P(Preview3DBadFolderTest, APathThatCannotBeWrittenIsLoggedWithWhyAndEndsTheShots)
{
    const BadFolderCase& c = GetParam();
    // The setup string is dereferenced, so a case without a file must give an empty string, not
    // null; the folder below may be null.
    if (*c.setup)
        folder.Write(c.setup, "not a folder");
    // This case needs a folder where the picture should go, which the file written from setup
    // cannot provide, so it is recognised by its name. Renaming the case means changing this
    // comparison too.
    if (std::string(c.name) == "PictureIsAFolder")
        std::filesystem::create_directories(folder / "icons/Hat.png");
    const std::string exportFolder = c.folder ? folder.File(c.folder) : "";
    Preview3D& preview = Spawn({Entry(OffCentreBox("Hat")), Entry(OffCentreBox("Boots"))}, exportFolder);
    ASSERT_TRUE(RunToEnd(preview));
    EXPECT_TRUE(preview.failed());
    EXPECT_TRUE(preview.writtenFiles().empty());
    const std::string path = exportFolder + "/Hat.png";
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"'" + path + "'", c.why}), 1) << "expected an error naming " << path;
    EXPECT_EQ(recorder.shots.size(), 1u) << "the shots go on after a failed write";
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Preview3D", "Cam"}));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Preview3DBadFolderTest,
    ::testing::Values(BadFolderCase{"FolderUnderAFile", "blocker", "blocker/icons", "cannot be made"},
                      BadFolderCase{"FolderIsAFile", "icons", "icons", "cannot be made"},
                      BadFolderCase{"PictureIsAFolder", "", "icons", "Is a directory"},
                      BadFolderCase{"NoFolder", "", nullptr, "m_ExportFolder is empty"}),
    [](const auto& _Info) { return std::string(_Info.param.name); });

// Two errors are expected, one from the camera that cannot render and one from the preview naming
// the template. The missing folder shows that it is made when there is a picture to write, not
// ahead of the shots.
TEST_F(Preview3DTest, WithoutARendererNothingIsWrittenAndTheShotsEndFailed)
{
    RenderBackend::Unregister(driver.world(), recorder);
    Preview3D& preview = Spawn({Entry(OffCentreBox("Hat")), Entry(OffCentreBox("Boots"))}, folder.File("icons"));
    ASSERT_TRUE(RunToEnd(preview));
    EXPECT_TRUE(preview.failed());
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"Camera 'Cam'", "cannot render once"}), 1);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"no picture of 'Hat' could be rendered"}), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "icons"));
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Preview3D", "Cam"}));
}

struct ResolutionCase
{
    const char* name;
    Vector2Int size;
};

inline void PrintTo(const ResolutionCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class Preview3DResolutionTest : public Preview3DTest, public ::testing::WithParamInterface<ResolutionCase>
{
};

// The size is judged while the preview is being spawned: finished() and failed() hold before the
// driver has taken a step. The camera is made all the same, and the steps that follow confirm that
// no shot comes later.
TEST_P(Preview3DResolutionTest, AResolutionThatIsNoPictureSizeIsLoggedAndNoShotIsTaken)
{
    const Vector2Int size = GetParam().size;
    Preview3D& preview = Preview3D::Spawn(driver.world(), [&](Preview3D& _P) {
        _P.m_Resolution = size;
        _P.m_Objects = {Entry(OffCentreBox("Hat"))};
        _P.m_ExportFolder = folder.File("icons");
    });
    EXPECT_TRUE(preview.finished());
    EXPECT_TRUE(preview.failed());
    const std::string shown = "m_Resolution " + std::to_string(size.x) + " x " + std::to_string(size.y);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {shown, "no picture size"}), 1);
    EXPECT_NE(preview.camera(), nullptr);
    driver.Step(3);
    EXPECT_TRUE(recorder.shots.empty());
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Preview3D", "Cam"}));
}

// In each case one side is bad and the other a plain 64, so width and height must both be checked.
// The last case lies one past the limit.
INSTANTIATE_TEST_SUITE_P(Sizes, Preview3DResolutionTest,
                         ::testing::Values(ResolutionCase{"NoWidth", {0, 64}},
                                           ResolutionCase{"NegativeHeight", {64, -3}},
                                           ResolutionCase{"TooWide", {Preview3D::c_MaxResolution + 1, 64}}),
                         [](const auto& _Info) { return std::string(_Info.param.name); });
} // namespace
