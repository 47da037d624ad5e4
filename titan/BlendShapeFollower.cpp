/*
 * Compares the weights index by index and writes only those that differ; if either renderer is
 * gone, the target keeps its last weights.
 */
#include "titan/BlendShapeFollower.h"

#include "engine/render/Renderer.h"

void BlendShapeFollower::Follow()
{
    SkinnedMeshRenderer* source = m_Source.get();
    SkinnedMeshRenderer* target = m_Target.get();
    if (!source || !target)
        return;
    for (int i = 0; i < m_ShapeCount; ++i)
    {
        const float weight = source->GetBlendShapeWeight(i);
        if (target->GetBlendShapeWeight(i) != weight)
            target->SetBlendShapeWeight(i, weight);
    }
}
