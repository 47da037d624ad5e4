#include "apps/SimAutopilot.h"
#include "characters/Player.h"
#include "content/Content.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "match/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Store.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// The stick's base does not rest where a fixed thumb position would put it: the autopilot must press
// on the base itself, or its pushes partly cancel and the character runs off the way it came.
TEST(SimAutopilot, TheCharacterRunsTheWayTheThumbPushes)
{
    TempDir dir;
    ASSERT_TRUE(Store::Open(dir.path()));
    RegisterContent();
    HeadlessDriver driver(11);
    InstallGameSystems(driver.world());
    ASSERT_TRUE(driver.LoadScene("Game"));
    SkipToMatch();
    driver.Step();
    Player* player = GameManager::Instance()->GetPlayer();
    ASSERT_NE(player, nullptr);
    const Rigidbody* body = player->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);

    SimAutopilot autopilot;
    int moving = 0, agreeing = 0;
    for (int frame = 0; frame < 240 && !player->IsDead(); ++frame)
    {
        autopilot.Update();
        driver.Step();
        Vector3 velocity = body->velocity();
        velocity.y = 0.0f;
        // A jump or a bump moves the character on its own.
        if (player->isJumping() || player->isBumping() || velocity.magnitude() < 1.0f)
            continue;
        ++moving;
        agreeing += Vector3::Dot(velocity.normalized(), autopilot.lastDirection()) > 0.9f;
    }
    EXPECT_GT(moving, 60);
    EXPECT_GE(agreeing, moving * 9 / 10) << agreeing << " of " << moving << " moving frames ran the way pushed";
    driver.world().DestroyAll();
    Store::Close();
}
