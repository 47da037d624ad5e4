#pragma once
#include "terrain/PointGenerator.h"

// A fan of arcs about the generator, on the ground plane: arcs every m_LineOffset from the centre out
// to below m_Radius (the first one always), each from m_AngleDirection - m_HalfAngle to below
// m_AngleDirection + m_HalfAngle (its first point always). Angles run from +x towards +z.
class PointGeneratorCircle : public PointGenerator
{
public:
    PointGeneratorCircle() { m_HasNoise = false; }

    // Editor values.
    float m_Radius = 4.0f;
    float m_PointOffset = 1.0f; // along an arc, the points are m_PointOffset / pi apart
    float m_LineOffset = 1.0f;  // between arcs
    float m_HalfAngle = 45.0f;  // degrees
    float m_AngleDirection = 0.0f; // degrees

    void Generate() override;

protected:
    const char* KindName() const override { return "PointGeneratorCircle"; }
};
