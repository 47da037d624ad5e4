/*
 * Drives the game without a display from boot to the end screen's continue, match after match, and
 * turns the results into text. ArenaSim::Run opens the store, registers the content and then
 * loops: wait for the main menu, press play, let the autopilot act until the phase is an outcome,
 * read the result, reload the scene. Its waits step the driver until a condition holds or a number
 * of game seconds has passed. The phase callback shares m_Playing and m_PlayStartTime with that
 * loop, which is how it learns that play began and when. The option parser and the Format
 * functions work on plain structs and need no running game.
 */
#include "apps/ArenaSim.h"

#include "apps/CommandLine.h"
#include "apps/MatchReporter.h"
#include "apps/SimAutopilot.h"
#include "characters/Character.h"
#include "characters/Player.h"
#include "content/Content.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "core/AdsManager.h"
#include "core/FSMManager.h"
#include "match/GameManager.h"
#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/DataDirectory.h"
#include "engine/store/Store.h"
#include "ui/EndView.h"
#include "ui/MainMenuView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <sstream>

namespace
{
// Limit, in game seconds, of two waits in Run: for the main menu after a scene load, and for the
// GAME phase after play is pressed.
constexpr float c_SceneReadySeconds = 5.0f;

// Owns the folder of one run. Run declares it before anything else, so it is destroyed last, after
// the store in it has been closed.
class TemporaryFolder
{
public:
    std::filesystem::path Create()
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer and not a
        // constant string.
        std::string pattern = (std::filesystem::temp_directory_path() / "arena-sim-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
        // Still empty when the folder could not be made: Run then reports that it cannot open the
        // progress, and the destructor has nothing to remove.
        return m_Path;
    }
    ~TemporaryFolder()
    {
        // With an error code, remove_all reports file system errors here instead of throwing out
        // of a destructor.
        std::error_code error;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, error);
    }

private:
    std::filesystem::path m_Path;
};

// Run tests this before it calls Phase(), which uses the FSMManager without a null check. While
// the Boot scene is still active this is false and the wait goes on.
bool InGameScene() { return SceneManager::activeSceneName() == "Game" && GameManager::Instance() && FSMManager::Instance(); }

GamePhase Phase() { return FSMManager::Instance()->CurrentPhase(); }

// The menu's play button, or what it does when the scene has no menu.
void PressPlay()
{
    if (MainMenuView* menu = MainMenuView::Instance())
    {
        menu->OnPlayButton();
        return;
    }
    // The ads manager is optional; the phase change below happens with or without it.
    if (Corvatool::AdsManager* ads = Corvatool::AdsManager::Instance())
        ads->ShowFS();
    FSMManager::Instance()->ChangePhase(GamePhase::TRANSITION);
}

// The end screen's continue button, or what it does.
void PressContinue()
{
    if (EndView* end = EndView::Instance())
    {
        end->OnContinueButton();
        return;
    }
    SceneManager::LoadScene("Game");
}

} // namespace

