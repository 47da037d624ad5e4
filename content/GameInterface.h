#pragma once

class GameObject;
class World;

// Builds the game scene's whole screen-space interface: the in-game display with the joystick, the
// counters, the ranking, the screen markers, the menus, the tutorial hand, the end screens, the shop
// screen and the binding that switches them with the game phase. Laid out on a portrait 1080 x 1920 reference that
// keeps its whole area on screen in any window shape. Returns the canvas.
//
// The binding hears the scene's first phase announcement only if it exists before FSMManager
// becomes active: build the interface before the FSMManager object.
GameObject& BuildGameInterface(World& _World);
