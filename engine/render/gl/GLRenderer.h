#pragma once
#include "engine/core/World.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture2D.h"

#include <functional>
#include <memory>

class GameWindow;
class RenderTexture;
struct UIDrawList;

// Draws the world into the window once a frame (the world's render step): every enabled camera by
// depth, then the interface's draw list, the debug lines and the ImGui overlay. Add it to a world
// after opening the window; the window must outlive it (its GL names die with the context anyway).
// While it can draw it is the world's RenderBackend, so Camera::RenderOnce works on that world.
class GLRenderer : public WorldSystem
{
public:
    using UICallback = std::function<void(World&, UIDrawList&)>;

    GLRenderer(World& _World, GameWindow& _Window);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // False when the shaders did not build (logged); such a renderer draws nothing.
    bool ready() const;
    void OnRender() override;

    // Fills the interface's draw list each frame; it is drawn over the scene in one pass.
    void SetUICallback(UICallback _Callback);

    // The last frame as it went to the window (interface and overlay included); null before the first.
    TexturePtr ReadPixels() const;
    // A render texture's colour as last drawn; false when it has no GPU side yet.
    bool ReadPixels(const RenderTexture& _Target, Texture2D& _Out) const;

    const RenderStats& stats() const;
    bool debugPanelVisible() const;
    void SetDebugPanelVisible(bool _Visible);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};
