#pragma once

class GameWindow;
class World;
struct RenderStats;

// The Dear ImGui overlay: the frame's GUI labels and boxes from OnGUI, and the debug panel (F1) whose
// checkboxes set DebugSwitches. Draws into the bound framebuffer.
class GLOverlay
{
public:
    void Draw(World& _World, const GameWindow& _Window, const RenderStats& _Stats, float _FramesPerSecond);

    bool panelVisible() const { return m_PanelVisible; }
    void SetPanelVisible(bool _Visible) { m_PanelVisible = _Visible; }

private:
    void DrawCommands(const GameWindow& _Window);
    void DrawPanel(const RenderStats& _Stats, float _FramesPerSecond);

    bool m_PanelVisible = false;
};
