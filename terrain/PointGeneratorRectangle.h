#pragma once
#include "terrain/PointGenerator.h"

// A grid on the ground plane from the rectangle's low corner, m_Size.x along x and m_Size.y along z,
// a point every m_PointOffset up to below the far sides.
class PointGeneratorRectangle : public PointGenerator
{
public:
    // Editor values.
    Vector2 m_Size{3.0f, 3.0f};
    float m_PointOffset = 0.5f;

    void Generate() override;

protected:
    const char* KindName() const override { return "PointGeneratorRectangle"; }
};
