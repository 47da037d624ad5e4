#pragma once
#include "apps/ArenaSim.h"

class GameManager;

// The end screen's time before continue, in game seconds: the reward bursts land meanwhile.
inline constexpr float c_EndScreenSeconds = 4.0f;

// The match is decided; after the user's death it ends once one character is left, or none: the user
// may die leaving a single bot, which then has nobody left to outlast.
bool IsMatchOutcome(GamePhase _Phase);
// What the decided match says: outcome, rank, kills, deaths by cause (not the length, the level or the
// currency).
void ReadMatchOutcome(const GameManager& _Match, GamePhase _Phase, MatchResult& _Result);

// Prints arena-sim's line for each match the game plays, on standard output: once the match is decided
// and the end screen's rewards have landed (c_EndScreenSeconds later), or sooner when the match is left
// first. The same seed and input print the same lines, in a window, headless or replayed.
class MatchReporter
{
public:
    MatchReporter();
    ~MatchReporter();
    MatchReporter(const MatchReporter&) = delete;
    MatchReporter& operator=(const MatchReporter&) = delete;

    // After each simulated frame.
    void AfterFrame();
    // The run ends: a decided match not yet printed is printed now, one still playing as unfinished.
    void Finish();

private:
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    void Print();

    MatchResult m_Result;
    int m_MatchId = 0; // the instance id of the match's manager: a reloaded scene has another
    int m_Matches = 0;
    bool m_Playing = false;
    bool m_Decided = false;
    float m_PlayStartTime = 0.0f;
    float m_PrintTime = 0.0f;
};
