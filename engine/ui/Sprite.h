#pragma once
#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture2D.h"

// An area of a texture for an Image: the normalised UV rectangle, the borders kept unstretched when
// the image is sliced (texture pixels: left, bottom, right, top) and the texture pixels per
// reference unit.
struct Sprite
{
    TexturePtr texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    Vector4 border;
    float pixelsPerUnit = 1.0f;

    explicit operator bool() const { return texture != nullptr; }
    Vector2 pixelSize() const
    {
        return texture ? Vector2{uvRect.width * static_cast<float>(texture->width()),
                                 uvRect.height * static_cast<float>(texture->height())}
                       : Vector2::zero();
    }
    // In reference units.
    Vector2 size() const { return pixelSize() / pixelsPerUnit; }
    bool hasBorder() const { return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f; }
};

// White, anti-aliased shapes made in code, to tint: rounded rectangles for sliced buttons and panels,
// circles for knobs and dots. Each size is made once and shared.
class UISprites
{
public:
    // Corner radius in reference units; use it with Image type Sliced.
    static const Sprite& RoundedRect(float _Radius);
    // Diameter in reference units; use it with Image type Simple (or Filled for rings of progress).
    static const Sprite& Circle(float _Diameter);
};
