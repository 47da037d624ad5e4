#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layers.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/RenderTexture.h"

#include <cstdint>
#include <string>
#include <vector>

enum class CameraClearFlags
{
    Skybox,     // the sky gradient of RenderSettings
    SolidColor, // backgroundColor
    Depth,      // depth only: draws over the cameras before it
    Nothing,
};

// Which extra textures the camera renders before its own pass (flags).
enum class DepthTextureMode : uint32_t
{
    None = 0,
    Depth = 1,        // "_CameraDepthTexture"
    DepthNormals = 2, // "_CameraDepthNormalsTexture"
};
inline DepthTextureMode operator|(DepthTextureMode _A, DepthTextureMode _B)
{
    return static_cast<DepthTextureMode>(static_cast<uint32_t>(_A) | static_cast<uint32_t>(_B));
}
inline DepthTextureMode operator&(DepthTextureMode _A, DepthTextureMode _B)
{
    return static_cast<DepthTextureMode>(static_cast<uint32_t>(_A) & static_cast<uint32_t>(_B));
}
inline bool HasFlag(DepthTextureMode _Mode, DepthTextureMode _Flag) { return (_Mode & _Flag) != DepthTextureMode::None; }

// A view onto the world. View space looks along +z (left-handed, as the world); the projection maps it
// to OpenGL clip space. Screen points are pixels from the bottom-left of the camera's target with z the
// distance along the camera's forward; viewport points are the same in 0..1.
// Everything here works headless; the GL backend draws the enabled cameras by depth.
class Camera : public Behaviour
{
public:
    Camera();
    ~Camera() override;

