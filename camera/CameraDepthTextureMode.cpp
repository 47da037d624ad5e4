/*
 * Copies the component's chosen depth-texture mode onto the Camera beside it, and logs an error
 * when there is none.
 */
#include "camera/CameraDepthTextureMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void CameraDepthTextureMode::SetCameraDepthTextureMode()
{
    Camera* camera = GetComponent<Camera>();
    if (!camera)
    {
        Log::Error("CameraDepthTextureMode on '" + gameObject().name() + "' has no Camera on its object");
        return;
    }
    camera->SetDepthTextureMode(depthTextureMode);
}
