#pragma once
#include "terrain/PointGenerator.h"

// Fills the box of m_Size about the generator: one point at the centre of every cell of m_PointOffset,
// from the low corner on, up to below the far faces.
class PointGeneratorParallelepiped : public PointGenerator
{
public:
    // Editor values.
    Vector3 m_Size{3.0f, 3.0f, 3.0f};
    float m_PointOffset = 0.5f;
    bool m_OnlyBorders = false; // kept for the editor; the box is always filled

    void Generate() override;

protected:
    const char* KindName() const override { return "PointGeneratorParallelepiped"; }
};
