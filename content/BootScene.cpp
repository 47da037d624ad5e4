#include "content/Scenes.h"
#include "engine/core/World.h"
#include "util/Preload.h"

// The boot scene prepares the application and hands over to the game scene.
void BuildBootScene(World& _World) { _World.CreateGameObject("Preload").AddComponent<Preload>(); }
