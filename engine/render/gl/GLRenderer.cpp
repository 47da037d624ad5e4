/*
 * Draws the world into an offscreen screen target and copies the finished picture to the window.
 * Render clears that target, gathers the scene once, draws the cameras below the interface, then
 * gizmo lines, the interface, the cameras above it and the overlay, and blits last.
 * RenderCameraOnce sends one camera through the same gather and draw steps into a temporary render
 * texture. Both ReadPixels methods and the single shot share ReadTarget to bring pixels back to
 * memory. Drawing and reading back first check that the context's token has not expired.
 */
#include "engine/render/gl/GLRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/gl/GLOverlay.h"
#include "engine/render/gl/GLResources.h"
#include "engine/render/gl/GLScene.h"
#include "engine/render/gl/GLScreenPasses.h"
#include "engine/render/gl/GameWindow.h"
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

struct GLRenderer::Impl : RenderBackend
{
    Impl(World& _World, GameWindow& _Window)
        : world(_World), window(_Window), resources(_Window.contextToken()), scene(resources), ui(resources),
          lines(resources)
    {
    }

    void Render();
    void DrawGizmos();
    Camera* GizmoCamera() const;
    bool ReadTarget(GLuint _Fbo, int _Width, int _Height, Texture2D& _Out) const;
    bool RenderCameraOnce(Camera& _Camera, int _Width, int _Height, Texture2D& _Out) override;
    void ReportErrors(const char* _During);

    World& world;
    GameWindow& window;
    // Declared before scene, ui and lines because they are constructed from it; members are built
    // in declaration order and destroyed in reverse, so it also outlives them.
    GLResources resources;
    GLScene scene;
    GLUIPass ui;
    GLLinePass lines;
    GLOverlay overlay;
    GLTargetSet screen;
    UIDrawList uiList;
    UICallback uiCallback;
    RenderStats stats;
    // The enabled cameras of the frame in draw order, refilled by Render and read again by
    // GizmoCamera later in the same call.
    std::vector<Camera*> cameras;
    bool ready = false;
    // Set once a frame has reached the window; until then ReadPixels has no picture to return.
    bool rendered = false;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
    // Zero means that no frame time has been measured yet.
    float framesPerSecond = 0.0f;
    // Kept for the renderer's whole life and shared by frames and shots, so a code logged for one
    // is not logged again for the other.
    std::set<GLenum> reportedErrors;
};

GLRenderer::GLRenderer(World& _World, GameWindow& _Window) : m_Impl(std::make_unique<Impl>(_World, _Window))
{
    if (!_Window.isOpen())
    {
        Log::Error("Renderer: the window is not open; nothing will be drawn");
        return;
    }
    // The chain stops at the first Init that fails, so ready is true only when all three passes
    // built.
    m_Impl->ready = m_Impl->scene.Init() && m_Impl->ui.Init() && m_Impl->lines.Init();
    if (!m_Impl->ready)
        Log::Error("Renderer: the built-in shaders did not build; nothing will be drawn");
    else
        RenderBackend::Register(_World, *m_Impl);
}

// The body runs before m_Impl is freed, so the backend still exists while it is being
// unregistered. It also runs for a renderer that never registered.
GLRenderer::~GLRenderer() { RenderBackend::Unregister(m_Impl->world, *m_Impl); }

bool GLRenderer::ready() const { return m_Impl->ready; }
void GLRenderer::SetUICallback(UICallback _Callback) { m_Impl->uiCallback = std::move(_Callback); }
const RenderStats& GLRenderer::stats() const { return m_Impl->stats; }
bool GLRenderer::debugPanelVisible() const { return m_Impl->overlay.panelVisible(); }
void GLRenderer::SetDebugPanelVisible(bool _Visible) { m_Impl->overlay.SetPanelVisible(_Visible); }

void GLRenderer::OnRender()
{
    // A skipped frame leaves the stats and the screen target as the last drawn frame left them.
    if (m_Impl->ready && m_Impl->window.isOpen() && !m_Impl->resources.token().expired())
        m_Impl->Render();
}

