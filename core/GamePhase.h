#pragma once
#include <cstdint>

// FAILURE and VICTORY exist for range tests (a service stops on 6 to 8) but are never entered.
enum class GamePhase : int32_t
{
    MAIN_MENU = 0,
    SHOP = 1,
    TRANSITION = 2,
    GAME = 3,
    PENDING_FAILURE = 4,
    PRE_FAILURE = 5,
    FAILURE = 6,
    PRE_VICTORY = 7,
    VICTORY = 8,
};

const char* GamePhaseName(GamePhase _Phase);
