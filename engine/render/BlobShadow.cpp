#include "engine/render/BlobShadow.h"

#include "engine/core/Transform.h"

namespace
{
BlobShadow::GroundQuery& Query()
{
    static BlobShadow::GroundQuery s_Query;
    return s_Query;
}
} // namespace

void BlobShadow::SetGroundQuery(GroundQuery _Query) { Query() = std::move(_Query); }
bool BlobShadow::hasGroundQuery() { return static_cast<bool>(Query()); }

void BlobShadow::Refresh()
{
    const Vector3 p = transform().position();
    float floor = m_FloorHeight;
    if (m_UseRaycast && Query())
    {
        // Start a little above the pivot so that an object resting on the floor still finds it.
        const float start = 0.25f;
        if (!Query()(world(), {p.x, p.y + start, p.z}, m_FadeHeight + start, m_LayerMask, floor))
        {
            m_Visible = false;
            m_CurrentOpacity = 0.0f;
            return;
        }
    }
    const float height = p.y - floor;
    const float t = m_FadeHeight > 0.0f ? Mathf::Clamp01(height / m_FadeHeight) : (height > 0.0f ? 1.0f : 0.0f);
    m_Center = {p.x, floor + m_Lift, p.z};
    m_CurrentRadius = m_Radius * Mathf::Lerp(1.0f, m_MinScale, t);
    m_CurrentOpacity = m_Opacity * (1.0f - t);
    // A little below the floor still counts (a character sinking into a tile); far below does not.
    m_Visible = m_CurrentOpacity > 0.001f && height > -m_Radius;
}
