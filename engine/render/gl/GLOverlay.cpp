#include "engine/render/gl/GLOverlay.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/overlay/GUI.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/GameWindow.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace
{
constexpr float c_DefaultLabelSize = 18.0f; // pixels

ImU32 ToImColor(const Color& _C)
{
    return ImGui::ColorConvertFloat4ToU32(ImVec4(_C.r, _C.g, _C.b, _C.a));
}

// Where text of _Size sits inside _Min.._Max for the anchor (top-left coordinates).
ImVec2 Anchored(TextAnchor _Anchor, ImVec2 _Min, ImVec2 _Max, ImVec2 _Size)
{
    const int column = static_cast<int>(_Anchor) % 3; // left, centre, right
    const int row = static_cast<int>(_Anchor) / 3;    // upper, middle, lower
    const float x = column == 0 ? _Min.x : column == 1 ? (_Min.x + _Max.x - _Size.x) * 0.5f : _Max.x - _Size.x;
    const float y = row == 0 ? _Min.y : row == 1 ? (_Min.y + _Max.y - _Size.y) * 0.5f : _Max.y - _Size.y;
    return {x, y};
}

ImFont* LabelFont()
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    return atlas->Fonts.Size > 1 ? atlas->Fonts[1] : atlas->Fonts[0];
}
} // namespace

void GLOverlay::Draw(World& _World, const GameWindow& _Window, const RenderStats& _Stats, float _FramesPerSecond)
{
    // F1 flips the frame-time counter, and the panel comes and goes with it; the panel's switch keeps the
    // counter after the panel closes. Flipping the counter, not copying the panel, keeps F1 right when the
    // counter was switched on by a saved setting.
    if (Input::GetKeyDown(KeyCode::F1))
    {
        DebugSwitches::frameCounter = !DebugSwitches::frameCounter;
        m_PanelVisible = DebugSwitches::frameCounter;
    }

    GUI::BeginFrame();
    _World.CallOnGUI();

    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawCommands(_Window);
    if (m_PanelVisible)
        DrawPanel(_Stats, _FramesPerSecond);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void GLOverlay::DrawCommands(const GameWindow& _Window)
{
    // GUI rectangles are drawable pixels from the top-left; ImGui works in window points.
    const float toPoints = 1.0f / _Window.pixelScale();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    ImFont* font = LabelFont();
    for (const GUICommand& command : GUI::Commands())
    {
        const ImVec2 min(command.rect.x * toPoints, command.rect.y * toPoints);
        const ImVec2 max((command.rect.x + command.rect.width) * toPoints,
                         (command.rect.y + command.rect.height) * toPoints);
        const float size =
            (command.style.fontSize > 0 ? static_cast<float>(command.style.fontSize) : c_DefaultLabelSize) * toPoints;
        if (command.kind == GUICommand::Kind::Box)
            list->AddRectFilled(min, max, IM_COL32(20, 20, 30, 150), 6.0f * toPoints);
        if (command.text.empty())
            continue;
        const char* text = command.text.c_str();
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
        const ImVec2 at = Anchored(command.style.alignment, min, max, extent);
        // A dark drop shadow keeps the text readable over the bright arena.
        const float offset = std::max(1.0f, size / 14.0f);
        list->AddText(font, size, ImVec2(at.x + offset, at.y + offset),
                      IM_COL32(0, 0, 0, static_cast<int>(200 * command.style.textColor.a)), text);
        list->AddText(font, size, at, ToImColor(command.style.textColor), text);
    }
}

void GLOverlay::DrawPanel(const RenderStats& _Stats, float _FramesPerSecond)
{
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.8f);
    if (ImGui::Begin("Debug (F1)", &m_PanelVisible, ImGuiWindowFlags_AlwaysAutoResize))
    {
        ImGui::Text("%.1f fps", static_cast<double>(_FramesPerSecond));
        ImGui::Text("%d draw calls, %lld triangles", _Stats.drawCalls, static_cast<long long>(_Stats.triangles));
        ImGui::Text("%d cameras, %d particles, %d shadows", _Stats.cameras, _Stats.particles, _Stats.blobShadows);
        ImGui::Checkbox("Frame-time counter", &DebugSwitches::frameCounter);
        ImGui::Separator();
        ImGui::Checkbox("Colliders", &DebugSwitches::colliders);
        ImGui::Checkbox("Navigation mesh", &DebugSwitches::navMesh);
        ImGui::Checkbox("Entity-map cells", &DebugSwitches::entityMap);
        ImGui::Checkbox("Wave rings", &DebugSwitches::waveRings);
    }
    ImGui::End();
}
