/*
 * Hands one template to the template library and five scene builders to the scene manager, each
 * scene under a name and its own number from 0 to 4.
 */
#include "content/Content.h"

#include "content/CharacterModelTemplate.h"
#include "content/Scenes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"

void RegisterContent()
{
    TemplateLibrary::Register(CharacterModelTemplate());

    SceneManager::Register("Boot", 0, BuildBootScene);
    SceneManager::Register("Game", 1, [](World& _World) { BuildGameScene(_World); });
    SceneManager::Register("Showcase", 2, BuildShowcaseScene);
    SceneManager::Register("ShowcaseBench", 3, BuildShowcaseBenchScene);
    SceneManager::Register("Lab", 4, BuildLabScene);
}
