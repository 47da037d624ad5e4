/*
 * Tests who gets credit for a kill and how bots get their names. The kill cases stage one bump on
 * bot 1, let a chosen number of frames pass, kill it and compare kill count, currency and phase.
 * The name tests fill the pool and the user's name before the build, since the names are drawn
 * when the match starts.
 */
#include "tests/match/MatchManagerFixture.h"

#include "engine/core/Random.h"

namespace
{
struct KillCase
{
    const char* name;
    int bots;
    int bumper;     // spawn index of who bumps bot 1 (the user is 0); -1: nobody does
    int frames;     // from the bump to bot 1's death
    bool userDiesFirst;
    int kills;
    int currency;
    GamePhase phase;
};

inline void PrintTo(const KillCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class KillCreditTest : public MatchManagerFixture, public ::testing::WithParamInterface<KillCase>
{
};
} // namespace

TEST_P(KillCreditTest, OnlyTheUsersBumpsWithinTwoSecondsCount)
{
    const KillCase& c = GetParam();
    BuildMatch({.bots = c.bots});
    // Everyone well apart on the floor, but bot 1 next to its bumper.
    for (size_t i = 0; i < spawned.size(); ++i)
        Teleport(*spawned[i], {-28.0f + 8.0f * static_cast<float>(i), 0.0f, 25.0f});
    // Has to follow the loop, which has just put bot 1 in the row at z = 25 with the others.
    Teleport(bot(1), {2.0f, 0.0f, 0.0f});
    if (c.bumper >= 0)
        Teleport(*spawned.at(static_cast<size_t>(c.bumper)), Vector3::zero());
    StartMatch();

    int frames = c.frames;
    if (c.bumper >= 0)
    {
        // The frame count starts where this returns, at the first step that shows the bump, so the
        // time the two take to meet does not eat into the two seconds.
        ASSERT_TRUE(driver.RunUntil([&] { return bot(1).isBumping(); }, 1.0f));
        EXPECT_EQ(bot(1).lastBumpedCharacter(), spawned.at(static_cast<size_t>(c.bumper)));
    }
    if (c.userDiesFirst)
    {
        Step(frames / 2);
        player().Die(Vector3::up());
        ASSERT_EQ(machine->CurrentPhase(), GamePhase::PENDING_FAILURE);
        // Subtracting the same rounded half keeps the total exact for odd counts too: 127 would
        // split into 63 and 64.
        frames -= frames / 2;
    }
    Step(frames);
    bot(1).Die(Vector3::up());

    EXPECT_EQ(match->killCount(), c.kills);
    // A credited kill pays 100. In TheWinningKill the victory reward of 800 comes on top, which
    // makes 900.
    EXPECT_EQ(save->GetCurrency(), c.currency);
    EXPECT_EQ(machine->CurrentPhase(), c.phase) << GamePhaseName(machine->CurrentPhase());
}

// At 64 frames a second, 127 frames are 1.984 s and 128 exactly 2 s.
INSTANTIATE_TEST_SUITE_P(
    Kills, KillCreditTest,
    ::testing::Values(KillCase{"JustWithinTwoSeconds", 2, 0, 127, false, 1, 100, GamePhase::GAME},
                      KillCase{"AtTwoSeconds", 2, 0, 128, false, 0, 0, GamePhase::GAME},
                      KillCase{"BumpedByABot", 2, 2, 10, false, 0, 0, GamePhase::GAME},
                      KillCase{"NoBump", 2, -1, 10, false, 0, 0, GamePhase::GAME},
                      KillCase{"AfterTheUserDied", 2, 0, 60, true, 1, 100, GamePhase::PRE_FAILURE},
                      KillCase{"TheWinningKill", 1, 0, 30, false, 1, 900, GamePhase::PRE_VICTORY}),
    [](const ::testing::TestParamInfo<KillCase>& _Info) { return std::string(_Info.param.name); });

namespace
{
class NameDrawTest : public MatchManagerFixture, public ::testing::WithParamInterface<uint32_t>
{
protected:
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (Character* character : spawned)
            names.push_back(character->GetCharacterName());
        return names;
    }
};
} // namespace

TEST_P(NameDrawTest, BotsNeverShareANameNorTakeTheUsers)
{
    // Four names for four characters leave no slack: a bot that drew the user's "Bea" would show
    // up as a duplicate.
    pool->_strings = {"Ann", "Bea", "Cy", "Dot"};
    save->SetPlayerName("Bea");
    BuildMatch({.bots = 3});
    EXPECT_TRUE(match->IsNameTaken("")) << "before the match every name is still empty";
    EXPECT_FALSE(match->IsNameTaken("Ann"));

    // Seeded after the build, so that random numbers used there cannot shift the draw of the
    // names.
    Random::InitState(GetParam());
    StartMatch();
    std::vector<std::string> names = Names();
    EXPECT_EQ(names[0], "Bea");
    // IsNameTaken answers true for a name with several bearers, as for the empty one above. A
    // single bearer does not count as taken.
    for (const std::string& name : names)
        EXPECT_FALSE(match->IsNameTaken(name)) << name << " is borne once";
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bea", "Cy", "Dot"}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, NameDrawTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

TEST_F(MatchManagerFixture, AnExhaustedNamePoolNumbersTheBotsInstead)
{
    pool->_strings = {"Ann"};
    save->SetPlayerName("Zed");
    BuildMatch({.bots = 3});
    LogCapture log;
    StartMatch();
    std::vector<std::string> names;
    for (Character* character : spawned)
        names.push_back(character->GetCharacterName());
    // Sorted because the test does not fix which bot gets the plain name and which a numbered one.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Ann 2", "Ann 3", "Zed"}));
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1) << "said once for the pool, not once a numbered bot";
}
