/*
 * Starts the program: turns the command line, and a replay if one is named, into one set of
 * options, then hands them to one of four runs. The order matters: a replay overwrites the options
 * first, those decide whether the player's store is opened, and the content is registered before
 * the scene's name is looked up. The headless match and the tile slicing live here and drive the
 * world without a window; the windowed runs are called from elsewhere. Each run returns the
 * process exit code.
 */
#include "apps/CommandLine.h"
#include "apps/MatchReporter.h"
#include "apps/RunInputs.h"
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
#include "engine/input/InputRecording.h"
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

// Plays a match without a window, as fast as the steps compute. A replay runs until its frames are
// used up and ignores the seconds option; other runs stop on game time.
int RunHeadless(const AppOptions& _Options, const InputRecording* _Replay)
{
    // A replay brings its own step length and screen size, so that its pointer input meets the
    // conditions it was recorded in: a rate of 50 gives steps of 0.02 s.
    HeadlessDriver driver(_Options.seed, _Replay ? 1.0f / static_cast<float>(_Replay->rate) : 1.0f / 60.0f,
                          _Replay ? _Replay->screenWidth : 540, _Replay ? _Replay->screenHeight : 960);
    InstallGameSystems(driver.world());
    FSMManager::onGamePhaseChanged.Add(&PrintPhase);
    MatchReporter reporter;
    RunInputs inputs(_Options, _Replay);
    if (!driver.LoadScene(_Options.scene))
        return 1;
    if (_Options.start)
        SkipToMatch();
    if (_Options.shop)
        OpenShop();
    // The input has to be queued before the step that consumes it, and the reporter sees the state
    // that step left.
    const auto frame = [&] {
        inputs.BeforeFrame();
        driver.Step();
        reporter.AfterFrame();
    };
    if (_Replay)
        while (!inputs.replayFinished())
            frame();
    else
    {
        // The margin keeps rounding in the summed steps from adding a frame: at 60 steps a second,
        // 1 s should end after 60 of them.
        const double end = Time::timeAsDouble() + _Options.seconds - 1e-7;
        while (Time::timeAsDouble() < end)
            frame();
    }
    reporter.Finish();
    std::printf("ran %.2f s of game time in scene %s\n", Time::time(), SceneManager::activeSceneName().c_str());
    driver.world().Quit();
    // Removed after the quit, so a phase change raised while quitting is still printed.
    FSMManager::onGamePhaseChanged.Remove(&PrintPhase);
    return inputs.Finish() ? 0 : 1;
}

// The slice tool's run: each recipe cut in a scene of its own and written as <folder>/<name>.json.
int RunMakeTiles(const AppOptions& _Options)
{
    TileSetRecipes recipes;
    if (!Tuning::Load("tilesets.json", recipes))
        return 1;
    std::error_code error;
    // A folder that already exists is no error here; with the error code passed in, a failure is
    // reported below instead of thrown.
    std::filesystem::create_directories(_Options.makeTiles, error);
    if (error)
    {
        Log::Error("Cannot make the folder " + _Options.makeTiles + ": " + error.message());
        return 1;
    }
    int failed = 0;
    for (const TileSetRecipe& recipe : recipes.m_TileSets)
    {
        // A fresh world with the same seed for each recipe, so one cut cannot depend on the
        // recipes before it.
        HeadlessDriver driver(_Options.seed);
        InstallGameSystems(driver.world());
        const std::optional<TileSetFile> set = SliceTileSet(driver.world(), recipe);
        driver.world().Quit();
        const std::filesystem::path path = std::filesystem::path(_Options.makeTiles) / (recipe.m_Name + ".json");
        std::string why;
        // When the slicing itself gave nothing, the write is skipped and the reason stays empty,
        // which shortens the message. A failed recipe is counted and the rest still run.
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

// Exit code 2 means the command line or the replay was refused; 1 means that a run, or the setup
// for it, failed.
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
    // A replay is checked whole before anything starts: a broken one is not played at all.
    InputRecording recording;
    // Stays null unless a replay was read and accepted; it then points at the local above, which
    // outlives the run.
    const InputRecording* replay = nullptr;
    if (!options.replay.empty())
    {
        std::string why;
        if (!ReadInputRecording(options.replay, recording, why))
        {
            std::cerr << "shockwave-arena: --replay \"" << options.replay << "\": " << why << "\n";
            return 2;
        }
        // The recording wins over the command line, since the same input gives the same match only
        // from the same start.
        options.seed = recording.seed;
        options.scene = recording.scene;
        options.start = recording.start;
        options.shop = recording.shop;
        options.bots = recording.bots;
        if (options.bots > c_MaxBots)
        {
            std::cerr << "shockwave-arena: --replay \"" << options.replay << "\": line 6: " << options.bots
                      << " bots, more than the game takes (" << c_MaxBots << ")\n";
            return 2;
        }
        replay = &recording;
    }
    // A recorded or replayed run starts from fresh progress kept in memory: the same start for both, and
    // the player's saved progress is left alone.
    // The data folder is not even made.
    const bool ownRun = replay || !options.record.empty();
    if (ownRun)
        Analytics::Configure("", false);
    else
    {
        const std::filesystem::path dataDir = DataDirectory::Resolve(options.dataDir);
        Store::Open(dataDir); // on failure the progress stays in memory for this run, and the log says so
        Analytics::Configure(dataDir.string(), options.analytics);
    }
    RegisterContent();
    // A negative count keeps the scene as registered, while 0 is a real choice: a match without
    // bots. The settings are captured by value because the scene is built after this block has
    // ended.
    if (options.bots >= 0)
    {
        const GameSceneSettings settings{options.bots};
        SceneManager::Register("Game", 1, [settings](World& _World) { BuildGameScene(_World, settings); });
    }
    if (!SceneManager::Has(options.scene))
    {
        if (replay)
            std::cerr << "shockwave-arena: --replay \"" << options.replay << "\": line 3: unknown scene \""
                      << options.scene << "\"\n";
        else
            Log::Error("Unknown scene: \"" + options.scene + "\"");
        return replay ? 2 : 1;
    }
    // The first mode that applies wins: icons, then tiles, then headless. The first two take no
    // replay.
    const int result = !options.makeIcons.empty()   ? RunMakeIcons(options)
                       : !options.makeTiles.empty() ? RunMakeTiles(options)
                       : options.headless           ? RunHeadless(options, replay)
                                                    : RunWindowed(options, replay);
    // Each run's world is a local of its function, so it is gone before the store closes.
    Store::Close();
    return result;
}
