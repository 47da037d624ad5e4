/*
 * Follows each match from its entry into GAME to one printed result line. The phase event starts a
 * fresh MatchResult; AfterFrame then polls the phase until the outcome is known, reads it once,
 * and waits for the end screen before printing. A match that is left early goes through Finish,
 * which the run's owner also calls at the end. m_Playing spans the whole path and m_Decided its
 * second half.
 */
#include "apps/MatchReporter.h"

#include "characters/Character.h"
#include "characters/Player.h"
#include "core/FSMManager.h"
#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "match/GameManager.h"

#include <cstdio>

namespace
{
// A living user, or none at all, counts as first; a dead one whose GetRanking() is 3 gets rank 4.
int UserRank(const GameManager& _Match)
{
    const Player* player = _Match.GetPlayer();
    if (!player || !player->IsDead())
        return 1;
    // A dead character ranks behind everyone alive after its death.
    return player->GetRanking() + 1;
}

const char* DeathCauseName(Character::DeathCause _Cause)
{
    switch (_Cause)
    {
    case Character::DeathCause::WAVE:
        return "wave";
    case Character::DeathCause::ARM:
        return "arm";
    case Character::DeathCause::FALL:
        return "fall";
    case Character::DeathCause::NONE:
        break;
    }
    return "";
}
} // namespace

// PENDING_FAILURE needs a live GameManager, which AfterFrame checks beforehand.
bool IsMatchOutcome(GamePhase _Phase)
{
    return _Phase == GamePhase::PRE_FAILURE || _Phase == GamePhase::PRE_VICTORY ||
           (_Phase == GamePhase::PENDING_FAILURE && GameManager::Instance()->aliveCount() <= 1);
}

// The death counts are added to, not set, so this may run only once per fresh MatchResult;
// m_Decided keeps AfterFrame and Finish from both calling it.
void ReadMatchOutcome(const GameManager& _Match, GamePhase _Phase, MatchResult& _Result)
{
    _Result.victory = _Phase == GamePhase::PRE_VICTORY;
    _Result.kills = _Match.killCount();
    _Result.rank = UserRank(_Match);
    if (const Player* user = _Match.GetPlayer())
        _Result.userDeath = DeathCauseName(user->deathCause());
    for (const Ref<Character>& c : _Match.characters())
    {
        _Result.deathsByWave += c && c->deathCause() == Character::DeathCause::WAVE;
        _Result.deathsByArm += c && c->deathCause() == Character::DeathCause::ARM;
        _Result.deathsByFall += c && c->deathCause() == Character::DeathCause::FALL;
        // A subset of the falls: a character that fell after a bump raises both counts.
        _Result.deathsByBumpFall += c && c->deathCause() == Character::DeathCause::FALL && c->diedAfterBump();
    }
}

MatchReporter::MatchReporter() { FSMManager::onGamePhaseChanged.Add(this, &MatchReporter::OnGamePhaseChanged); }

MatchReporter::~MatchReporter() { FSMManager::onGamePhaseChanged.Remove(this, &MatchReporter::OnGamePhaseChanged); }

// m_Playing stays set until the line is printed, so coming back to GAME in the same match does not
// restart its result.
void MatchReporter::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    if (_NewPhase != GamePhase::GAME || m_Playing)
        return;
    const GameManager* match = GameManager::Instance();
    if (!match)
        return;
    m_Playing = true;
    m_Decided = false;
    // Kept as an id, so a later comparison never touches a destroyed manager.
    m_MatchId = match->GetInstanceID();
    m_PlayStartTime = Time::time();
    m_Result = MatchResult{};
    m_Result.index = ++m_Matches;
    m_Result.level = match->levelObject() ? match->levelObject()->name() : "?";
    m_Result.characters = static_cast<int>(match->characters().size());
}

void MatchReporter::AfterFrame()
{
    if (!m_Playing)
        return;
    // Left before the end (a reload, another scene): what is known is printed.
    const GameManager* match = GameManager::Instance();
    if (!match || match->GetInstanceID() != m_MatchId || !FSMManager::Instance())
    {
        Finish();
        return;
    }
    if (!m_Decided)
    {
        const GamePhase phase = FSMManager::Instance()->CurrentPhase();
        if (!IsMatchOutcome(phase))
            return;
        m_Decided = true;
        m_Result.finished = true;
        m_Result.seconds = Time::time() - m_PlayStartTime;
        ReadMatchOutcome(*match, phase, m_Result);
        // A match decided at 60 s is printed from 64 s on.
        m_PrintTime = Time::time() + c_EndScreenSeconds;
        return;
    }
    // Refreshed each frame, so the last known sum survives if the save disappears with the scene.
    if (const SaveManager* save = SaveManager::Instance())
        m_Result.currency = save->GetCurrency();
    if (Time::time() >= m_PrintTime)
        Print();
}

void MatchReporter::Finish()
{
    if (!m_Playing)
        return;
    if (!m_Decided)
    {
        m_Result.seconds = Time::time() - m_PlayStartTime;
        const GameManager* match = GameManager::Instance();
        if (match && match->GetInstanceID() == m_MatchId && FSMManager::Instance())
            ReadMatchOutcome(*match, FSMManager::Instance()->CurrentPhase(), m_Result);
        // An undecided match is not a win, even if the phase reached PRE_VICTORY since the last
        // AfterFrame.
        m_Result.victory = false;
    }
    Print();
}

void MatchReporter::Print()
{
    // The match's own save, or what it last said when the scene has gone already.
    if (const SaveManager* save = SaveManager::Instance())
        m_Result.currency = save->GetCurrency();
    std::printf("%s\n", FormatMatchLine(m_Result).c_str());
    // Without this a piped line could wait in the buffer.
    std::fflush(stdout);
    m_Playing = false;
    m_Decided = false;
    m_MatchId = 0;
}
