/*
 * Tests a whole match through its manager: which level it picks, how it spawns and colours the
 * characters, and what deaths do to ranking, phase, reward and saved progress. Most tests put
 * saved values in the store, call BuildMatch, start the match and kill characters by hand. They
 * address characters by spawn index, with the user at 0, since the match reorders its own list.
 * Phase and rewards are checked right after Die, without a step, while the ranked list needs time
 * to refresh.
 */
#include "tests/match/MatchManagerFixture.h"

#include "engine/nav/NavMesh.h"
#include "engine/store/KeyValueStore.h"

#include <algorithm>

namespace
{
// One saved rotation and the level it leads to. The rotation is a running counter that may exceed
// the number of levels, so it is not itself an index.
struct RotationCase
{
    const char* name;
    int levels;
    int rotation;
    const char* spawned;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// RotationCase. Without it a failing case is printed as raw bytes.
inline void PrintTo(const RotationCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class LevelRotationTest : public MatchManagerFixture, public ::testing::WithParamInterface<RotationCase>
{
};
} // namespace

TEST_P(LevelRotationTest, PicksTheLevelOfTheSavedRotation)
{
    // Stored before BuildMatch, because the match already has its level when BuildMatch returns; a
    // later value would not change the pick.
    Store::SetInt("LevelRotation", GetParam().rotation);
    BuildMatch({.levels = GetParam().levels, .bots = 1});
    ASSERT_NE(match->levelObject(), nullptr);
    EXPECT_EQ(match->levelObject()->name(), GetParam().spawned);
    EXPECT_EQ(match->level(), Level::Instance());
    std::vector<Level*> levels;
    world().FindObjectsOfType(levels);
    EXPECT_EQ(levels.size(), 1u) << "one level a match";
}

// The counter wraps by the number of levels: 8 % 8 = 0 gives Level0, 4 % 3 = 1 gives Level1 and 4
// % 4 = 0 gives Level0, while 3 of 5 needs no wrap.
INSTANTIATE_TEST_SUITE_P(Rotations, LevelRotationTest,
                         ::testing::Values(RotationCase{"First", 5, 0, "Level0"},
                                           RotationCase{"Third", 5, 3, "Level3"},
                                           RotationCase{"FourthIsColossal", 5, 4, "Colossal"},
                                           RotationCase{"WrapsToTheFirst", 8, 8, "Level0"},
                                           RotationCase{"TwelfthIsColossal", 8, 12, "Colossal"},
                                           RotationCase{"TooFewLevelsForTheColossal", 3, 4, "Level1"},
                                           RotationCase{"FourLevelsWrapBeforeIt", 4, 4, "Level0"}),
                         [](const ::testing::TestParamInfo<RotationCase>& _Info) { return std::string(_Info.param.name); });

namespace
{
class GameManagerTest : public MatchManagerFixture
{
};
} // namespace

TEST_F(GameManagerTest, SpawnsTheUserFirstThenTheBotsOnTheShuffledPlacesInPaletteColours)
{
    const Color userColour = MatchSetup{}.palette[0];
    BuildMatch({.bots = 6});
    ASSERT_EQ(spawned.size(), 7u);
    EXPECT_EQ(spawned[0], match->GetPlayer());
    EXPECT_EQ(match->GetPlayerTransform(), &player().transform());
    for (size_t i = 1; i < spawned.size(); ++i)
        EXPECT_NE(dynamic_cast<TestBot*>(spawned[i]), nullptr) << "character " << i << " is a bot";

    for (size_t i = 0; i < spawned.size(); ++i)
    {
        // The spawn points are read after the build, so they are compared in the order the level
        // has by then, whatever the shuffle made of it.
        ExpectNear(spawned[i]->transform().position(), match->level()->GetSpawnPoint(static_cast<int>(i)), 1e-4f,
                   "character " + std::to_string(i) + " on its spawn place");
        ASSERT_NE(spawned[i]->model(), nullptr);
        EXPECT_FALSE(spawned[i]->isPlaying());
    }

    // The user is dressed in white and shown in the first colour; the bots share the rest, in turn.
    const std::vector<Color>& colours = palette->m_Set;
    // BuildMatch hands the fixture's own ColorSet to the match, so this list shows the colours in
    // the order the match left them. The user's entry must still be the first.
    EXPECT_EQ(colours[0], userColour) << "the user's colour keeps its place";
    EXPECT_EQ(player().GetCharacterColor(), userColour);
    EXPECT_EQ(player().model()->m_ModelRenderer->material()->color(), Color::white());
    EXPECT_FALSE(player().model()->m_ArrowGo->activeSelf());
    for (size_t i = 1; i < spawned.size(); ++i)
    {
        const Color expected = colours[i % colours.size()];
        EXPECT_EQ(spawned[i]->GetCharacterColor(), expected) << "bot " << i;
        EXPECT_EQ(spawned[i]->model()->m_ModelRenderer->material()->color(), expected) << "bot " << i;
    }
}

namespace
{
// One match told as a series of deaths. The three lists run in parallel: entry i of phases and
// alive is the state right after deaths[i], so they need the same length.
struct DeathCase
{
    const char* name;
    int bots;
    std::vector<int> deaths;        // spawn indices, the user is 0
    std::vector<GamePhase> phases;  // after each death
    std::vector<int> alive;         // left after each death
    // Spawn index of the one character that is not in deaths: with 3 bots and deaths 0, 1, 2 it is
    // 3.
    int winner;
};

inline void PrintTo(const DeathCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class DeathBookkeepingTest : public MatchManagerFixture, public ::testing::WithParamInterface<DeathCase>
{
};
} // namespace

TEST_P(DeathBookkeepingTest, CountsTheLivingAndMovesThePhaseMachine)
{
    const DeathCase& c = GetParam();
    BuildMatch({.bots = c.bots});
    StartMatch();
    Step();
    for (size_t i = 0; i < c.deaths.size(); ++i)
    {
        Character& victim = *spawned.at(static_cast<size_t>(c.deaths[i]));
        victim.Die(Vector3::up());
        EXPECT_TRUE(victim.IsDead());
        // A victim's ranking is the number of characters still alive after its death. The first of
        // four to die gets 3, and 0 is left for the winner.
        EXPECT_EQ(victim.GetRanking(), c.alive[i]) << c.name << ": death " << i;
        // Read before the next Step: the phase has to move within Die itself, not in a later
        // frame.
        EXPECT_EQ(phase(), c.phases[i]) << c.name << ": after death " << i << " " << GamePhaseName(phase());
        Step();
    }
    EXPECT_EQ(match->GetWinner(), spawned.at(static_cast<size_t>(c.winner)));
    EXPECT_EQ(match->killCount(), 0) << "no bump, no kill";
}

// The user's own death gives PENDING_FAILURE even when a single bot is left. PRE_FAILURE comes
// with a bot's death that leaves one survivor after the user is out, and PRE_VICTORY when that
// survivor is the user.
INSTANTIATE_TEST_SUITE_P(
    Matches, DeathBookkeepingTest,
    ::testing::Values(
        DeathCase{"UserDiesFirst", 3, {0, 1, 2},
                  {GamePhase::PENDING_FAILURE, GamePhase::PENDING_FAILURE, GamePhase::PRE_FAILURE}, {3, 2, 1}, 3},
        DeathCase{"UserDiesBesideTheLastBot", 1, {0}, {GamePhase::PENDING_FAILURE}, {1}, 1},
        DeathCase{"LastBotStandingAfterTheUser", 3, {1, 0, 3},
                  {GamePhase::GAME, GamePhase::PENDING_FAILURE, GamePhase::PRE_FAILURE}, {3, 2, 1}, 2},
        DeathCase{"UserOutlivesEveryBot", 2, {2, 1}, {GamePhase::GAME, GamePhase::PRE_VICTORY}, {2, 1}, 0}),
    [](const ::testing::TestParamInfo<DeathCase>& _Info) { return std::string(_Info.param.name); });

TEST_F(GameManagerTest, FailureResetsTheStreakAndShowsEliminated)
{
    Store::SetInt("WinStreak", 9);
    BuildMatch({.bots = 2});
    StartMatch();
    player().Die(Vector3::up());
    EXPECT_EQ(phase(), GamePhase::PENDING_FAILURE);
    EXPECT_EQ(match->endHeaderText(), "Eliminated!");
    EXPECT_EQ(save->GetWinStreak(), 3);
    EXPECT_TRUE(match->isPlaying()) << "the bots fight on";
    // With the user out and two bots left, this death leaves one survivor and ends the match.
    bot(1).Die(Vector3::up());
    EXPECT_EQ(phase(), GamePhase::PRE_FAILURE);
    EXPECT_FALSE(match->isPlaying());
    EXPECT_EQ(save->GetLevelRotation(), 0);
    EXPECT_EQ(save->GetCurrency(), 0);
}

TEST_F(GameManagerTest, VictoryPaysAtOnceAndMovesTheRotationAndStreak)
{
    Store::SetInt("LevelRotation", 2);
    Store::SetInt("WinStreak", 4);
    BuildMatch({.levels = 3, .bots = 1});
    StartMatch();
    // Taken after the start, so that the difference below counts just the transactions caused by
    // the winning death.
    const int saves = Store::Instance().SavedTransactions();
    bot(1).Die(Vector3::up());
    EXPECT_EQ(phase(), GamePhase::PRE_VICTORY);
    EXPECT_EQ(Store::Instance().SavedTransactions() - saves, 1) << "reward, rotation and streak saved together";
    // No bump came before the death, so this is the victory reward alone, without the 100 of a
    // credited kill.
    EXPECT_EQ(save->GetCurrency(), 800);
    EXPECT_EQ(save->GetLevelRotation(), 3);
    EXPECT_EQ(save->GetWinStreak(), 5);
    EXPECT_EQ(match->endHeaderText(), "Victory!");
    EXPECT_FALSE(match->isPlaying());
    EXPECT_FALSE(player().isPlaying()) << "the winner stops to celebrate";
}

TEST_F(GameManagerTest, RankingPutsTheLivingFirstThenTheLatestDeaths)
{
    BuildMatch({.bots = 3});
    StartMatch();
    Step();
    bot(1).Die(Vector3::up());
    Step();
    bot(3).Die(Vector3::up());
    EXPECT_EQ(match->characters()[1].get(), spawned[1]) << "not before the next refresh";
    // The list is re-sorted at intervals and not on each death; 0.3 s is long enough for the next
    // refresh to come.
    driver.StepSeconds(0.3f);
    const std::vector<Character*> expected = {spawned[0], spawned[2], spawned[3], spawned[1]};
    ASSERT_EQ(match->characters().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(match->characters()[i].get(), expected[i]) << "slot " << i;
    // The ranking matches the slot in the refreshed list: bot 1 died first and sits in slot 3, bot
    // 3 in slot 2.
    EXPECT_EQ(bot(1).GetRanking(), 3);
    EXPECT_EQ(bot(3).GetRanking(), 2);
}

TEST_F(GameManagerTest, TheShopShowsOnlyTheUser)
{
    BuildMatch({.bots = 2});
    // The bots are deactivated, not destroyed, so the return to the main menu can show the same
    // objects again.
    Change(GamePhase::SHOP);
    EXPECT_TRUE(player().gameObject().activeSelf());
    EXPECT_FALSE(bot(1).gameObject().activeSelf());
    EXPECT_FALSE(bot(2).gameObject().activeSelf());
    Change(GamePhase::MAIN_MENU);
    EXPECT_TRUE(bot(1).gameObject().activeSelf());
    EXPECT_TRUE(bot(2).gameObject().activeSelf());
}

TEST_F(GameManagerTest, RocksLandOnTheFloorInsideTheLevelsDisc)
{
    int made = 0;
    auto rock = [&made](const std::string& _Name) {
        // The name is captured by value because the parameter refers to a temporary that is gone
        // when the template runs. The counter is captured by reference, so it has to outlive the
        // templates' use.
        return Template(_Name, [&made, _Name](World& _World) -> GameObject& {
            ++made;
            return _World.CreateGameObject(_Name);
        });
    };
    BuildMatch({.bots = 1, .rocks = {rock("RockA"), rock("RockB")}});
    std::vector<GameObject*> rocks;
    for (int i = 0; i < 20; ++i)
    {
        match->CreateRock();
        // Takes the newest root object for the rock just made. Should CreateRock add nothing, this
        // would pick up another object, which the count and the name check below would reveal.
        rocks.push_back(world().RootObjects().back());
    }
    EXPECT_EQ(made, 20);
    for (GameObject* r : rocks)
    {
        EXPECT_TRUE(r->name() == "RockA" || r->name() == "RockB") << r->name();
        const Vector3 p = r->transform().position();
        // 5 is the disc radius that LevelTemplate sets around the origin; the small margin absorbs
        // float rounding.
        EXPECT_LE(Vector2(p.x, p.z).magnitude(), 5.0f + 1e-3f);
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.05f)) << "on the floor";
    }
}

TEST_F(GameManagerTest, AMatchWithoutLevelsSaysSoAndSpawnsNothing)
{
    // The capture starts before the build because the error is logged while the match is being
    // built, not at its start.
    LogCapture log;
    world().BeginBuild();
    match = &world().CreateGameObject("GameManager").AddComponent<GameManager>();
    match->m_PlayerPrefab = PlayerTemplate();
    world().EndBuild();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(match->characters().empty());
    // Starting and stepping must also work with no characters. The fixture's spawned list is empty
    // here, so player() and bot() would throw.
    StartMatch();
    Step();
}
