#include "GameSceneFixture.h"

#include "core/SaveManager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
bool IsOver(GamePhase _Phase)
{
    return _Phase == GamePhase::PRE_FAILURE || _Phase == GamePhase::PRE_VICTORY;
}
} // namespace

TEST_F(GameSceneFixture, TheSceneBuildsAMatchAndWaitsAtTheMenu)
{
    LoadGame();
    EXPECT_EQ(phase(), GamePhase::MAIN_MENU);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(match().characters().size(), 8u) << "the user and seven bots";
    ASSERT_NE(match().GetPlayer(), nullptr);
    EXPECT_EQ(match().characters().front().get(), match().GetPlayer());
    ASSERT_NE(match().level(), nullptr);
    driver.StepSeconds(2.0f);
    EXPECT_EQ(Alive(), 8) << "nobody moves or dies before the match starts";
}

// The user steers in a slow circle by holding the joystick and turning it; the bots wander, bump and
// fall off until one character is left.
TEST_F(GameSceneFixture, AWholeMatchPlaysToItsEndWithAConsistentRanking)
{
    LoadGame();
    SkipToMatch();
    ASSERT_EQ(phase(), GamePhase::GAME);
    const Vector2 centre{270.0f, 250.0f};
    driver.PointerDown(centre);
    float angle = 0.0f;
    const bool ended = driver.RunUntil(
        [&] {
            angle += 0.02f;
            driver.PointerMove(centre + Vector2{std::cos(angle), std::sin(angle)} * 60.0f);
            const GamePhase p = phase();
            return IsOver(p) || (p == GamePhase::PENDING_FAILURE && Alive() == 1);
        },
        600.0f);
    ASSERT_TRUE(ended) << Alive() << " characters still alive after 600 s";
    EXPECT_EQ(Alive(), 1);

    // The ranking as the manager sorts it: the one left first, then the dead from the latest death back.
    std::vector<Ref<Character>> sorted = match().characters();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ref<Character>& _A, const Ref<Character>& _B) { return _A->GetRanking() < _B->GetRanking(); });
    ASSERT_EQ(sorted.size(), 8u);
    EXPECT_FALSE(sorted.front()->IsDead()) << "the one left heads the ranking";
    EXPECT_EQ(sorted.front().get(), match().GetWinner());
    std::set<int> ranks;
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        EXPECT_TRUE(sorted[i]->IsDead());
        ranks.insert(sorted[i]->GetRanking());
        if (i > 1)
        {
            EXPECT_GT(sorted[i]->GetRanking(), sorted[i - 1]->GetRanking()) << "the latest death ranks first";
        }
    }
    EXPECT_EQ(ranks, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    // The end screen's ranking shows the death that ended the match.
    driver.Step();
    for (size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(match().characters()[i], sorted[i]) << "slot " << i;

    const bool userWon = !match().GetPlayer()->IsDead();
    EXPECT_EQ(phase(), userWon ? GamePhase::PRE_VICTORY : (phase() == GamePhase::PENDING_FAILURE
                                                               ? GamePhase::PENDING_FAILURE
                                                               : GamePhase::PRE_FAILURE));
    EXPECT_EQ(match().endHeaderText(), userWon ? "Victory!" : "Eliminated!");
    // Every death has its cause: the titan's waves and arms, and falls off the floor.
    int waves = 0, arms = 0, falls = 0;
    for (const Ref<Character>& c : sorted)
    {
        if (!c->IsDead())
            continue;
        EXPECT_NE(c->deathCause(), Character::DeathCause::NONE);
        waves += c->deathCause() == Character::DeathCause::WAVE;
        arms += c->deathCause() == Character::DeathCause::ARM;
        falls += c->deathCause() == Character::DeathCause::FALL;
    }
    EXPECT_EQ(waves + arms + falls, 7);
    std::printf("match over after %.1f s of game time, user %s, %d kills; deaths: %d by wave, %d by arm, %d by fall\n",
                Time::time(), userWon ? "won" : "lost", match().killCount(), waves, arms, falls);
}
