#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Camera;
class World;

// A production tool: photographs templates one by one and writes each picture as a PNG (the shop's item
// pictures). On creation (Awake) it starts its sequence:
// 1. a root object "Cam" with a camera at the world origin, no rotation; it clears to m_BackgroundColor
//    with COLOR, only the depth (a transparent picture) with TRANSPARENT;
// 2. for each entry in order: a copy of the template as a child of "Cam", m_Distance ahead of it, turned
//    by m_Rotation, its own scale times m_ScaleFactor; with CENTER moved so that its mesh's bounds are
//    centred where its origin was; m_Offset added last. One frame later the camera renders once into
//    m_Resolution, the copy is destroyed; one frame later the picture goes to
//    m_ExportFolder/<template name>.png (folder made when missing, file replaced), and one frame passes;
// 3. it ends after the last entry; "Cam" stays.
// Errors are logged: an entry without a template, or without a MeshRenderer on its root under CENTER, is
// skipped; a picture that cannot be rendered or written ends the sequence as failed.
// Settings must be in place when it wakes: set them inside a build (Spawn does that) or in a template.
class Preview3D : public Behaviour
{
public:
    enum class SnapAnchor
    {
        PIVOT = 0,  // the template's origin is placed at the shot point
        CENTER = 1, // the centre of its mesh's bounds is
    };
    enum class SnapBackground
    {
        TRANSPARENT = 0,
        COLOR = 1,
    };

    struct SnapObject
    {
        Template m_Prefab;          // its name names the file
        float m_ScaleFactor = 1.0f; // multiplies the template's local scale
        float m_Distance = 2.0f;    // in front of the camera
        Vector3 m_Rotation;         // local rotation, Euler angles in degrees
        Vector3 m_Offset;           // added to the local position last
    };

    static constexpr const char* c_CameraName = "Cam";
    // Each side of a picture: an item picture needs far less, and a typo must not ask for gigabytes.
    static constexpr int c_MaxResolution = 8192;

    SnapAnchor m_Anchor = SnapAnchor::PIVOT;
    SnapBackground m_Background = SnapBackground::TRANSPARENT;
    ::Color m_BackgroundColor = ::Color::white(); // with COLOR
    Vector2Int m_Resolution{256, 256};            // width and height in pixels
    std::vector<SnapObject> m_Objects;
    std::string m_ExportFolder;

    // An object named "Preview3D" whose component gets its settings from _Setup before it wakes, so that
    // the shots start with them. A tool then steps frames until finished().
    static Preview3D& Spawn(World& _World, const std::function<void(Preview3D&)>& _Setup);

    // The sequence has ended, after the last entry or on a failure.
    bool finished() const { return m_Finished; }
    // It ended on an error (a picture that could not be rendered or written, a bad resolution).
    bool failed() const { return m_Failed; }
    // The files written, in order (a path twice when two entries share a template).
    const std::vector<std::string>& writtenFiles() const { return m_WrittenFiles; }
    // The "Cam" camera (null before the sequence made it, or once it is destroyed).
    Camera* camera() const { return m_Camera.get(); }

protected:
    void Awake() override;

private:
    Sequence TakeShots();
    // Places a fresh copy of the entry's template before the camera; null (logged) when the entry is skipped.
    GameObject* Place(const SnapObject& _Entry, size_t _Index, Transform& _Camera) const;
    bool WritePicture(const std::string& _Name, const std::vector<uint8_t>& _Png);
    void End(bool _Failed);

    Ref<Camera> m_Camera;
    std::vector<std::string> m_WrittenFiles;
    bool m_Finished = false;
    bool m_Failed = false;
};
