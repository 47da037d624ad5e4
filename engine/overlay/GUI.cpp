/*
 * Collects overlay commands in call order in one static list: Label and Box append to it, Commands
 * returns that same list by reference, and BeginFrame empties it.
 */
#include "engine/overlay/GUI.h"

namespace
{
std::vector<GUICommand>& Buffer()
{
    static std::vector<GUICommand> commands;
    return commands;
}
} // namespace

void GUI::Label(const Rect& _Rect, const std::string& _Text, const GUIStyle& _Style)
{
    Buffer().push_back({GUICommand::Kind::Label, _Rect, _Text, _Style});
}

void GUI::Box(const Rect& _Rect, const std::string& _Text, const GUIStyle& _Style)
{
    Buffer().push_back({GUICommand::Kind::Box, _Rect, _Text, _Style});
}

const std::vector<GUICommand>& GUI::Commands() { return Buffer(); }

void GUI::BeginFrame() { Buffer().clear(); }
