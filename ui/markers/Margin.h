#pragma once
#include "engine/core/Vector.h"

namespace CustomPackages
{
enum class MarginSide
{
    LEFT = 0,
    TOP = 1,
    RIGHT = 2,
    BOTTOM = 3,
};

// How a margin's size turns into screen pixels.
enum class MarginType
{
    PIXEL_BASED = 0,                  // the size as it is
    PIXEL_CANVAS_SCALED_BASED = 1,    // size x the canvas scale
    RATIO_HEIGHT_BASED = 2,           // size in [-1, 1] x screen height
    RATIO_WIDTH_BASED = 3,            // size in [-1, 1] x screen width
    RATIO_HEIGHT_AND_WIDTH_BASED = 4, // height for TOP and BOTTOM, width for LEFT and RIGHT
};

// One inset of the screen's inner margin, set with the scene. Several margins of one side add up.
struct Margin
{
    MarginSide m_MarginSide = MarginSide::LEFT;
    MarginType m_MarginType = MarginType::PIXEL_BASED;
    float m_MarginSize = 0.0f;

    MarginSide marginSide() const { return m_MarginSide; }
    // In pixels, for the current screen.
    float GetValue(float _CanvasScale) const;
    float GetValue(float _CanvasScale, Vector2 _ScreenSize) const;
};
} // namespace CustomPackages
