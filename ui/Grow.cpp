#include "ui/Grow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "ui/ColorPulse.h"

void Grow::Awake() { m_StartScale = transform().localScale(); }

// Each time it is switched on (a copy taken again from its pool, too) it grows anew from its first size.
void Grow::OnEnable()
{
    transform().SetLocalScale(m_StartScale);
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer)
    {
        Log::Error("Grow on '" + gameObject().name() + "' has no MeshRenderer; its colour does not pulse");
        return;
    }
    // The renderer's own material copy, so the pulse tints no other object sharing the material.
    MaterialPtr material = renderer->material();
    StartSequence(ColorPulse([material](const Color& _Color) { material->SetColor(_Color); }, m_FromColor, m_ToColor,
                             c_HalfPulseDuration));
}

void Grow::Update()
{
    Vector3 scale = transform().localScale();
    scale.x += m_GrowthFactor;
    scale.z += m_GrowthFactor;
    transform().SetLocalScale(scale);
}
