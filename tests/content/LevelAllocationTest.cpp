#include "LevelTestSupport.h"

#include "content/LevelTemplates.h"

#include <gtest/gtest.h>

#include "tests/support/HeapCounter.h"

// A match's frames over a level: the floor watch and the rolling waves allocate nothing.
TEST(LevelAllocation, FramesOverALevelWithRollingWavesAllocateNothing)
{
    BuiltLevel built(LevelTemplates().front());
    FSMManager::Instance()->ChangePhase(GamePhase::GAME);
    built.waves->CreateWave({2.0f, 0.0f, 1.0f}, false);
    built.waves->CreateWave({-4.0f, 0.0f, -3.0f}, false);
    built.driver.Step(3); // the first refreshes size the wave meshes' own lists
    const AllocationScope allocations;
    built.driver.Step(60);
    EXPECT_EQ(allocations.count(), 0);
}
