#pragma once
#include "terrain/PointGenerator.h"

// Fills the ball of m_Radius about the generator: the centres of the cells of m_PointOffset that lie
// within the radius.
class PointGeneratorSphere : public PointGenerator
{
public:
    // Editor values.
    float m_Radius = 4.0f;
    float m_PointOffset = 1.0f;

    void Generate() override;

protected:
    const char* KindName() const override { return "PointGeneratorSphere"; }
};
