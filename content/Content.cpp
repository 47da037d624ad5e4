#include "content/Content.h"

#include "content/Scenes.h"
#include "engine/core/SceneManager.h"

void RegisterContent()
{
    SceneManager::Register("Boot", 0, BuildBootScene);
    SceneManager::Register("Game", 1, BuildGameScene);
    SceneManager::Register("Showcase", 2, BuildShowcaseScene);
    SceneManager::Register("ShowcaseBench", 3, BuildShowcaseBenchScene);
}
