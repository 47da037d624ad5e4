#pragma once
#include "engine/core/Component.h"

// Keeps the camera of its object rendering a depth texture, every frame.
class RenderDepth : public Behaviour
{
protected:
    void Update() override;

private:
    bool m_ReportedMissingCamera = false;
};
