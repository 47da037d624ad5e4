#include "apps/CommandLine.h"
#include "apps/WindowedRun.h"
#include "content/GameSystems.h"
#include "content/Content.h"
#include "content/Scenes.h"
#include "content/TileSets.h"
#include "core/FSMManager.h"
#include "engine/analytics/Analytics.h"
#include "engine/assets/Tuning.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Store.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace
{
void PrintPhase(GamePhase _Old, GamePhase _New)
{
    std::printf("[%7.2fs] phase %s -> %s\n", Time::time(), GamePhaseName(_Old), GamePhaseName(_New));
}

int RunHeadless(const AppOptions& _Options)
{
    HeadlessDriver driver(_Options.seed);
    InstallGameSystems(driver.world());
    FSMManager::onGamePhaseChanged.Add(&PrintPhase);
    if (!driver.LoadScene(_Options.scene))
        return 1;
    if (_Options.start)
        SkipToMatch();
    if (_Options.shop)
        OpenShop();
    driver.StepSeconds(_Options.seconds);
    std::printf("ran %.2f s of game time in scene %s\n", Time::time(), SceneManager::activeSceneName().c_str());
    driver.world().Quit();
    FSMManager::onGamePhaseChanged.Remove(&PrintPhase);
    return 0;
}

// The slice tool's run: each recipe cut in a scene of its own and written as <folder>/<name>.json.
int RunMakeTiles(const AppOptions& _Options)
{
    TileSetRecipes recipes;
    if (!Tuning::Load("tilesets.json", recipes))
        return 1;
    std::error_code error;
    std::filesystem::create_directories(_Options.makeTiles, error);
    if (error)
    {
        Log::Error("Cannot make the folder " + _Options.makeTiles + ": " + error.message());
        return 1;
    }
    int failed = 0;
    for (const TileSetRecipe& recipe : recipes.m_TileSets)
    {
        HeadlessDriver driver(_Options.seed);
        InstallGameSystems(driver.world());
        const std::optional<TileSetFile> set = SliceTileSet(driver.world(), recipe);
        driver.world().Quit();
        const std::filesystem::path path = std::filesystem::path(_Options.makeTiles) / (recipe.m_Name + ".json");
        std::string why;
        if (!set || !WriteTileSet(path, *set, why))
        {
            Log::Error("Tile set \"" + recipe.m_Name + "\" not written" + (why.empty() ? "" : " to " + path.string() + ": " + why));
            ++failed;
            continue;
        }
        Log::Info("Tile set " + path.string() + ": " + std::to_string(set->m_Pieces.size()) + " pieces");
    }
    return failed == 0 ? 0 : 1;
}
} // namespace

int main(int _Argc, char** _Argv)
{
    // The phase lines come out as they happen, also through a pipe or into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    AppOptions options;
    std::string error;
    if (!ParseAppOptions(_Argc, _Argv, options, error))
    {
        std::cerr << "shockwave-arena: " << error << "\n";
        return 2;
    }
    if (options.help)
    {
        std::cout << AppHelpText("shockwave-arena");
        return 0;
    }
    const std::filesystem::path dataDir = DataDirectory::Resolve(options.dataDir);
    Store::Open(dataDir); // on failure the progress stays in memory for this run, and the log says so
    Analytics::Configure(dataDir.string(), options.analytics);
    RegisterContent();
    if (options.bots >= 0)
    {
        const GameSceneSettings settings{options.bots};
        SceneManager::Register("Game", 1, [settings](World& _World) { BuildGameScene(_World, settings); });
    }
    if (!SceneManager::Has(options.scene))
    {
        Log::Error("Unknown scene: \"" + options.scene + "\"");
        return 1;
    }
    const int result = !options.makeIcons.empty()   ? RunMakeIcons(options)
                       : !options.makeTiles.empty() ? RunMakeTiles(options)
                       : options.headless           ? RunHeadless(options)
                                                    : RunWindowed(options);
    Store::Close();
    return result;
}
