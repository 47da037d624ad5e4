#include "content/Scenes.h"
#include "core/FSMManager.h"
#include "engine/core/World.h"

// The game scene: the managers, the arena and the interface of one match.
void BuildGameScene(World& _World) { _World.CreateGameObject("FSMManager").AddComponent<FSMManager>(); }
