#pragma once
#include "core/GamePhase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Whole matches of the real game, headless: boot, the main menu, play, the match with an autopilot on
// the user's character, the end screen and continue, over and over.
struct SimOptions
{
    int matches = 1;
    uint32_t seed = 1;
    int bots = 7;
    std::string dataDir;           // a fresh temporary folder when empty, removed afterwards
    float maxMatchSeconds = 300.0f; // game seconds before a match counts as unfinished
    bool bench = false;
    int jobs = 0;           // 0: one campaign in this process; N: independent matches, N processes at a time
    int levelRotation = -1; // when not negative, the saved level rotation the run starts from
    bool help = false;
};

// The seed of match _Index (from 1) of an independent-matches run: a mix of the base seed and the index.
uint32_t IndependentMatchSeed(uint32_t _BaseSeed, int _Index);

// Parses the command line; false with a message naming the bad argument.
bool ParseSimOptions(int _Argc, char** _Argv, SimOptions& _Out, std::string& _Error);
std::string SimHelpText();

struct MatchResult
{
    int index = 0;
    std::string level;
    bool finished = false;
    bool victory = false;
    int rank = 0;       // 1 is the winner
    int characters = 0; // in the match
    int kills = 0;
    float seconds = 0.0f; // of game time, from the start of play to the outcome
    int currency = 0;     // saved, once the match's rewards have landed
    int levelRotation = 0;
    int winStreak = 0;
    int deathsByWave = 0, deathsByArm = 0, deathsByFall = 0;
    int deathsByBumpFall = 0; // of the falls, those within the kill-credit time of a bump
    std::string userDeath; // what killed the user's character: "wave", "arm", "fall", or empty
};

// One line per match, as the simulator prints it.
std::string FormatMatchLine(const MatchResult& _Result);
// The currency is the last match's (a campaign's saved total), or with _SumCurrency the sum of the matches'.
std::string FormatSummary(const std::vector<MatchResult>& _Results, bool _SumCurrency = false);
// The balance table: per level and over all, the matches, the user's wins, the match length's quartiles
// and the deaths by cause (wave, arm, fall after a bump, fall alone) with the titan's share (waves and
// arms); one line each, the header first.
std::string FormatBalance(const std::vector<MatchResult>& _Results);

// The heap allocations of one frame of a match, once it is warm.
struct FrameAllocations
{
    int match = 0;        // 1 for the first
    float seconds = 0.0f; // of game time into the match when the frame began
    long count = 0;
    int created = 0; // engine objects made in the frame (game objects and components)
};

struct FrameCosts
{
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::vector<float> microseconds; // one entry a frame
    // When set, the allocation count so far; then each match frame from c_WarmSeconds in up to the one
    // that decides the match (which opens the end screen) gets an entry in allocations.
    std::function<long()> allocationCount;
    std::vector<FrameAllocations> allocations;
    static constexpr float c_WarmSeconds = 3.0f;
};

class ArenaSim
{
public:
    explicit ArenaSim(const SimOptions& _Options);

    // Runs the matches, reporting each as it ends; false when the game could not be set up.
    bool Run(const std::function<void(const MatchResult&)>& _OnMatch, FrameCosts* _Costs = nullptr);
    const std::vector<MatchResult>& results() const { return m_Results; }

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

    SimOptions m_Options;
    std::vector<MatchResult> m_Results;
    float m_PlayStartTime = 0.0f;
    bool m_Playing = false;
    int m_MatchIndex = 0; // of the match under way, 0 outside one
};
