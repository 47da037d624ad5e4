/*
 * Pins the gameplay constants to their tuned values, so that a change to one of them has to be
 * made here as well. Floats go through a table, while the whole-number rewards and thresholds are
 * also checked for their type.
 */
#include "core/Constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Constants, HoldTheTunedValues)
{
    struct Case
    {
        // Printed when a case fails; the two numbers alone would not tell which constant changed.
        const char* name;
        float value;
        float expected;
    };
    const std::vector<Case> cases = {
        {"c_GameDuration", Constants::c_GameDuration, 60.0f},
        {"c_MinRockPopRate", Constants::c_MinRockPopRate, 4.0f},
        {"c_MaxRockPopRate", Constants::c_MaxRockPopRate, 7.0f},
        {"c_MinRockPopDistance", Constants::c_MinRockPopDistance, 30.0f},
        {"c_MaxRockPopDistance", Constants::c_MaxRockPopDistance, 40.0f},
        {"c_RockPopY", Constants::c_RockPopY, 50.0f},
        {"c_WaveFloorY", Constants::c_WaveFloorY, -3.0f},
        {"c_TileRepopDuration", Constants::c_TileRepopDuration, 10.0f},
        {"c_MinAttackTriggerRate", Constants::c_MinAttackTriggerRate, 2.5f},
        {"c_MaxAttackTriggerRate", Constants::c_MaxAttackTriggerRate, 4.0f},
        {"c_MinChangeLookTriggerRate", Constants::c_MinChangeLookTriggerRate, 2.0f},
        {"c_MaxChangeLookTriggerRate", Constants::c_MaxChangeLookTriggerRate, 4.0f},
        {"c_TimeToGrantKill", Constants::c_TimeToGrantKill, 2.0f},
        {"c_BumpRadius", Constants::c_BumpRadius, 3.5f},
        {"c_BumpAngle", Constants::c_BumpAngle, 45.0f},
        {"c_SmallBumpRatio", Constants::c_SmallBumpRatio, 0.5f},
        {"c_IABumpDuration", Constants::c_IABumpDuration, 0.75f},
        {"c_IABumpForce", Constants::c_IABumpForce, 3000.0f},
        {"c_PlayerBumpDuration", Constants::c_PlayerBumpDuration, 0.5f},
        {"c_PlayerBumpForce", Constants::c_PlayerBumpForce, 2000.0f},
    };
    // Exact comparison works for these floats: each expected value, such as 0.75 or 3.5, has an
    // exact binary form, so no tolerance is needed.
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    // The bump test compares squared distances with this.
    EXPECT_EQ(Constants::c_BumpRadius * Constants::c_BumpRadius, 12.25f);
}

TEST(Constants, HoldTheRewardsThresholdsAndPath)
{
    // Checked at compile time, because the value tests below would also pass if a constant became
    // a float: 100.0f equals 100.
    static_assert(std::is_same_v<decltype(Constants::c_KillReward), const int>);
    static_assert(std::is_same_v<decltype(Constants::c_WinReward), const int>);
    static_assert(std::is_same_v<decltype(Constants::c_WinCountToMedium), const int>);
    static_assert(std::is_same_v<decltype(Constants::c_WinCountToHard), const int>);
    EXPECT_EQ(Constants::c_KillReward, 100);
    EXPECT_EQ(Constants::c_WinReward, 800);
    EXPECT_EQ(Constants::c_WinCountToMedium, 3);
    EXPECT_EQ(Constants::c_WinCountToHard, 7);
    // With a std::string on one side the characters are compared; two plain C strings would be
    // compared by address.
    EXPECT_EQ(std::string(Constants::c_ShopItemsPath), "ShopItems");
}