    float fieldOfView() const { return m_FieldOfView; } // vertical, degrees
    void SetFieldOfView(float _Degrees) { m_FieldOfView = _Degrees; }
    float nearClipPlane() const { return m_Near; }
    void SetNearClipPlane(float _Near) { m_Near = _Near; }
    float farClipPlane() const { return m_Far; }
    void SetFarClipPlane(float _Far) { m_Far = _Far; }
    bool orthographic() const { return m_Orthographic; }
    void SetOrthographic(bool _Orthographic) { m_Orthographic = _Orthographic; }
    // Half the vertical extent of the view, in world units.
    float orthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float _Size) { m_OrthographicSize = _Size; }

    // Width over height: from the pixel rectangle unless set.
    float aspect() const;
    void SetAspect(float _Aspect) { m_AspectOverride = _Aspect; }
    void ResetAspect() { m_AspectOverride = 0.0f; }

    // Normalised viewport rectangle on the target (0, 0, 1, 1: all of it).
    const Rect& rect() const { return m_Rect; }
    void SetRect(const Rect& _Rect) { m_Rect = _Rect; }
    // In pixels of the target: the target texture, or the screen.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Color backgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(Color _Color) { m_BackgroundColor = _Color; }
    CameraClearFlags clearFlags() const { return m_ClearFlags; }
    void SetClearFlags(CameraClearFlags _Flags) { m_ClearFlags = _Flags; }
    // Cameras draw in increasing depth; the last one drawn ends on top.
    float depth() const { return m_Depth; }
    void SetDepth(float _Depth) { m_Depth = _Depth; }
    // Drawn after the interface canvases instead of before them (in depth order among such cameras), so
    // that what it sees lies over the interface: a reward burst over a screen's veil.
    bool drawsOverInterface() const { return m_DrawsOverInterface; }
    void SetDrawsOverInterface(bool _Over) { m_DrawsOverInterface = _Over; }
    // Layers drawn (a bit per layer).
    int cullingMask() const { return m_CullingMask; }
    void SetCullingMask(int _Mask) { m_CullingMask = _Mask; }
    bool DrawsLayer(int _Layer) const { return (m_CullingMask & (1 << _Layer)) != 0; }
    DepthTextureMode depthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(DepthTextureMode _Mode) { m_DepthTextureMode = _Mode; }

    // Null: the screen.
    RenderTexture* targetTexture() const { return m_TargetTexture.get(); }
    const RenderTexturePtr& targetTexturePtr() const { return m_TargetTexture; }
    void SetTargetTexture(RenderTexturePtr _Target) { m_TargetTexture = std::move(_Target); }

    // Draws every renderer with this shader instead of its own, choosing by the material's _Tag value
    // ("RenderType": a material whose tag is empty is skipped). Empty shader: normal drawing.
    void SetReplacementShader(std::string _Shader, std::string _Tag);
    void ResetReplacementShader() { SetReplacementShader({}, {}); }
    const std::string& replacementShader() const { return m_ReplacementShader; }
    const std::string& replacementTag() const { return m_ReplacementTag; }

    // Copies the settings (projection, clear, depth, mask, modes, rect, target), not the transform.
    void CopyFrom(const Camera& _Other);

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 _World) const;
    Vector3 ScreenToWorldPoint(Vector3 _Screen) const;
    Vector3 WorldToViewportPoint(Vector3 _World) const;
    Vector3 ViewportToWorldPoint(Vector3 _Viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 _Screen) const;
    Vector3 ViewportToScreenPoint(Vector3 _Viewport) const;
    // From the near plane through the point (z ignored).
    Ray ScreenPointToRay(Vector3 _Screen) const;
    Ray ViewportPointToRay(Vector3 _Viewport) const;

    // The depth texture this camera renders when its mode asks for one, sized to its pixels. The GL
    // backend calls UpdateDepthTextures before drawing the camera: it (re)creates the textures and
    // publishes them as the global "_CameraDepthTexture" / "_CameraDepthNormalsTexture".
    void UpdateDepthTextures();
    RenderTexture* depthTexture() const { return m_DepthTexture.get(); }
    RenderTexture* depthNormalsTexture() const { return m_DepthNormalsTexture.get(); }

    // Draws this camera once, now, into a fresh offscreen target of _Width x _Height pixels (RGBA, 8 bits a
    // channel, with a 32-bit depth buffer), reads the whole target back into _Out and answers true.
    // - What is drawn: what this camera draws of its world in a normal frame (its culling mask and view
    //   cull the world's renderers, particles and blob shadows; its replacement shader and depth-texture
    //   modes apply), whether or not it is enabled. No interface canvas, no overlay, no gizmos, no other
    //   camera; the window and the last frame are left as they were.
    // - Its clear flags decide the background: SolidColor clears to backgroundColor (alpha included);
    //   Depth and Nothing clear only the depth over a transparent target, so pixels nothing covers read
    //   (0, 0, 0, 0); Skybox draws the sky. Its rect applies within the target; what it leaves out reads
    //   transparent.
    // - _Out becomes _Width x _Height, RGBA 8 bits a channel, no mipmaps. Row 0 is the bottom row, as
    //   everywhere in Texture2D, so EncodeToPNG writes the picture upright.
    // - The camera's own target texture is put back afterwards (the shot's target is its own).
    // - Headless, or when no backend draws the camera's world: an error logged once for this camera,
    //   false, and nothing else changes (_Out included). A size below 1 x 1 is logged and answers false.
    bool RenderOnce(int _Width, int _Height, Texture2D& _Out);

    // The first enabled camera on an active object tagged "MainCamera" in the active world (oldest first).
    static Camera* main();
    // Enabled cameras of active objects in the active world, by depth (ties: oldest first).
    static void GetAllCameras(std::vector<Camera*>& _Out);
    static int allCamerasCount();
    // Every live camera on _Root or below it, enabled or not, active or not (in creation order): a short
    // list of all cameras is walked, not the hierarchy below _Root.
    static void GetCamerasBelow(const Transform& _Root, std::vector<Camera*>& _Out);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // View-space point from a viewport point whose z is the distance along forward.
    Vector3 ViewportToViewSpace(Vector3 _Viewport) const;

    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_AspectOverride = 0.0f;
    Rect m_Rect{0.0f, 0.0f, 1.0f, 1.0f};
    Color m_BackgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    CameraClearFlags m_ClearFlags = CameraClearFlags::Skybox;
    float m_Depth = 0.0f;
    bool m_DrawsOverInterface = false;
    int m_CullingMask = LayerMask::Everything;
    DepthTextureMode m_DepthTextureMode = DepthTextureMode::None;
    RenderTexturePtr m_TargetTexture;
    RenderTexturePtr m_DepthTexture;
    RenderTexturePtr m_DepthNormalsTexture;
    std::string m_ReplacementShader;
    std::string m_ReplacementTag;
    bool m_ReportedNoBackend = false;
};
