#pragma once
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/TextAnchor.h"

#include <string>
#include <vector>

struct GUIStyle
{
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0; // 0: the overlay's default size
    Color textColor = Color::white();
};

// One immediate-mode overlay command. Rectangles are in pixels from the top-left corner.
struct GUICommand
{
    enum class Kind
    {
        Label,
        Box,
    } kind;
    Rect rect;
    std::string text;
    GUIStyle style;
};

// The immediate-mode overlay that components draw into from OnGUI. The window's overlay backend draws
// the frame's commands; headless, they are recorded and dropped.
class GUI
{
public:
    static void Label(const Rect& _Rect, const std::string& _Text, const GUIStyle& _Style);
    static void Box(const Rect& _Rect, const std::string& _Text, const GUIStyle& _Style);

    static const std::vector<GUICommand>& Commands();
    static void BeginFrame();
};
