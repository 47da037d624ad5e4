#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

// Squash and stretch of a character's body, for the eye only: taller and thinner as it leaves the floor,
// flatter and wider as it lands, easing back to its own shape. It sits on the animated body, which has no
// collider, and keeps the body's volume. It runs on game time, so a pause or a hit-stop holds it.
class CharacterSquash : public Behaviour
{
public:
    static constexpr float c_JumpStretch = 0.18f;
    static constexpr float c_JumpDuration = 0.28f;
    static constexpr float c_LandSquash = -0.24f;
    static constexpr float c_LandDuration = 0.2f;

    void Stretch() { Begin(c_JumpStretch, c_JumpDuration); }
    void Squash() { Begin(c_LandSquash, c_LandDuration); }
    // The height factor now: above 1 stretched, below 1 squashed, 1 at rest.
    float height() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Begin(float _Amount, float _Duration);
    void Shape();

    Vector3 m_Rest = Vector3::one();
    float m_Amount = 0.0f;
    float m_Duration = 1.0f;
    float m_Elapsed = 0.0f;
};
