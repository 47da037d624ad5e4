/*
 * Runs one user and one bot with the game's own model attached, then kills the bot and follows its
 * ragdoll until it is gone. The models are attached before the match starts, and the living player
 * is checked half a second after the death to show that the flying remains did it no harm.
 */
#include "tests/characters/MatchFixture.h"

#include "content/CharacterModelTemplate.h"

// The game's own model under a character: it runs, jumps and, at death, gives way to its ragdoll, which
// flies off without shoving the living.
TEST_F(MatchFixture, TheGamesModelRunsJumpsAndDiesIntoItsRagdoll)
{
    TestPlayer& player = Spawn<TestPlayer>(PlayerTemplate({.speed = 320.0f}), {-3.0f, 0.0f, 0.0f}, false);
    TestBot& bot = Spawn<TestBot>(BotTemplate(), {3.0f, 0.0f, 0.0f}, false);
    for (Character* character : {static_cast<Character*>(&player), static_cast<Character*>(&bot)})
        character->AttachModel(CharacterModelTemplate(), Color::white(), Color::red());
    ASSERT_NE(bot.model(), nullptr);
    ASSERT_NE(player.model(), nullptr);
    EXPECT_FALSE(bot.model()->m_Ragdoll->activeSelf());

    StartMatch();
    Step(10);
    player.Jump();
    Step(10);
    const Vector3 playerBefore = PositionOf(player);
    bot.Die(Character::ThrowDirection(Vector3::right()));
    EXPECT_TRUE(bot.model()->m_Ragdoll->activeSelf());
    EXPECT_FALSE(bot.model()->m_Model->activeSelf());
    driver.StepSeconds(0.5f);
    // The bot began at x = 3, so passing 4 means the ragdoll travelled more than a unit in half a
    // second.
    EXPECT_GT(bot.model()->m_Ragdoll->transform().position().x, 4.0f) << "the remains fly off";
    EXPECT_FALSE(player.IsDead());
    EXPECT_LT(PositionOf(player).z, playerBefore.z) << "the user runs on";
    driver.StepSeconds(3.5f);
    EXPECT_FALSE(bot.model()->m_Ragdoll->activeSelf()) << "the remains shrink away";
}
