#pragma once

class Transform;
class World;

// The pause button on the in-game display, the pause screen (Resume, Settings, Quit to menu, Quit), the
// main menu's "quit the game?" question and the keys and focus watch that open them. Built into the
// game interface's canvas after the in-game display and before the settings cog, so that the settings
// menu opens over the pause screen.
void BuildPauseInterface(World& _World, Transform& _Canvas);
