#include "util/Preload.h"

#include "engine/analytics/Analytics.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

void Preload::Awake()
{
    Application::SetTargetFrameRate(c_TargetFrameRate);
    Analytics::Initialize();
    // Only when the boot scene is alone; loaded next to another scene, it leaves that scene in charge.
    if (SceneManager::sceneCount() == 1)
        SceneManager::LoadScene(c_GameSceneBuildIndex);
}
