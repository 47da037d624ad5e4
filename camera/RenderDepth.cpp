/*
 * Sets the Depth mode again at each update, so another mode set elsewhere does not last, and
 * reports a missing camera once.
 */
#include "camera/RenderDepth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

void RenderDepth::Update()
{
    Camera* camera = GetComponent<Camera>();
    if (!camera)
    {
        if (!m_ReportedMissingCamera)
            Log::Error("RenderDepth on '" + gameObject().name() + "' has no Camera on its object");
        m_ReportedMissingCamera = true;
        return;
    }
    camera->SetDepthTextureMode(DepthTextureMode::Depth);
}
