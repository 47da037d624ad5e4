#pragma once
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

// Gives the camera of its object the depth-texture mode chosen by the builder.
class CameraDepthTextureMode : public Behaviour
{
public:
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    // Applies depthTextureMode to the camera now.
    void SetCameraDepthTextureMode();
    // The edit hook: whoever changes depthTextureMode after creation (a tool, a debug panel) calls this.
    void OnValidate() { SetCameraDepthTextureMode(); }

protected:
    void Awake() override { SetCameraDepthTextureMode(); }
};
