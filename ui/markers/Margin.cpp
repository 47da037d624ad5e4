/*
 * Turns one margin setting into pixels, with one overload supplying the current screen size and
 * the other doing the arithmetic for whatever size it is given.
 */
#include "ui/markers/Margin.h"

#include "engine/core/Mathf.h"
#include "engine/core/Screen.h"

namespace CustomPackages
{
float Margin::GetValue(float _CanvasScale) const
{
    return GetValue(_CanvasScale, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

float Margin::GetValue(float _CanvasScale, Vector2 _ScreenSize) const
{
    // Only the ratio types use the clamped size: 0.1 of a height of 1000 gives 100, and 1.5 counts
    // as 1. Pixel sizes are not limited.
    const float ratio = Mathf::Clamp(m_MarginSize, -1.0f, 1.0f);
    switch (m_MarginType)
    {
    case MarginType::PIXEL_BASED:
        return m_MarginSize;
    case MarginType::PIXEL_CANVAS_SCALED_BASED:
        return m_MarginSize * _CanvasScale;
    case MarginType::RATIO_HEIGHT_BASED:
        return ratio * _ScreenSize.y;
    case MarginType::RATIO_WIDTH_BASED:
        return ratio * _ScreenSize.x;
    case MarginType::RATIO_HEIGHT_AND_WIDTH_BASED:
        return ratio * (m_MarginSide == MarginSide::TOP || m_MarginSide == MarginSide::BOTTOM ? _ScreenSize.y
                                                                                               : _ScreenSize.x);
    }
    return 0.0f;
}
} // namespace CustomPackages
