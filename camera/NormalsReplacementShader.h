#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTexture.h"

#include <string>

class Camera;

// Renders the scene's view normals into "_CameraNormalsTexture" for the outline shaders: a child camera
// that copies the camera of this object, draws just before it and replaces every shader keyed on
// "RenderType" with normalsShader.
class NormalsReplacementShader : public Behaviour
{
public:
    static constexpr const char* c_TextureName = "_CameraNormalsTexture";
    static constexpr const char* c_CameraName = "Normals camera";

    std::string normalsShader = "Normals";
    RenderTexturePtr renderTexture;
    Ref<Camera> camera;

protected:
    void Start() override;
};
