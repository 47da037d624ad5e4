#include "GameSceneFixture.h"

#include "core/SaveManager.h"
#include "engine/core/Random.h"

#include <string>

// A new player who does nothing at all: the game scene as shipped, the match started, no finger on the
// screen. On every level of the rotation the user's character must outlive the first blows.
TEST_F(GameSceneFixture, AnIdleNewPlayerSurvivesTheFirstEightSecondsOnEveryLevel)
{
    struct Level
    {
        int rotation;
        const char* name;
    };
    const Level levels[] = {{0, "Round"}, {1, "Square"}, {2, "Cross"}, {3, "Ring"}, {4, "Colossal"}, {5, "Islands"}};
    for (const Level& level : levels)
        for (uint32_t seed = 1; seed <= 10; ++seed)
        {
            SCOPED_TRACE(std::string(level.name) + " seed " + std::to_string(seed));
            Store::DeleteAll();
            Store::SetInt("LevelRotation", level.rotation);
            Random::InitState(seed);
            LoadGame();
            ASSERT_NE(match().levelObject(), nullptr);
            ASSERT_EQ(match().levelObject()->name(), level.name);
            SkipToMatch();
            ASSERT_EQ(phase(), GamePhase::GAME);
            const Player& user = *match().GetPlayer();
            const Vector3 start = user.transform().position();
            driver.StepSeconds(8.0f);
            EXPECT_FALSE(user.IsDead()) << "cause " << static_cast<int>(user.deathCause());
            EXPECT_EQ(phase(), GamePhase::GAME);
            // Stopped when the stick is let go: an idle player stays where it started unless bumped.
            if (!user.IsDead() && !user.lastBumpedCharacter())
            {
                EXPECT_LT((user.transform().position() - start).magnitude(), 0.5f);
            }
        }
}