// Goes through the arguments once, from 1 because _Argv[0] is the program's name. A repeated
// option overwrites the earlier one, and --help does not stop the loop, so a bad argument after it
// still fails. On false, _Out may already hold the options read before the bad one.
bool ParseSimOptions(int _Argc, char** _Argv, SimOptions& _Out, std::string& _Error)
{
    for (int i = 1; i < _Argc; ++i)
    {
        const std::string arg = _Argv[i];
        // Takes the next argument as the value, whatever it looks like, and moves i onto it so
        // that the loop does not read it again as an option. Null, with _Error set, when nothing
        // follows.
        const auto text = [&]() -> const char* {
            if (i + 1 >= _Argc)
            {
                _Error = arg + " needs a value";
                return nullptr;
            }
            return _Argv[++i];
        };
        // Whole numbers only: "1.5 matches" is a slip, not a request for one match.
        const auto whole = [&](long long _Min, long long _Max, long long& _Number) {
            const char* given = text();
            if (!given)
                return false;
            // Both bounds are allowed values: --matches takes 1 and 100000 but not 0 or 100001.
            if (!ParseNumber(std::string(given), _Number) || _Number < _Min || _Number > _Max)
            {
                _Error = arg + ": expected a whole number from " + std::to_string(_Min) + " to " + std::to_string(_Max) +
                         ", got \"" + given + "\"";
                return false;
            }
            return true;
        };
        // Finite only: NaN passes every comparison and would make the limit meaningless.
        const auto real = [&](double _Min, double _Max, double& _Number) {
            const char* given = text();
            if (!given)
                return false;
            if (!ParseNumber(std::string(given), _Number) || _Number < _Min || _Number > _Max)
            {
                // A stream prints the bounds as 1 and 86400, where std::to_string would give
                // 1.000000 and 86400.000000.
                std::ostringstream out;
                out << arg << ": expected a number from " << _Min << " to " << _Max << ", got \"" << given << "\"";
                _Error = out.str();
                return false;
            }
            return true;
        };
        long long count = 0;
        double number = 0.0;
        if (arg == "--help" || arg == "-h")
            _Out.help = true;
        else if (arg == "--bench")
            _Out.bench = true;
        else if (arg == "--matches")
        {
            if (!whole(1, 100000, count))
                return false;
            _Out.matches = static_cast<int>(count);
        }
        else if (arg == "--seed")
        {
            // The upper bound is the largest uint32_t, so the cast below loses nothing.
            if (!whole(0, 4294967295LL, count))
                return false;
            _Out.seed = static_cast<uint32_t>(count);
        }
        else if (arg == "--bots")
        {
            if (!whole(1, c_MaxBots, count))
                return false;
            _Out.bots = static_cast<int>(count);
        }
        else if (arg == "--max-match-seconds")
        {
            if (!real(1, 86400, number))
                return false;
            _Out.maxMatchSeconds = static_cast<float>(number);
        }
        else if (arg == "--jobs")
        {
            if (!whole(1, 256, count))
                return false;
            _Out.jobs = static_cast<int>(count);
        }
        else if (arg == "--data-dir")
        {
            const char* given = text();
            if (!given)
                return false;
            // Empty would quietly mean "a temporary folder", and the progress asked for would be lost.
            if (given[0] == '\0')
            {
                _Error = "--data-dir needs a folder, got an empty one";
                return false;
            }
            _Out.dataDir = given;
        }
        else
        {
            _Error = "unknown argument \"" + arg + "\" (see --help)";
            return false;
        }
    }
    // Checked after the loop, so the order of the options does not matter. jobs is above 0 only
    // when --jobs was given, since its smallest accepted value is 1. With both --bench and
    // --data-dir the message names --bench.
    if (_Out.jobs > 0 && (_Out.bench || !_Out.dataDir.empty()))
    {
        _Error = std::string("--jobs plays each match from fresh progress of its own; ") +
                 (_Out.bench ? "--bench" : "--data-dir") + " cannot go with it";
        return false;
    }
    return true;
}

