#include "tests/match/MatchManagerFixture.h"

#include "engine/render/Camera.h"
#include "tests/support/HeapCounter.h"

TEST_F(MatchManagerFixture, APlayingMatchAllocatesNothingOnceWarm)
{
    GameObject& cameraObject = world().CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 20.0f, -30.0f});
    cameraObject.AddComponent<Camera>();
    MakeWaveTile();
    BuildMatch({.bots = 5});
    // One bot on the floor's edge jumps again every step; the others stand apart.
    Teleport(bot(1), {c_MeshEdge - 0.1f, 0.0f, 0.0f});
    StartMatch();
    waves->CreateWave({0.0f, 0.0f, 30.0f}, false);
    driver.StepSeconds(2.5f); // buffers and map cells reach their size, and the impact dust has come and gone
    ASSERT_TRUE(bot(1).isJumping());

    AllocationScope scope;
    driver.StepSeconds(2.0f);
    EXPECT_EQ(scope.count(), 0) << "steps, searches, ranking refreshes and label turns allocate nothing";
    EXPECT_EQ(machine->CurrentPhase(), GamePhase::GAME);
}
