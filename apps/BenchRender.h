#pragma once

class GameWindow;
class GLRenderer;
class World;

// Renders the loaded world unpaced and prints frames per second and draw calls: the renderer's own cost on
// this machine. The frame-rate cap stays off for the whole run, whatever the scene asks for as it starts
// (the boot scene and the phase machine set 60); with _Autopilot the simulator's autopilot plays the
// user's character, so that a match goes on as it would in a player's hands.
int BenchRender(World& _World, GameWindow& _Window, const GLRenderer& _Renderer, int _Frames, bool _Autopilot);
