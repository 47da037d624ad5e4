/*
 * Runs a frame-by-frame sequence that photographs a list of templates into PNG files. Spawn
 * applies the settings and then lets the component wake, which starts TakeShots; that loops over
 * the entries, using Place to set up each copy and WritePicture to store the result. The outcome
 * is kept in the finished and failed flags and the list of written files, which the caller polls
 * while it steps frames. An entry that cannot be placed is passed over, while a failed render or
 * write stops the whole run.
 */
#include "shop/Preview3D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

Preview3D& Preview3D::Spawn(World& _World, const std::function<void(Preview3D&)>& _Setup)
{
    // Inside a build Awake waits for EndBuild, so the sequence starts with the settings in place.
    _World.BeginBuild();
    Preview3D& preview = _World.CreateGameObject("Preview3D").AddComponent<Preview3D>();
    if (_Setup)
        _Setup(preview);
    _World.EndBuild();
    return preview;
}

void Preview3D::Awake() { StartSequence(TakeShots()); }

// Each way out of TakeShots calls this first; without it a tool waiting on finished() would step
// frames forever.
void Preview3D::End(bool _Failed)
{
    m_Finished = true;
    m_Failed = _Failed;
}

Sequence Preview3D::TakeShots()
{
    GameObject& cameraObject = world().CreateGameObject(c_CameraName);
    cameraObject.transform().SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
    Camera& camera = cameraObject.AddComponent<Camera>();
    if (m_Background == SnapBackground::COLOR)
    {
        camera.SetClearFlags(CameraClearFlags::SolidColor);
        camera.SetBackgroundColor(m_BackgroundColor);
    }
    else
        camera.SetClearFlags(CameraClearFlags::Depth);
    // Held as a Ref because the camera may be destroyed while the sequence waits; the checks below
    // rely on it turning null.
    m_Camera = &camera;

    const int width = m_Resolution.x, height = m_Resolution.y;
    if (width < 1 || height < 1 || width > c_MaxResolution || height > c_MaxResolution)
    {
        Log::Error("Preview3D on '" + gameObject().name() + "': m_Resolution " + std::to_string(width) + " x " +
                   std::to_string(height) + " is no picture size (each side 1 to " + std::to_string(c_MaxResolution) +
                   "); no shots taken");
        End(true);
        co_return;
    }

    // The size is read again on each pass, so entries appended during a wait are still
    // photographed. An empty list ends at once as a success.
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        // A copy: the list may change while the sequence waits.
        const SnapObject entry = m_Objects[i];
        if (!m_Camera)
        {
            Log::Error("Preview3D: the \"Cam\" object was destroyed; shots stop before '" + entry.m_Prefab.name() +
                       "'");
            End(true);
            co_return;
        }
        const Ref<GameObject> copy = Place(entry, i, m_Camera->transform());
        // A skipped entry costs no frame and does not count as a failure, so a run can succeed
        // with fewer files than entries.
        if (!copy)
            continue;
        co_await NextFrame();

        Texture2D picture(1, 1); // the shot gives it its size
        // The camera is tested again because a frame has passed since the check at the top of the
        // loop.
        const bool rendered = m_Camera && m_Camera->RenderOnce(width, height, picture);
        // Removed before the result is looked at, so a failed render leaves no copy behind either.
        // The copy may already be gone after the wait.
        if (copy)
            world().Destroy(copy.get());
        if (!rendered)
        {
            Log::Error("Preview3D: no picture of '" + entry.m_Prefab.name() + "' could be rendered; shots stop");
            End(true);
            co_return;
        }
        co_await NextFrame();

        if (!WritePicture(entry.m_Prefab.name(), picture.EncodeToPNG()))
        {
            End(true);
            co_return;
        }
        co_await NextFrame();
    }
    End(false);
}

GameObject* Preview3D::Place(const SnapObject& _Entry, size_t _Index, Transform& _Camera) const
{
    const std::string entry = "Preview3D: entry " + std::to_string(_Index) + " of m_Objects";
    if (!_Entry.m_Prefab)
    {
        Log::Error(entry + " has no template (m_Prefab is empty); skipped");
        return nullptr;
    }
    // The name becomes the file name; an empty one would give a file called just ".png".
    if (_Entry.m_Prefab.name().empty())
    {
        Log::Error(entry + ": its template has no name to name the picture; skipped");
        return nullptr;
    }
    GameObject* copy = world().Instantiate(_Entry.m_Prefab, &_Camera);
    if (!copy)
        return nullptr;
    Transform& t = copy->transform();
    // The camera looks along its own +z.
    t.SetLocalPosition(Vector3::forward() * _Entry.m_Distance);
    t.SetLocalRotation(Quaternion::Euler(_Entry.m_Rotation));
    // Multiplying keeps the template's own proportions; its own position and rotation are replaced
    // above.
    t.SetLocalScale(t.localScale() * _Entry.m_ScaleFactor);
    if (m_Anchor == SnapAnchor::CENTER)
    {
        MeshRenderer* renderer = copy->GetComponent<MeshRenderer>();
        if (!renderer)
        {
            Log::Error(entry + ": template '" + _Entry.m_Prefab.name() +
                       "' has no MeshRenderer on its root, which the CENTER anchor needs; skipped");
            world().DestroyImmediate(copy);
            return nullptr;
        }
        const Vector3 pivot = t.position();
        // Moves the copy by pivot minus centre. With the pivot at (0, 0, 2) and the centre at (0,
        // 0.5, 2), the pivot goes to (0, -0.5, 2) and the centre lands on (0, 0, 2). This must
        // follow the rotation and scale, which both shift the bounds.
        t.SetPosition(pivot - (renderer->bounds().center - pivot));
    }
    // Added after centring, which would otherwise cancel part of it. The offset is along the
    // camera's axes, since the copy is its child.
    t.SetLocalPosition(t.localPosition() + _Entry.m_Offset);
    return copy;
}

bool Preview3D::WritePicture(const std::string& _Name, const std::vector<uint8_t>& _Png)
{
    const std::string path = m_ExportFolder + "/" + _Name + ".png";
    if (m_ExportFolder.empty())
    {
        Log::Error("Preview3D: m_ExportFolder is empty, so '" + path + "' would land in the root folder; shots stop");
        return false;
    }
    std::error_code error;
    // A folder that already exists is no error here, and the error_code form reports failure
    // without throwing.
    std::filesystem::create_directories(m_ExportFolder, error);
    if (error)
    {
        Log::Error("Preview3D: cannot write '" + path + "': the folder '" + m_ExportFolder + "' cannot be made (" +
                   error.message() + "); shots stop");
        return false;
    }
    Log::Info("Take shot to: " + path);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
    {
        Log::Error("Preview3D: cannot write '" + path + "': " + std::strerror(errno) + "; shots stop");
        return false;
    }
    file.write(reinterpret_cast<const char*>(_Png.data()), static_cast<std::streamsize>(_Png.size()));
    // Closing flushes the buffered bytes, so a write that fails only at that point, as on a full
    // disk, is still caught by the test below.
    file.close();
    if (!file)
    {
        Log::Error("Preview3D: writing '" + path + "' failed: " + std::strerror(errno) + "; shots stop");
        return false;
    }
    // Reached only after a complete write, so the list never names a file that failed.
    m_WrittenFiles.push_back(path);
    return true;
}
