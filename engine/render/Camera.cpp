/*
 * Turns a camera's settings and its object's transform into matrices, point conversions and rays,
 * and keeps the process-wide camera lists that the static queries walk. Points travel world to
 * viewport to screen and back, with z carried through as the distance along forward. pixelRect and
 * aspect feed these conversions and are worked out afresh on each call, so a new target or size
 * counts at once. The lists hold raw pointers, so a camera has to leave both before its memory
 * goes.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"

#include <algorithm>

namespace
{
// Enabled cameras; kept by OnEnable/OnDisable so that Camera::main() needs no scene search.
std::vector<Camera*>& Registry()
{
    // A static inside the function is built on first use, so a camera constructed during static
    // initialisation already finds its list.
    static std::vector<Camera*> s_Cameras;
    return s_Cameras;
}

// Every camera that exists, in creation order; kept by the constructor and the destructor.
std::vector<Camera*>& Everyone()
{
    static std::vector<Camera*> s_Cameras;
    return s_Cameras;
}

// The world test applies only while some world is active; with none, cameras of every world pass.
bool Listed(const Camera& _Camera)
{
    const World* active = World::Active();
    return _Camera.IsAlive() && (!active || &_Camera.world() == active) && _Camera.isActiveAndEnabled();
}

// Keeps divisions finite for points in the camera's plane.
float NonZero(float _V) { return std::fabs(_V) < 1e-7f ? (_V < 0.0f ? -1e-7f : 1e-7f) : _V; }
} // namespace

Camera::Camera() { Everyone().push_back(this); }

Camera::~Camera()
{
    // Erasing a pointer that is not listed does nothing, so this also covers a camera that
    // OnDisable has already taken out.
    std::erase(Registry(), this);
    std::erase(Everyone(), this);
}

void Camera::OnEnable()
{
    // A second entry would make allCamerasCount count this camera twice and GetAllCameras return
    // it twice.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end())
        Registry().push_back(this);
}

void Camera::OnDisable() { std::erase(Registry(), this); }

Camera* Camera::main()
{
    Camera* best = nullptr;
    // The registry is in order of enabling, which changes when a camera is switched off and on, so
    // the lowest instance ID decides instead.
    for (Camera* c : Registry())
        if (Listed(*c) && c->CompareTag("MainCamera") && (!best || c->GetInstanceID() < best->GetInstanceID()))
            best = c;
    return best;
}

void Camera::GetAllCameras(std::vector<Camera*>& _Out)
{
    _Out.clear();
    for (Camera* c : Registry())
        if (Listed(*c))
            _Out.push_back(c);
    std::sort(_Out.begin(), _Out.end(), [](const Camera* _A, const Camera* _B) {
        // std::sort does not preserve the order of equal elements; the ID tie-break keeps cameras
        // of equal depth in the same order from call to call.
        if (_A->depth() != _B->depth())
            return _A->depth() < _B->depth();
        return _A->GetInstanceID() < _B->GetInstanceID();
    });
}

int Camera::allCamerasCount()
{
    int count = 0;
    for (Camera* c : Registry())
        if (Listed(*c))
            ++count;
    return count;
}

void Camera::GetCamerasBelow(const Transform& _Root, std::vector<Camera*>& _Out)
{
    _Out.clear();
    for (Camera* c : Everyone())
        if (c->IsAlive() && c->transform().IsChildOf(_Root))
            _Out.push_back(c);
}

Rect Camera::pixelRect() const
{
    const float w = static_cast<float>(m_TargetTexture ? m_TargetTexture->width() : Screen::width());
    const float h = static_cast<float>(m_TargetTexture ? m_TargetTexture->height() : Screen::height());
    // The edges are clamped, not the size, so a rectangle hanging over the border is cut rather
    // than shifted. With x -0.25 and width 0.5 on an 800 pixel target, the edges become 0 and
    // 0.25, giving x 0 and width 200.
    const float x0 = Mathf::Clamp01(m_Rect.x), y0 = Mathf::Clamp01(m_Rect.y);
    const float x1 = Mathf::Clamp01(m_Rect.x + m_Rect.width), y1 = Mathf::Clamp01(m_Rect.y + m_Rect.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const
{
    // Zero or a negative override counts as unset, which is how ResetAspect works.
    if (m_AspectOverride > 0.0f)
        return m_AspectOverride;
    const Rect r = pixelRect();
    // An empty rectangle answers 1 instead of dividing by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::SetReplacementShader(std::string _Shader, std::string _Tag)
{
    m_ReplacementShader = std::move(_Shader);
    m_ReplacementTag = std::move(_Tag);
}

void Camera::CopyFrom(const Camera& _Other)
{
    m_FieldOfView = _Other.m_FieldOfView;
    m_Near = _Other.m_Near;
    m_Far = _Other.m_Far;
    m_Orthographic = _Other.m_Orthographic;
    m_OrthographicSize = _Other.m_OrthographicSize;
    m_AspectOverride = _Other.m_AspectOverride;
    m_Rect = _Other.m_Rect;
    m_BackgroundColor = _Other.m_BackgroundColor;
    m_ClearFlags = _Other.m_ClearFlags;
    m_Depth = _Other.m_Depth;
    m_CullingMask = _Other.m_CullingMask;
    m_DepthTextureMode = _Other.m_DepthTextureMode;
    // Both cameras now draw into the same texture object. The depth textures are not copied, as
    // each camera creates its own in UpdateDepthTextures.
    m_TargetTexture = _Other.m_TargetTexture;
    m_ReplacementShader = _Other.m_ReplacementShader;
    m_ReplacementTag = _Other.m_ReplacementTag;
}

Matrix4x4 Camera::projectionMatrix() const
{
    const float a = aspect();
    // The size is half the height and the aspect widens it: size 5 with aspect 2 shows 20 by 10
    // units.
    if (m_Orthographic)
        return Matrix4x4::Ortho(-m_OrthographicSize * a, m_OrthographicSize * a, -m_OrthographicSize,
                                m_OrthographicSize, m_Near, m_Far);
    return Matrix4x4::Perspective(m_FieldOfView, a, m_Near, m_Far);
}

// The camera's scale does not stretch the view.
Matrix4x4 Camera::worldToCameraMatrix() const
{
    // The translation applies first, then the inverse rotation, the same steps as in
    // WorldToViewportPoint.
    return Matrix4x4::Rotate(Quaternion::Inverse(transform().rotation())) * Matrix4x4::Translate(-transform().position());
}

Matrix4x4 Camera::cameraToWorldMatrix() const
{
    // Unit scale keeps this the inverse of worldToCameraMatrix, whatever scale the transform has.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
}

Vector3 Camera::WorldToViewportPoint(Vector3 _World) const
{
    const Vector3 v = Quaternion::Inverse(transform().rotation()) * (_World - transform().position());
    const float a = aspect();
    float halfHeight = m_OrthographicSize;
    // Half the height visible at the point's own distance: with a 60 degree field of view and z 10
    // it is about 5.77, so a point 5.77 above the axis gets ndcY 1 and viewport y 1. Behind the
    // camera z is negative and x and y come out mirrored, so callers must check the sign of the
    // returned z.
    if (!m_Orthographic)
        halfHeight = NonZero(v.z) * std::tan(m_FieldOfView * Mathf::Deg2Rad * 0.5f);
    const float ndcX = v.x / NonZero(halfHeight * a);
    const float ndcY = v.y / NonZero(halfHeight);
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, v.z};
}

Vector3 Camera::ViewportToViewSpace(Vector3 _Viewport) const
{
    const float ndcX = _Viewport.x * 2.0f - 1.0f;
    const float ndcY = _Viewport.y * 2.0f - 1.0f;
    // In perspective the offset grows with z, so z 0 collapses every viewport point onto the
    // camera's position. ScreenToWorldPoint therefore needs a real distance in z; an orthographic
    // camera spreads points at any z.
    const float halfHeight =
        m_Orthographic ? m_OrthographicSize : _Viewport.z * std::tan(m_FieldOfView * Mathf::Deg2Rad * 0.5f);
    return {ndcX * halfHeight * aspect(), ndcY * halfHeight, _Viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 _Viewport) const
{
    return transform().position() + transform().rotation() * ViewportToViewSpace(_Viewport);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 _Viewport) const
{
    const Rect r = pixelRect();
    return {r.x + _Viewport.x * r.width, r.y + _Viewport.y * r.height, _Viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 _Screen) const
{
    const Rect r = pixelRect();
    // Pixels are counted from the target's corner, not the rectangle's: with r.x 400 and width
    // 400, pixel 600 gives 0.5. Points outside the rectangle fall outside 0..1 and are not
    // clamped.
    return {(_Screen.x - r.x) / NonZero(r.width), (_Screen.y - r.y) / NonZero(r.height), _Screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 _World) const { return ViewportToScreenPoint(WorldToViewportPoint(_World)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 _Screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(_Screen)); }

Ray Camera::ViewportPointToRay(Vector3 _Viewport) const
{
    // The caller's z is replaced by the near distance, so the ray starts on the near plane and
    // misses anything closer.
    const Vector3 onNear = ViewportToWorldPoint({_Viewport.x, _Viewport.y, m_Near});
    if (m_Orthographic)
        return {onNear, transform().forward()};
    // Perspective rays fan out from the camera's position. This needs a near distance above zero,
    // or the two points coincide and leave no direction.
    return {onNear, (onNear - transform().position()).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 _Screen) const { return ViewportPointToRay(ScreenToViewportPoint(_Screen)); }

bool Camera::RenderOnce(int _Width, int _Height, Texture2D& _Out)
{
    if (_Width < 1 || _Height < 1)
    {
        Log::Error("Camera '" + gameObject().name() + "': cannot render once into " + std::to_string(_Width) + " x " +
                   std::to_string(_Height) + " pixels (both must be at least 1)");
        return false;
    }
    RenderBackend* backend = RenderBackend::For(world());
    if (!backend)
    {
        if (!m_ReportedNoBackend)
            Log::Error("Camera '" + gameObject().name() +
                       "': cannot render once, nothing draws this world (headless, or no GL renderer)");
        // The flag is never cleared, so this camera reports the lack of a backend once in its
        // life, while a bad size is logged on every call.
        m_ReportedNoBackend = true;
        return false;
    }
    return backend->RenderCameraOnce(*this, _Width, _Height, _Out);
}

void Camera::UpdateDepthTextures()
{
    // An empty pixel rectangle still yields a texture of at least 1 x 1.
    const int w = std::max(pixelWidth(), 1), h = std::max(pixelHeight(), 1);
    // The scene's depth is copied into the depth texture, which needs the same precision as the target's.
    const int depthBits = m_TargetTexture && m_TargetTexture->depth() == 32 ? 32 : 24;
    const auto refresh = [&](RenderTexturePtr& _Texture, bool _Wanted, RenderTextureFormat _Format, int _Bits,
                             const char* _Global) {
        if (!_Wanted)
        {
            _Texture.reset();
            return;
        }
        // Only a change of depth bits replaces the object; a change of size resizes it in place,
        // so pointers from depthTexture() survive it.
        if (!_Texture || _Texture->depth() != _Bits)
        {
            _Texture = RenderTexture::Create(w, h, _Bits, _Format);
            _Texture->SetName(std::string(_Global) + " of " + gameObject().name());
        }
        else
            _Texture->SetSize(w, h);
        // Published on every call, even when nothing changed, because the global name is shared
        // and the camera drawn before may have put its own texture there.
        Shader::SetGlobalTexture(_Global, TextureSlot(_Texture));
    };
    refresh(m_DepthTexture, HasFlag(m_DepthTextureMode, DepthTextureMode::Depth), RenderTextureFormat::Depth,
            depthBits, "_CameraDepthTexture");
    refresh(m_DepthNormalsTexture, HasFlag(m_DepthTextureMode, DepthTextureMode::DepthNormals),
            RenderTextureFormat::ARGB32, 24, "_CameraDepthNormalsTexture");
}
