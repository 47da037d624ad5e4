#pragma once

// Tuning shared by several subsystems. Everything is in seconds, world units or currency.
struct Constants
{
    // Nominal length of a match: the titan and the rock timer speed up over it.
    static constexpr float c_GameDuration = 60.0f;

    static constexpr float c_MinRockPopRate = 4.0f;
    static constexpr float c_MaxRockPopRate = 7.0f;
    // Declared for the rock spawner; nothing reads them yet.
    static constexpr float c_MinRockPopDistance = 30.0f;
    static constexpr float c_MaxRockPopDistance = 40.0f;
    static constexpr float c_RockPopY = 50.0f;

    // Height below the floor at which a falling meteor explodes.
    static constexpr float c_WaveFloorY = -3.0f;
    // Base delay a broken tile records before it comes back.
    static constexpr float c_TileRepopDuration = 10.0f;

    static constexpr float c_MinAttackTriggerRate = 2.5f;
    static constexpr float c_MaxAttackTriggerRate = 4.0f;
    static constexpr float c_MinChangeLookTriggerRate = 2.0f;
    static constexpr float c_MaxChangeLookTriggerRate = 4.0f;

    // A death within this long after a bump is credited to the other character of the bump.
    static constexpr float c_TimeToGrantKill = 2.0f;
    // Reach of a bump; its square is what the bump test compares.
    static constexpr float c_BumpRadius = 3.5f;
    static constexpr float c_BumpAngle = 45.0f;
    static constexpr float c_SmallBumpRatio = 0.5f;
    static constexpr float c_IABumpDuration = 0.75f;
    static constexpr float c_IABumpForce = 3000.0f;
    static constexpr float c_PlayerBumpDuration = 0.5f;
    static constexpr float c_PlayerBumpForce = 2000.0f;
    // Bump effects alive at once, both sides of a bump counted: a big crowd bumps on nearly every step,
    // and beyond this many a new bump shows none.
    static constexpr int c_MostBumpEffects = 16;

    static constexpr int c_KillReward = 100;
    static constexpr int c_WinReward = 800;

    // Difficulty thresholds of the win streak; no difficulty reads them yet.
    static constexpr int c_WinCountToMedium = 3;
    static constexpr int c_WinCountToHard = 7;

    // Characters of the user's name: the name field takes no more, and a longer name found in the saved
    // progress is cut to it when read, so a damaged store cannot hand a label megabytes of text.
    static constexpr int c_MaxPlayerNameLength = 16;

    // Resource folder of the shop items.
    static constexpr const char* c_ShopItemsPath = "ShopItems";
};
