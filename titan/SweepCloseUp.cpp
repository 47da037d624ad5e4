/*
 * Remembers the sweep that Swipe::onStarted announces, and while that sweep exists places a camera
 * above and behind the hand every frame.
 */
#include "titan/SweepCloseUp.h"

#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "titan/Swipe.h"

void SweepCloseUp::Awake()
{
    Swipe::onStarted.Add(this, &SweepCloseUp::OnStarted);
    Show();
}

void SweepCloseUp::OnDestroy()
{
    Swipe::onStarted.Remove(this, &SweepCloseUp::OnStarted);
}

void SweepCloseUp::OnStarted(Swipe& _Swipe)
{
    m_Swipe = &_Swipe;
    Show();
}

// After the sweep's animation has placed the hand this frame, so the inset never trails it.
void SweepCloseUp::LateUpdate()
{
    // No event reports the end of a sweep: the inset goes dark here, once the reference to the
    // sweep is empty.
    Show();
    Camera* camera = m_Camera.get();
    const Swipe* swipe = m_Swipe.get();
    if (!camera || !swipe)
        return;
    const Transform* hand = swipe->transform().parent();
    const Vector3 target = (hand ? *hand : swipe->transform()).TransformPoint(m_HandMiddle);
    Vector3 towardTitan = transform().position() - target;
    towardTitan.y = 0.0f;
    // If this object is straight above the hand, dropping y leaves nothing to normalise, so a
    // fixed direction steps in.
    towardTitan = towardTitan.sqrMagnitude() > 1e-6f ? towardTitan.normalized() : Vector3::forward();
    const Vector3 eye = target + towardTitan * m_Back + Vector3::up() * m_Height;
    camera->transform().SetPositionAndRotation(eye, Quaternion::LookRotation(target - eye));
}

void SweepCloseUp::Show()
{
    if (Camera* camera = m_Camera.get(); camera && camera->enabled() != isShowing())
        camera->SetEnabled(isShowing());
}
