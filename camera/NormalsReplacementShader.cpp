/*
 * Sets up a second camera once, at Start: it makes the target texture, publishes it globally for
 * shaders, then adds a child camera that draws into it. Without a Camera on the object neither is
 * made.
 */
#include "camera/NormalsReplacementShader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

void NormalsReplacementShader::Start()
{
    const Camera* source = GetComponent<Camera>();
    if (!source)
    {
        Log::Error("NormalsReplacementShader on '" + gameObject().name() +
                   "' has no Camera on its object; no normals texture is made");
        return;
    }
    // The size is read once here and does not follow later changes of the source camera.
    renderTexture = RenderTexture::Create(source->pixelWidth(), source->pixelHeight(), 24);
    renderTexture->SetName(c_TextureName);
    Shader::SetGlobalTexture(c_TextureName, renderTexture);

    GameObject& child = world().CreateGameObject(c_CameraName, &transform());
    // Settings are copied, the pose is not: the child sits exactly on the source camera and follows it.
    child.transform().SetLocalPosition(Vector3::zero());
    child.transform().SetLocalRotation(Quaternion::identity());
    Camera& normals = child.AddComponent<Camera>();
    // The copy comes first so that the target, shader and depth set below are not overwritten.
    normals.CopyFrom(*source);
    normals.SetTargetTexture(renderTexture);
    normals.SetReplacementShader(normalsShader, "RenderType");
    normals.SetDepth(source->depth() - 1.0f);
    camera = &normals;
}
