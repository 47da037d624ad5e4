#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SkinnedMeshRenderer;

// Copies the blend-shape weights of one skinned mesh onto another each frame: the titan closes one
// hand's fist through its renderer, and the other hand follows.
class BlendShapeFollower : public Behaviour
{
public:
    Ref<SkinnedMeshRenderer> m_Source;
    Ref<SkinnedMeshRenderer> m_Target;
    int m_ShapeCount = 0;

    void Follow();

protected:
    void LateUpdate() override { Follow(); }
};
