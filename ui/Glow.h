#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"

// An endless colour pulse on the image of its object: 0.25 s from m_FromColor to m_ToColor, 0.25 s back.
class Glow : public Behaviour
{
public:
    static constexpr float c_HalfPulseDuration = 0.25f;

    Color m_FromColor = Color::white();
    Color m_ToColor = Color::white();

protected:
    void Start() override;
};
