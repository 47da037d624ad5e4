#pragma once
// The real game scene, headless, on a temporary store: the scene a player gets, with its level,
// characters and managers, stepped frame by frame.
#include "characters/Character.h"
#include "characters/Player.h"
#include "content/Content.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "core/FSMManager.h"
#include "match/GameManager.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/Store.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

class GameSceneFixture : public ::testing::Test
{
protected:
    TempDir dir;
    HeadlessDriver driver{7};

    void SetUp() override
    {
        ASSERT_TRUE(Store::Open(dir.path()));
        RegisterContent();
        InstallGameSystems(driver.world());
    }
    void TearDown() override
    {
        driver.world().DestroyAll();
        Store::Close();
    }

    void LoadGame() { ASSERT_TRUE(driver.LoadScene("Game")); }
    GameManager& match() { return *GameManager::Instance(); }
    GamePhase phase() { return FSMManager::Instance()->CurrentPhase(); }
    int Alive() { return match().aliveCount(); }
};
