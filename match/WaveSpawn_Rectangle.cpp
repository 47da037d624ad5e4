/*
 * Draws wave start points evenly over a rectangular frame. SampleLocal picks the point in the
 * spawner's flat local plane, and GetPosition turns it with the spawner and adds its position.
 * Start only reports unusable extents, so SampleLocal corrects or refuses them itself on each
 * call.
 */
#include "match/WaveSpawn_Rectangle.h"

#include "engine/assets/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/overlay/Gizmos.h"

#include <algorithm>
#include <string>

Vector3 WaveSpawn_Rectangle::GetPosition() const
{
    const Vector2 local = SampleLocal();
    return transform().position() + transform().rotation() * Vector3(local.x, 0.0f, local.y);
}

Vector2 WaveSpawn_Rectangle::SampleLocal() const
{
    // The frame is four strips: a far and a near one of full width, and a left and a right one
    // between them. Pick a strip by its area, then a point inside it.
    const float outerX = std::max(m_MaxRect.x, 0.0f);
    const float outerZ = std::max(m_MaxRect.y, 0.0f);
    // Forces 0 <= inner <= outer on both axes, so that no strip gets a negative area that would
    // upset the pick below.
    const float innerX = std::clamp(m_MinRect.x, 0.0f, outerX);
    const float innerZ = std::clamp(m_MinRect.y, 0.0f, outerZ);
    // Each of these is the area of one strip, hence the doubling in the total. With m_MinRect (1,
    // 1) and m_MaxRect (3, 2) they are 6 and 4, and the total is 20: the outer 6 x 4 less the
    // inner 2 x 2.
    const float wideArea = 2.0f * outerX * (outerZ - innerZ);
    const float sideArea = (outerX - innerX) * 2.0f * innerZ;
    const float total = 2.0f * (wideArea + sideArea);
    // Written as a negation so that a NaN total also ends here.
    if (!(total > 0.0f))
        return Vector2::zero();

    float pick = Random::Range(0.0f, total);
    if (pick < 2.0f * wideArea)
    {
        const float x = Random::Range(-outerX, outerX);
        const float z = Random::Range(innerZ, outerZ);
        return {x, pick < wideArea ? z : -z};
    }
    // What remains of the pick chooses the side. In the example above a pick of 17 leaves 5, which
    // is past sideArea 4, so the point falls in the left strip.
    pick -= 2.0f * wideArea;
    const float x = Random::Range(innerX, outerX);
    const float z = Random::Range(-innerZ, innerZ);
    return {pick < sideArea ? x : -x, z};
}

void WaveSpawn_Rectangle::Start()
{
    const std::string on = "WaveSpawn_Rectangle on \"" + gameObject().name() + "\": ";
    auto pair = [](Vector2 _V) { return JsonDetail::Describe(JsonDetail::WriteLeaf(_V)); };
    // The order matters: once negative and oversized inner values are ruled out, the last test's
    // >= can only mean equal sides. One equal side is fine, as two strips remain.
    if (m_MinRect.x < 0.0f || m_MinRect.y < 0.0f || m_MaxRect.x < 0.0f || m_MaxRect.y < 0.0f)
        Log::Error(on + "m_MinRect and m_MaxRect must not be negative, got " + pair(m_MinRect) + " and " +
                   pair(m_MaxRect));
    else if (m_MinRect.x > m_MaxRect.x || m_MinRect.y > m_MaxRect.y)
        Log::Error(on + "m_MinRect " + pair(m_MinRect) + " must fit inside m_MaxRect " + pair(m_MaxRect));
    else if (m_MaxRect.x <= 0.0f || m_MaxRect.y <= 0.0f || (m_MinRect.x >= m_MaxRect.x && m_MinRect.y >= m_MaxRect.y))
        Log::Error(on + "the frame between m_MinRect " + pair(m_MinRect) + " and m_MaxRect " + pair(m_MaxRect) +
                   " has no area; every wave would start at the spawner");
}

void WaveSpawn_Rectangle::OnDrawGizmos()
{
    Gizmos::color = Color(0.0f, 1.0f, 1.0f);
    Gizmos::matrix = Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
    Gizmos::DrawWireCube(Vector3::zero(), Vector3(2.0f * m_MinRect.x, 0.0f, 2.0f * m_MinRect.y));
    Gizmos::DrawWireCube(Vector3::zero(), Vector3(2.0f * m_MaxRect.x, 0.0f, 2.0f * m_MaxRect.y));
    // The matrix is shared by all gizmos, so it must not stay set for the next one drawn.
    Gizmos::matrix = Matrix4x4::identity();
}
