#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <array>

// A quadrilateral marker for the mesh creator: four corner transforms, in order around it. The face
// is seen from the side where the corners run clockwise.
class Face : public Component
{
public:
    // Editor values.
    Ref<Transform> m_Point1;
    Ref<Transform> m_Point2;
    Ref<Transform> m_Point3;
    Ref<Transform> m_Point4;

    std::array<Ref<Transform>, 4> Corners() const { return {m_Point1, m_Point2, m_Point3, m_Point4}; }
};