// The seed fills the upper 32 bits and the index the lower ones, so no two pairs start from the
// same number: seed 1 and index 2 give 0x0000000100000002 before the constant is added. The result
// keeps just the low 32 bits, so two matches can still share a seed, though rarely.
uint32_t IndependentMatchSeed(uint32_t _BaseSeed, int _Index)
{
    // splitmix64 of the pair: neighbouring seeds and indices give unrelated matches.
    uint64_t z = (static_cast<uint64_t>(_BaseSeed) << 32 | static_cast<uint32_t>(_Index)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

std::string SimHelpText()
{
    // The ranges and defaults are written out by hand, so a change to SimOptions, c_MaxBots or a
    // bound in the parser has to be made here too.
    return "usage: arena-sim [options]\n"
           "Plays whole matches of the game headless, with an autopilot on the user's character.\n"
           "  --matches N            matches to play (default 1)\n"
           "  --seed S               random seed (default 1): the same seed prints the same lines\n"
           "  --bots K               bots per match, 1 to 199 (default 7)\n"
           "  --data-dir DIR         saved progress here (default: a fresh temporary folder, removed after)\n"
           "  --max-match-seconds T  game seconds before a match counts as unfinished (default 300)\n"
           "  --bench                frame costs, simulated seconds per wall second and heap allocations with 8,\n"
           "                         50, 100 and 200 characters\n"
           "  --jobs N               independent matches, N processes at a time, instead of one campaign: match i\n"
           "                         starts from fresh progress of its own (currency 0, the level rotation i-1,\n"
           "                         so the levels come in the rotation's order) with the seed mixed from --seed\n"
           "                         and i; its line shows the currency that match earned, the summary their sum\n"
           "                         and the balance table all matches, in match order. Every N prints the same\n"
           "                         lines\n"
           "  --help                 this text\n";
}

std::string FormatMatchLine(const MatchResult& _Result)
{
    // The order of the tests matters: a match stopped by the time limit is "unfinished" and never
    // a defeat. The cause appears with defeats alone, so userDeath "wave" gives "defeat (wave)".
    const std::string outcome = !_Result.finished ? "unfinished"
                                : _Result.victory ? "victory"
                                : _Result.userDeath.empty() ? "defeat"
                                                            : "defeat (" + _Result.userDeath + ")";
    char line[256];
    // The widths are minimums: a longer level name pushes the columns after it to the right, and
    // snprintf cuts the line at 255 characters instead of overrunning the buffer.
    std::snprintf(line, sizeof line, "match %3d  level %-9s %-17s rank %d/%d  kills %d  %6.1f s  currency %d",
                  _Result.index, _Result.level.c_str(), outcome.c_str(), _Result.rank, _Result.characters,
                  _Result.kills, static_cast<double>(_Result.seconds), _Result.currency);
    return line;
}

std::string FormatSummary(const std::vector<MatchResult>& _Results, bool _SumCurrency)
{
    int victories = 0, defeats = 0, unfinished = 0, kills = 0, waves = 0, arms = 0, falls = 0, currency = 0;
    double seconds = 0.0;
    for (const MatchResult& r : _Results)
    {
        currency += r.currency;
        // Each condition adds 0 or 1, and exactly one of the three holds for a match, so the three
        // counts add up to the number of matches.
        victories += r.finished && r.victory;
        defeats += r.finished && !r.victory;
        unfinished += !r.finished;
        kills += r.kills;
        seconds += r.seconds;
        waves += r.deathsByWave;
        arms += r.deathsByArm;
        falls += r.deathsByFall;
    }
    char line[256];
    // An empty list gives a mean of 0 and a currency of 0, as it has no size to divide by and no
    // last element. In a campaign each match's currency is already the running total: after 10, 25
    // and 40 the summary shows 40, while the sum of 75 would count earlier earnings again.
    std::snprintf(line, sizeof line,
                  "%zu matches: %d victories, %d defeats, %d unfinished; %d kills; deaths %d by wave, %d by arm, %d by "
                  "fall; mean length %.1f s; currency %d",
                  _Results.size(), victories, defeats, unfinished, kills, waves, arms, falls,
                  _Results.empty() ? 0.0 : seconds / static_cast<double>(_Results.size()),
                  _SumCurrency ? currency : _Results.empty() ? 0 : _Results.back().currency);
    return line;
}

namespace
{
// The value a share _Fraction of the way through the sorted values, between neighbours.
double Quantile(const std::vector<double>& _Sorted, double _Fraction)
{
    // Without this, size() - 1 would wrap round to a huge index.
    if (_Sorted.empty())
        return 0.0;
    // For 10, 20, 30, 40 and a fraction of 0.25, at is 0.75, low is 0 and high is 1, which gives
    // 10 + 10 * 0.75 = 17.5.
    const double at = _Fraction * static_cast<double>(_Sorted.size() - 1);
    const size_t low = static_cast<size_t>(at);
    // Keeps the upper neighbour inside the list when at falls on the last value, as it does with a
    // single length.
    const size_t high = std::min(low + 1, _Sorted.size() - 1);
    return _Sorted[low] + (_Sorted[high] - _Sorted[low]) * (at - static_cast<double>(low));
}

std::string BalanceLine(const std::string& _Label, const std::vector<const MatchResult*>& _Results)
{
    std::vector<double> lengths;
    int wins = 0, waves = 0, arms = 0, bumpFalls = 0, falls = 0;
    for (const MatchResult* r : _Results)
    {
        // An unfinished match has no length of its own, only the limit.
        if (r->finished)
            lengths.push_back(static_cast<double>(r->seconds));
        wins += r->finished && r->victory;
        waves += r->deathsByWave;
        arms += r->deathsByArm;
        bumpFalls += r->deathsByBumpFall;
        // deathsByFall includes the falls after a bump, so they are taken out here to count each
        // death once: 5 falls with 2 after a bump become 2 and 3.
        falls += r->deathsByFall - r->deathsByBumpFall;
    }
    std::sort(lengths.begin(), lengths.end());
    const int deaths = waves + arms + bumpFalls + falls;
    // A level without deaths, or an empty list, gives 0 instead of a division by zero.
    const auto percent = [](int _Part, size_t _Whole) {
        return _Whole == 0 ? 0.0 : 100.0 * static_cast<double>(_Part) / static_cast<double>(_Whole);
    };
    char line[256];
    // The win share is of all the matches in the row, unfinished ones included, while the
    // quartiles cover the finished ones. The last column is waves and arms over all deaths: 6
    // waves, 2 arms and 2 falls give 80%.
    std::snprintf(line, sizeof line, "%-9s %7zu %5d %4.0f%%   %5.1f %6.1f %5.1f   %5d %5d %9d %5d %6.0f%%",
                  _Label.c_str(), _Results.size(), wins, percent(wins, _Results.size()), Quantile(lengths, 0.25),
                  Quantile(lengths, 0.5), Quantile(lengths, 0.75), waves, arms, bumpFalls, falls,
                  percent(waves + arms, static_cast<size_t>(deaths)));
    return line;
}
} // namespace

std::string FormatBalance(const std::vector<MatchResult>& _Results)
{
    // Levels in the order they first came up.
    std::vector<std::string> levels;
    for (const MatchResult& r : _Results)
        if (std::find(levels.begin(), levels.end(), r.level) == levels.end())
            levels.push_back(r.level);
    std::string out = "level     matches  wins  won   length q1 median q3   wave   arm bump-fall  fall  titan\n";
    // Pointers into _Results, which stays unchanged while they are in use, so no result is copied.
    std::vector<const MatchResult*> all;
    for (const MatchResult& r : _Results)
        all.push_back(&r);
    for (const std::string& level : levels)
    {
        std::vector<const MatchResult*> some;
        for (const MatchResult* r : all)
            if (r->level == level)
                some.push_back(r);
        out += BalanceLine(level, some) + "\n";
    }
    // No line end after the last row: the caller prints one.
    out += BalanceLine("all", all);
    return out;
}

ArenaSim::ArenaSim(const SimOptions& _Options) : m_Options(_Options) {}

void ArenaSim::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    // The first change to GAME after Run clears m_Playing starts the clock. A later return to GAME
    // in the same match leaves the start time alone.
    if (_NewPhase == GamePhase::GAME && !m_Playing)
    {
        m_Playing = true;
        m_PlayStartTime = Time::time();
    }
}

// False means a failure to open the store or to reach the main menu; a match that runs out of time
// is still a result. m_Results is not cleared, so results gathered before a failure stay, and a
// second call would add to them.
bool ArenaSim::Run(const std::function<void(const MatchResult&)>& _OnMatch, FrameCosts* _Costs)
{
    TemporaryFolder temporary;
    // A given folder is made when missing, as the game makes its own.
    const std::filesystem::path dataDir =
        m_Options.dataDir.empty() ? temporary.Create() : DataDirectory::Resolve(m_Options.dataDir);
    // The empty path is tested first, so Store::Open is never asked to open one.
    if (dataDir.empty() || !Store::Open(dataDir))
    {
        std::fprintf(stderr, "arena-sim: cannot open the saved progress in \"%s\"\n",
                     m_Options.dataDir.empty() ? dataDir.string().c_str() : m_Options.dataDir.c_str());
        return false;
    }
    // 0 is a real rotation, the one the first independent match starts from; a negative value
    // leaves the saved one as it is. It is written before any scene is loaded, so the game starts
    // with it.
    if (m_Options.levelRotation >= 0)
        Store::SetInt("LevelRotation", m_Options.levelRotation); // the save manager's key for it
    RegisterContent();
    // The game scene with the simulation's number of bots.
    const GameSceneSettings settings{m_Options.bots};
    // The settings are captured by value, so the builder does not depend on a local of this
    // function.
    SceneManager::Register("Game", 1, [settings](World& _World) { BuildGameScene(_World, settings); });

    bool ok = true;
    {
        // The driver and the autopilot live in this inner scope so that they are gone before the
        // store is closed.
        HeadlessDriver driver(m_Options.seed);
        InstallGameSystems(driver.world());
        // The event is static and is given this object, so the handler has to be removed again
        // before Run returns.
        FSMManager::onGamePhaseChanged.Add(this, &ArenaSim::OnGamePhaseChanged);
        SimAutopilot autopilot;
        // Plays one frame, and measures it when costs are asked for. All the waits below go
        // through it, so menu and end screen frames are timed as well.
        const auto step = [&] {
            if (!_Costs)
            {
                driver.Step();
                return;
            }
            // Read before the step, so it is the time at which the frame began.
            const float into = Time::time() - m_PlayStartTime;
            const long allocatedBefore = _Costs->allocationCount ? _Costs->allocationCount() : 0;
            const int createdBefore = Object::CreatedSoFar();
            const auto start = std::chrono::steady_clock::now();
            driver.Step();
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The frame that decides the match opens the end screen: it is the end screen's, not the match's.
            if (_Costs->allocationCount && m_MatchIndex > 0 && m_Playing && into >= FrameCosts::c_WarmSeconds &&
                !IsMatchOutcome(Phase()))
                _Costs->allocations.push_back({m_MatchIndex, into, _Costs->allocationCount() - allocatedBefore,
                                               Object::CreatedSoFar() - createdBefore});
            _Costs->wallSeconds += wall;
            _Costs->simulatedSeconds += driver.frameTime();
            _Costs->microseconds.push_back(static_cast<float>(wall * 1e6));
        };
        // Tests _Done before each frame and once more when the time is up, so a condition met by
        // the very last frame still counts. If it holds at the start, no frame is played. Without
        // a condition it plays out the time and returns true.
        const auto runFor = [&](float _Seconds, const std::function<bool()>& _Done) {
            const float end = Time::time() + _Seconds;
            while (Time::time() < end)
            {
                if (_Done && _Done())
                    return true;
                step();
            }
            return _Done ? _Done() : true;
        };

        // The first wait in the loop covers the whole way from here to the game scene's main menu.
        driver.LoadScene("Boot");
        for (int index = 1; index <= m_Options.matches && ok; ++index)
        {
            if (!runFor(c_SceneReadySeconds, [] { return InGameScene() && Phase() == GamePhase::MAIN_MENU; }))
            {
                std::fprintf(stderr, "arena-sim: the game scene did not reach the main menu\n");
                ok = false;
                break;
            }
            MatchResult result;
            result.index = index;
            result.level = GameManager::Instance()->levelObject() ? GameManager::Instance()->levelObject()->name() : "?";
            result.characters = static_cast<int>(GameManager::Instance()->characters().size());
            // Cleared before the press, because play could begin inside it; clearing afterwards
            // would wipe out the start just recorded.
            m_Playing = false;
            PressPlay();
            // The camera's glide hands the match over; then the autopilot plays until the outcome.
            runFor(c_SceneReadySeconds, [this] { return m_Playing; });
            m_MatchIndex = index;
            // The outcome is tested before the autopilot acts, so it gets no update once the match
            // is decided. False means that the time ran out first.
            const bool finished = runFor(m_Options.maxMatchSeconds, [&] {
                if (IsMatchOutcome(Phase()))
                    return true;
                autopilot.Update();
                return false;
            });
            m_MatchIndex = 0;
            autopilot.Release();
            result.finished = finished && IsMatchOutcome(Phase());
            // Taken before the end screen's wait, which would otherwise count as match time.
            result.seconds = Time::time() - m_PlayStartTime;
            // Has to come before the continue button or the reload, while the managers of the
            // match just played are still there.
            ReadMatchOutcome(*GameManager::Instance(), Phase(), result);
            if (result.finished)
            {
                runFor(c_EndScreenSeconds, nullptr);
                PressContinue();
            }
            else
                SceneManager::LoadScene("Game");
            // Read after the end screen has had its time, so that the rewards are in the saved
            // currency. Without a save manager the three values are 0.
            const SaveManager* save = SaveManager::Instance();
            result.currency = save ? save->GetCurrency() : 0;
            result.levelRotation = save ? save->GetLevelRotation() : 0;
            result.winStreak = save ? save->GetWinStreak() : 0;
            m_Results.push_back(result);
            if (_OnMatch)
                _OnMatch(result);
            step(); // the reload takes effect at the end of this frame
        }
        FSMManager::onGamePhaseChanged.Remove(this, &ArenaSim::OnGamePhaseChanged);
        // Done while the store is still open, so that anything saved as the world shuts down has
        // somewhere to go.
        driver.world().Quit();
    }
    Store::Close();
    return ok;
}
