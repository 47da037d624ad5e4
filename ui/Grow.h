#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

// Widens its object on the ground plane by m_GrowthFactor every frame (x and z; per frame, not per
// second) while its mesh colour pulses 0.35 s from m_FromColor to m_ToColor and 0.35 s back.
class Grow : public Behaviour
{
public:
    static constexpr float c_HalfPulseDuration = 0.35f;

    float m_GrowthFactor = 0.01f;
    Color m_FromColor = Color::white();
    Color m_ToColor = Color::white();

private:
    Vector3 m_StartScale = Vector3::one();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};
