#include "characters/HitFlash.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

#include <algorithm>

void HitFlash::Flash(Renderer& _Skin)
{
    // A second flash over a first keeps the real colour, not the half-white one.
    if (!IsFlashing() || m_Skin != &_Skin)
        m_Base = _Skin.material()->color();
    m_Skin = &_Skin;
    m_Elapsed = 0.0f;
    Paint(1.0f);
}

void HitFlash::Update()
{
    if (!IsFlashing())
        return;
    m_Elapsed += Time::deltaTime();
    const float left = 1.0f - std::clamp(m_Elapsed / c_Duration, 0.0f, 1.0f);
    Paint(left * left);
}

void HitFlash::Paint(float _Whiteness)
{
    if (Renderer* skin = m_Skin.get())
        skin->material()->SetColor(Color::Lerp(m_Base, Color::white().WithAlpha(m_Base.a), _Whiteness));
}
