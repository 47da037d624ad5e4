// The saved settings in the real game scene: they take effect when it loads, the keys that change them
// save their choice, and they survive a restart on the same data folder.
#include "engine/audio/Audio.h"
#include "engine/core/Screen.h"
#include "engine/overlay/Gizmos.h"
#include "tests/content/GameSceneFixture.h"
#include "ui/GameSettings.h"
#include "ui/SettingsView.h"

namespace
{
class SettingsKeeperTest : public GameSceneFixture
{
protected:
    void TearDown() override
    {
        GameSceneFixture::TearDown();
        DebugSwitches::frameCounter = false;
        Screen::SetFullScreen(false);
        Audio::SetBusVolume(AudioBus::MUSIC, 1.0f);
        Audio::SetBusVolume(AudioBus::EFFECTS, 1.0f);
    }
    // A new run of the game: the store closed and opened again on the same folder, a fresh scene.
    void Restart()
    {
        driver.world().DestroyAll();
        Store::Close();
        DebugSwitches::frameCounter = false;
        Screen::SetFullScreen(false);
        Audio::SetBusVolume(AudioBus::MUSIC, 1.0f);
        Audio::SetBusVolume(AudioBus::EFFECTS, 1.0f);
        ASSERT_TRUE(Store::Open(dir.path()));
        LoadGame();
        driver.Step();
    }
};
} // namespace

TEST_F(SettingsKeeperTest, TheSavedSettingsTakeEffectAsTheGameLoads)
{
    Store::SetInt("MusicVolume", 30);
    Store::SetInt("EffectsVolume", 50);
    Store::SetInt("FrameCounter", 1);
    Store::SetInt("FullScreen", 1);
    LoadGame();
    driver.Step();
    EXPECT_FLOAT_EQ(Audio::BusVolume(AudioBus::MUSIC), 0.3f);
    EXPECT_FLOAT_EQ(Audio::BusVolume(AudioBus::EFFECTS), 0.5f);
    EXPECT_TRUE(DebugSwitches::frameCounter);
    EXPECT_TRUE(Screen::fullScreen());
}

// F1 switches the counter and F11 or Alt+Return the window outside the panel: the keeper saves what they
// did, and the panel shows it.
TEST_F(SettingsKeeperTest, TheKeysThatSwitchTheCounterAndTheWindowSaveTheirChoice)
{
    LoadGame();
    driver.Step();
    struct Case
    {
        const char* name;
        bool counter;
        bool full;
    };
    for (const Case c : {Case{"F1", true, false}, Case{"F11", true, true}, Case{"F1 again", false, true},
                         Case{"Alt+Return", false, false}})
    {
        SCOPED_TRACE(c.name);
        DebugSwitches::frameCounter = c.counter;
        Screen::SetFullScreen(c.full);
        driver.Step();
        EXPECT_EQ(Store::GetInt("FrameCounter", -1), c.counter ? 1 : 0);
        EXPECT_EQ(Store::GetInt("FullScreen", -1), c.full ? 1 : 0);
        EXPECT_EQ(SettingsView::Instance()->settings().m_FrameCounter, c.counter);
        EXPECT_EQ(SettingsView::Instance()->settings().m_FullScreen, c.full);
    }
}

// --fullscreen asks for one run: the window fills the screen, and the save is left as it was.
TEST_F(SettingsKeeperTest, FullscreenAskedOnTheCommandLineHoldsForTheRunWithoutBeingSaved)
{
    Screen::SetFullScreen(true);
    LoadGame();
    driver.Step(3);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_FALSE(Store::HasKey("FullScreen"));
}

TEST_F(SettingsKeeperTest, SettingsSurviveARestart)
{
    LoadGame();
    driver.Step();
    GameSettings chosen;
    chosen.m_MusicVolume = 20;
    chosen.m_EffectsVolume = 40;
    chosen.m_ReducedMotion = true;
    chosen.m_FrameCounter = true;
    chosen.m_FullScreen = true;
    SettingsView::Instance()->Keep(chosen);
    Restart();
    EXPECT_EQ(SettingsView::Instance()->settings(), chosen);
    EXPECT_FLOAT_EQ(Audio::BusVolume(AudioBus::MUSIC), 0.2f);
    EXPECT_FLOAT_EQ(Audio::BusVolume(AudioBus::EFFECTS), 0.4f);
    EXPECT_TRUE(DebugSwitches::frameCounter);
    EXPECT_TRUE(Screen::fullScreen());
}