void GLRenderer::Impl::Render()
{
    const auto now = std::chrono::steady_clock::now();
    const float frame = std::chrono::duration<float>(now - lastFrame).count();
    lastFrame = now;
    // The first measured frame sets the rate directly, later ones blend in a tenth of the new
    // rate: at 60, a frame of 0.05 s gives 60 * 0.9 + 0.1 / 0.05 = 56. A zero interval is skipped
    // because it would divide by zero.
    if (frame > 0.0f)
        framesPerSecond = framesPerSecond > 0.0f ? framesPerSecond * 0.9f + 0.1f / frame : 1.0f / frame;

    stats.Reset();
    const int width = window.drawableWidth(), height = window.drawableHeight();
    if (!screen.Ensure(width, height, GL_RGBA8, GL_LINEAR, resources.token()))
        return;
    // What no camera covers shows the horizon colour rather than last frame's leftovers.
    glBindFramebuffer(GL_FRAMEBUFFER, screen.colorFbo);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the colour mask, so state left by an earlier pass could
    // keep part of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Color horizon = RenderSettings::skyHorizon;
    glClearColor(horizon.r, horizon.g, horizon.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    scene.Gather(world, stats);
    cameras.clear();
    world.FindObjectsOfType(cameras);
    cameras.erase(std::remove_if(cameras.begin(), cameras.end(), [](const Camera* _C) { return !_C->enabled(); }),
                  cameras.end());
    // std::sort does not keep equal elements in order, so the instance id settles ties and cameras
    // of one depth do not swap between frames. With equal depth, id 7 draws before id 12.
    std::sort(cameras.begin(), cameras.end(), [](const Camera* _A, const Camera* _B) {
        if (_A->depth() != _B->depth())
            return _A->depth() < _B->depth();
        return _A->GetInstanceID() < _B->GetInstanceID();
    });
    const auto renderCameras = [&](bool _OverInterface) {
        for (Camera* camera : cameras)
        {
            if (camera->drawsOverInterface() != _OverInterface)
                continue;
            // A camera without a target texture draws to the screen; one whose render texture
            // cannot be prepared is left out of this frame.
            GLTargetSet* target =
                camera->targetTexture() ? resources.PrepareRenderTexture(*camera->targetTexture()) : &screen;
            if (target)
                scene.RenderCamera(*camera, *target, stats);
        }
    };
    renderCameras(false);

    // A camera may have drawn into its own render texture, so the screen target is bound again
    // before the lines.
    glBindFramebuffer(GL_FRAMEBUFFER, screen.colorFbo);
    DrawGizmos();
    if (uiCallback)
    {
        uiList.Clear();
        uiCallback(world, uiList);
        // The callback can run other drawing, such as RenderCameraOnce, which ends with
        // framebuffer 0 bound.
        glBindFramebuffer(GL_FRAMEBUFFER, screen.colorFbo);
        ui.Draw(uiList, width, height, stats);
    }
    renderCameras(true);
    glBindFramebuffer(GL_FRAMEBUFFER, screen.colorFbo);
    // Cameras and gizmos can set smaller viewports, so the full size is restored for the overlay.
    glViewport(0, 0, width, height);
    overlay.Draw(world, window, stats, framesPerSecond);

    // The finished frame stays in the screen target (for ReadPixels) and is copied to the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen.colorFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test also clips blits and would cut the copy to the box of an earlier pass.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    rendered = true;
    ReportErrors("a frame");
}

// Once per kind of error: a GL error is the renderer's own bug, worth seeing but not every frame.
void GLRenderer::Impl::ReportErrors(const char* _During)
{
    // glGetError hands out one recorded code per call, so the loop runs until none is left. insert
    // reports true only for a code not yet in the set.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        if (reportedErrors.insert(error).second)
            Log::Error("Renderer: OpenGL error " + std::to_string(error) + " during " + _During);
}

// The camera draws through the frame's own path (gather, then RenderCamera) into a render texture of
// the shot's size that it holds only for the shot, so that its aspect and viewport follow that size.
bool GLRenderer::Impl::RenderCameraOnce(Camera& _Camera, int _Width, int _Height, Texture2D& _Out)
{
    if (!ready || !window.isOpen() || resources.token().expired())
    {
        Log::Error("Renderer: cannot render camera '" + _Camera.gameObject().name() + "' once, the window is closed");
        return false;
    }
    const RenderTexturePtr shot = RenderTexture::Create(_Width, _Height, 32);
    shot->SetName("Shot of " + _Camera.gameObject().name());
    // Holding the pointer keeps the camera's own target alive while the shot replaces it; it is
    // put back below whether or not the shot succeeded.
    const RenderTexturePtr own = _Camera.targetTexturePtr();
    _Camera.SetTargetTexture(shot);
    bool read = false;
    if (GLTargetSet* target = resources.PrepareRenderTexture(*shot))
    {
        // A fresh target starts transparent: cameras that clear only the depth leave alpha 0 around
        // what they draw, and a rect smaller than the target leaves the rest clear too.
        glBindFramebuffer(GL_FRAMEBUFFER, target->sceneFbo);
        // glClearBufferfv addresses draw buffers by index, so the normals at index 1 are cleared
        // only while both attachments are enabled.
        const GLenum both[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, both);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // With depth writes masked off, the depth clear would have no effect.
        glDepthMask(GL_TRUE);
        const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const float farDepth = 1.0f;
        glClearBufferfv(GL_COLOR, 0, clear);
        glClearBufferfv(GL_COLOR, 1, clear);
        glClearBufferfv(GL_DEPTH, 0, &farDepth);
        // Its own counts: the frame's stats keep describing the last frame.
        RenderStats shotStats;
        scene.Gather(world, shotStats);
        scene.RenderCamera(_Camera, *target, shotStats);
        // The target belongs to the shot's GPU slot, so it is read while shot still holds the
        // texture.
        read = ReadTarget(target->colorFbo, _Width, _Height, _Out);
    }
    _Camera.SetTargetTexture(own);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ReportErrors("a camera's shot");
    return read;
}

// Prefers a camera tagged MainCamera, otherwise takes the first in draw order. Cameras with a
// render texture are passed over because the lines go to the screen target.
Camera* GLRenderer::Impl::GizmoCamera() const
{
    for (Camera* c : cameras)
        if (!c->targetTexture() && c->gameObject().tag() == "MainCamera")
            return c;
    for (Camera* c : cameras)
        if (!c->targetTexture())
            return c;
    return nullptr;
}

void GLRenderer::Impl::DrawGizmos()
{
    if (DebugSwitches::any())
    {
        // Runs before Gizmos::Lines is read, so that lines recorded by these callbacks are drawn
        // in the same frame.
        world.CallOnDrawGizmos();
        if (Camera* camera = GizmoCamera())
        {
            const Rect r = camera->pixelRect();
            glViewport(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
            lines.Draw(Gizmos::Lines(), camera->projectionMatrix() * camera->worldToCameraMatrix(), stats);
        }
    }
    // Lines recorded while no switch was on are dropped, so the list never carries over.
    Gizmos::BeginFrame();
}

bool GLRenderer::Impl::ReadTarget(GLuint _Fbo, int _Width, int _Height, Texture2D& _Out) const
{
    // Framebuffer 0 is the window's own, so a released target must be refused here instead of
    // being read as the window.
    if (!_Fbo || _Width < 1 || _Height < 1)
        return false;
    if (_Out.width() != _Width || _Out.height() != _Height)
        _Out.Resize(_Width, _Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _Fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Both count rows from the bottom, so the bytes go across as they are.
    glReadPixels(0, 0, _Width, _Height, GL_RGBA, GL_UNSIGNED_BYTE, _Out.rawData().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    _Out.Apply();
    return true;
}

TexturePtr GLRenderer::ReadPixels() const
{
    if (!m_Impl->rendered || m_Impl->resources.token().expired())
        return nullptr;
    auto frame = std::make_shared<Texture2D>(m_Impl->screen.width, m_Impl->screen.height);
    frame->SetName("Screenshot");
    // When a later frame could not make its screen target, colorFbo is 0 and the read is refused,
    // giving null.
    if (!m_Impl->ReadTarget(m_Impl->screen.colorFbo, m_Impl->screen.width, m_Impl->screen.height, *frame))
        return nullptr;
    // The window shows the frame opaque, so the picture is too.
    std::vector<uint8_t>& pixels = frame->rawData();
    // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return frame;
}

bool GLRenderer::ReadPixels(const RenderTexture& _Target, Texture2D& _Out) const
{
    if (m_Impl->resources.token().expired())
        return false;
    const GLRenderTextureGpu* gpu = _Target.gpu().As<GLRenderTextureGpu>();
    // A differing version means the texture was changed after its GPU side was made, so those
    // pixels no longer describe it. Depth textures have no colour to hand out.
    if (!gpu || gpu->version != _Target.version() || _Target.format() == RenderTextureFormat::Depth)
        return false;
    // Reading as bytes clamps half-float colour to 0..1, so a value of 2.5 comes back as 255.
    return m_Impl->ReadTarget(gpu->targets.colorFbo, gpu->targets.width, gpu->targets.height, _Out);
}
