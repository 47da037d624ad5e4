/*
 * Keeps a marker at the screen's margin for a target outside the screen area, turned towards it.
 * Init hands over the target, camera, area and pixel sizes, and Update works from them every
 * frame: it projects the target, hides the marker if the point lies in the area, and otherwise
 * clamps the point to the margins, turns the marker and fades it. Without a target or camera the
 * image is switched off.
 */
#include "ui/ScreenMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

void ScreenMarker::Init(Transform* _Target, const Color& _Color, RectTransform* _ScreenRect, Camera* _MainCamera,
                        Vector2 _ScreenSize, Vector4 _Margins)
{
    m_Target = _Target;
    m_ScreenRect = _ScreenRect;
    m_MainCamera = _MainCamera;
    m_ScreenSize = _ScreenSize;
    m_Margins = _Margins;
    if (Image* image = m_MarkerImg.get())
        image->SetColor(_Color);
}

// Optional. Without this call the alpha of the colour given to Init stays; with it, Update
// overwrites the alpha in each frame the marker shows.
void ScreenMarker::SetFadeDistance(float _FadeDistance)
{
    m_FadeDistance = _FadeDistance;
    m_HasFadeDistance = true;
}

void ScreenMarker::Update()
{
    const Transform* target = m_Target.get();
    const Camera* camera = m_MainCamera.get();
    Image* image = m_MarkerImg.get();
    if (!target || !camera)
    {
        if (image)
            image->SetEnabled(false);
        return;
    }

    Vector3 p = target->position();
    const Vector3 c = camera->transform().position();
    // Behind the camera a point would project mirrored; flattening it onto the camera's plane keeps
    // the marker on the right side.
    if (Vector3::Dot(camera->transform().forward(), p - c) < 0.0f)
        p.z = c.z;
    const Vector3 projected = camera->WorldToScreenPoint(p);
    const Vector2 s{projected.x, projected.y};
    // Measured from the screen centre to the unclamped point, so the marker keeps the target's
    // bearing even when it is held in a corner.
    const Vector2 d = (s - m_ScreenSize * 0.5f).normalized();

    const RectTransform* area = m_ScreenRect.get();
    // With no area set, the marker shows wherever the target projects.
    if (area && RectTransformUtility::RectangleContainsScreenPoint(*area, s))
    {
        if (image)
            image->SetEnabled(false);
        return;
    }
    if (image)
        image->SetEnabled(true);

    // On a screen 1080 wide with side margins of 50, an x of 1300 becomes 1030 and -20 becomes 50.
    // The std::max keeps the upper bound from dropping below the lower one on a tiny screen, which
    // std::clamp does not allow.
    const Vector2 q{std::clamp(s.x, m_Margins.z, std::max(m_Margins.z, m_ScreenSize.x - m_Margins.w)),
                    std::clamp(s.y, m_Margins.x, std::max(m_Margins.x, m_ScreenSize.y - m_Margins.y))};
    Transform& marker = m_MarkerTr ? m_MarkerTr->transform() : transform();
    // A screen-space canvas has its world x, y in screen pixels.
    marker.SetPosition({q.x, q.y, 0.0f});
    // Down is the unturned direction: a target straight below gives 0 degrees, one straight to the
    // right gives 90.
    const float angle = Vector3::SignedAngle(Vector3::down(), {d.x, d.y, 0.0f}, Vector3::forward());
    marker.SetRotation(Quaternion::AngleAxis(angle, Vector3::forward()));

    if (m_HasFadeDistance && image)
    {
        Color color = image->color();
        const float beyond = (q - s).magnitude();
        // With a fade distance of 200, a point 50 pixels beyond the margin gives alpha 0.75, and
        // 200 or more gives 0. A distance of 0 or less would not divide properly, so it becomes a
        // hard switch: opaque at the margin, invisible beyond it.
        color.a = m_FadeDistance > 0.0f ? 1.0f - std::min(beyond, m_FadeDistance) / m_FadeDistance
                                        : (beyond > 0.0f ? 0.0f : 1.0f);
        image->SetColor(color);
    }
}
