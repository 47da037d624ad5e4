/*
 * Moves a pick-up through its two flights: a throw to a random spot, and a homing flight to the
 * collector that took it. Both are sequences that raise a progress t from 0 to 1, one step a
 * frame, and both write the transform, so Pick stops a throw still under way. The pick flight
 * reports to its collector on arrival and then destroys the object.
 */
#include "collection/Collectible.h"

#include "collection/Collector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <sstream>
#include <string>

namespace
{
constexpr float c_LeastThrowDistance = 0.1f;

std::string Format(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}
} // namespace

void Collectible::Start() { RegisterMap(); }

void Collectible::Throw(Vector3 _From)
{
    m_IsThrowing = true;
    const float angle = Random::Range(0.0f, 360.0f);
    const Vector3 direction = Quaternion::AngleAxis(angle, Vector3::up()) * Vector3::forward();
    float radius = m_ThrowRadius;
    if (radius < c_LeastThrowDistance)
    {
        Log::Error("Collectible on \"" + gameObject().name() + "\": m_ThrowRadius is " + Format(m_ThrowRadius) +
                   ", below the least throw of " + Format(c_LeastThrowDistance) + "; thrown that far");
        // Keeps the range below in order: a radius of 0.05 becomes 0.1, so the pick-up lands
        // exactly 0.1 away.
        radius = c_LeastThrowDistance;
    }
    const float distance = Random::Range(c_LeastThrowDistance, radius);
    const Vector3 target = _From + direction * distance;
    StopSequence(m_ThrowSequence);
    m_ThrowSequence = StartSequence(ThrowCoroutine(_From, target));
}

void Collectible::Pick(Collector& _Collector)
{
    if (m_IsThrowing)
    {
        m_IsThrowing = false;
        StopSequence(m_ThrowSequence);
    }
    // Pick does not test this itself; callers ask IsPickable() first, so a pick-up already in
    // flight is not sent off twice.
    m_Picked = true;
    StartSequence(PickCoroutine(Ref<Collector>(&_Collector)));
}

float Collectible::ProgressStep(float _Duration, const char* _Field) const
{
    if (_Duration > 0.0f)
        return Time::deltaTime() / _Duration;
    Log::Error("Collectible on \"" + gameObject().name() + "\": " + _Field + " is " + Format(_Duration) +
               ", the move ends at once");
    return 1.0f;
}

Sequence Collectible::ThrowCoroutine(Vector3 _From, Vector3 _To)
{
    float t = 0.0f;
    while (true)
    {
        t += ProgressStep(m_ThrowDuration, "m_ThrowDuration");
        const Vector3 ground = Vector3::Lerp(_From, _To, m_ThrowCurve.Evaluate(t));
        const float height = Mathf::Lerp(0.0f, m_ThrowHeight, m_ThrowHeightCurve.Evaluate(t));
        // The height is absolute: the y of _From and _To plays no part in it.
        transform().SetPosition({ground.x, height, ground.z});
        // Thrown in the frame it was spawned, it has not registered yet: it is filed where it lands.
        if (m_MapIndex >= 0)
            UpdateMap();
        co_await NextFrame();
        if (t >= 1.0f)
            break;
    }
    m_IsThrowing = false;
}

Sequence Collectible::PickCoroutine(Ref<Collector> _Collector)
{
    const Vector3 base = transform().position();
    float t = 0.0f;
    while (t < 1.0f)
    {
        Collector* collector = _Collector.get();
        if (!collector)
            break;
        t += ProgressStep(m_PickDuration, "m_PickDuration");
        // The start stays fixed while the collector's position is read anew each frame, so the
        // flight follows a moving collector.
        transform().SetPosition(Vector3::Slerp(base, collector->transform().position(), m_PickCurve.Evaluate(t)));
        co_await NextFrame();
    }
    // The collector is looked up again because it may have gone during the last wait; the pick-up
    // is then destroyed uncounted.
    if (t >= 1.0f)
        if (Collector* collector = _Collector.get())
            collector->OnCollectibleTouched();
    Destroy(&gameObject());
}
