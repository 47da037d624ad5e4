/*
 * Begin starts a deformation, Update ages it, and Shape scales the body from the rest scale that
 * Awake captured.
 */
#include "characters/CharacterSquash.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

void CharacterSquash::Awake()
{
    m_Rest = transform().localScale();
    m_Elapsed = m_Duration;
}

void CharacterSquash::Begin(float _Amount, float _Duration)
{
    m_Amount = _Amount;
    m_Duration = std::max(_Duration, 1e-3f);
    m_Elapsed = 0.0f;
    Shape();
}

float CharacterSquash::height() const
{
    const float left = 1.0f - std::clamp(m_Elapsed / m_Duration, 0.0f, 1.0f);
    // The square eases the end: halfway through a landing, -0.24 * 0.25 gives a height of 0.94.
    return 1.0f + m_Amount * left * left;
}

void CharacterSquash::Update()
{
    if (m_Elapsed >= m_Duration)
        return;
    m_Elapsed += Time::deltaTime();
    Shape();
}

void CharacterSquash::Shape()
{
    const float h = height();
    const float w = 1.0f / std::sqrt(h);
    transform().SetLocalScale({m_Rest.x * w, m_Rest.y * h, m_Rest.z * w});
}
