#include "content/Content.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/Store.h"
#include "match/GameManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Game seconds of a match before its frames are timed: the bots are on their way and the buffers warm.
constexpr float c_WarmSeconds = 0.3f;
// Frames timed in one match before a fresh one. A crowd packed closer than the bump radius shoves most
// of itself off the floor from about 1 s in; until then the whole crowd is on the floor.
constexpr int c_FramesPerMatch = 36;

// The saved progress in a folder of its own, removed afterwards.
class BenchStore
{
public:
    BenchStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "arena-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
        Store::Open(m_Path);
    }
    ~BenchStore()
    {
        Store::Close();
        std::error_code error;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, error);
    }

private:
    std::filesystem::path m_Path;
};

void StartMatch(HeadlessDriver& _Driver)
{
    _Driver.LoadScene("Game");
    SkipToMatch();
    _Driver.StepSeconds(c_WarmSeconds);
}
} // namespace

// One frame of the game scene headless during a match of N characters (the user, standing still, and
// N - 1 bots): the cost of a frame should grow with N no faster than N.
static void BM_MatchFrame(benchmark::State& _State)
{
    const int characters = static_cast<int>(_State.range(0));
    BenchStore store;
    RegisterContent();
    const GameSceneSettings settings{characters - 1};
    SceneManager::Register("Game", 1, [settings](World& _World) { BuildGameScene(_World, settings); });
    {
        HeadlessDriver driver(1);
        InstallGameSystems(driver.world());
        StartMatch(driver);
        int frames = 0;
        double alive = 0.0;
        for (auto _ : _State)
        {
            if (frames == c_FramesPerMatch)
            {
                _State.PauseTiming();
                StartMatch(driver);
                frames = 0;
                _State.ResumeTiming();
            }
            driver.Step();
            ++frames;
            alive += GameManager::Instance() ? GameManager::Instance()->aliveCount() : 0;
        }
        // How many of the crowd the timed frames had on the floor, on average.
        _State.counters["alive"] = alive / static_cast<double>(std::max<int64_t>(_State.iterations(), 1));
        driver.world().Quit();
    }
    _State.SetItemsProcessed(_State.iterations() * characters);
}
BENCHMARK(BM_MatchFrame)->Arg(8)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
