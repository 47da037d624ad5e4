/*
 * Boots a small two-scene setup in a headless engine and checks what adding a Preload does: a
 * target frame rate of 60, analytics started, and a change to the scene at build index 1 when the
 * frame ends. Scene table, analytics, frame rate and build counter are shared by the whole
 * process, so SetUp puts them in a known state before each fixture test. The last test steps
 * ForcePreload and CustomAnimation in a world without a scene.
 */
#include "tests/support/TempDir.h"
#include "engine/analytics/Analytics.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"
#include "util/CustomAnimation.h"
#include "util/ForcePreload.h"
#include "util/Preload.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Tells one load of the second scene from repeated loads, which the active scene's name alone
// cannot show.
int g_GameScenesBuilt = 0;

void BuildTestBoot(World& _World) { _World.CreateGameObject("Preload").AddComponent<Preload>(); }
void BuildTestGame(World& _World)
{
    ++g_GameScenesBuilt;
    _World.CreateGameObject("Arena");
}

struct PreloadTest : ::testing::Test
{
    TempDir dir;
    HeadlessDriver driver;

    void SetUp() override
    {
        SceneManager::Register("UtilTestBoot", 0, BuildTestBoot);
        SceneManager::Register("UtilTestGame", 1, BuildTestGame);
        Analytics::Configure(dir.path().string(), true);
        // -1 differs from the 60 expected later, so those checks pass only if Preload changed the
        // value.
        Application::SetTargetFrameRate(-1);
        g_GameScenesBuilt = 0;
    }
    void TearDown() override { Analytics::Configure(dir.path().string(), false); }

    int AppStartLines() const
    {
        const std::string text = TempDir::Read(dir.File(Analytics::c_FileName));
        int count = 0;
        // Resuming at + 1 steps past the hit just counted, and the quotes in the search text keep
        // longer names from matching.
        for (size_t at = text.find("\"app_start\""); at != std::string::npos; at = text.find("\"app_start\"", at + 1))
            ++count;
        return count;
    }
};
} // namespace

TEST_F(PreloadTest, BootSceneAloneHandsOverToBuildIndexOne)
{
    ASSERT_TRUE(driver.LoadScene("UtilTestBoot"));
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_TRUE(Analytics::IsInitialized());
    // The load takes effect at the end of the frame.
    EXPECT_EQ(SceneManager::activeSceneName(), "UtilTestBoot");
    driver.Step();
    EXPECT_EQ(SceneManager::activeSceneName(), "UtilTestGame");
    EXPECT_EQ(g_GameScenesBuilt, 1);
    // Five more frames would expose a Preload that asks for the scene again.
    driver.Step(5);
    EXPECT_EQ(g_GameScenesBuilt, 1);
}

TEST_F(PreloadTest, AnalyticsStartsOnceAcrossBoots)
{
    ASSERT_TRUE(driver.LoadScene("UtilTestBoot"));
    driver.Step();
    ASSERT_TRUE(driver.LoadScene("UtilTestBoot"));
    driver.Step();
    EXPECT_EQ(AppStartLines(), 1);
}

TEST_F(PreloadTest, WithoutALoadedSceneNothingIsLoaded)
{
    ASSERT_EQ(SceneManager::sceneCount(), 0);
    driver.world().CreateGameObject("Preload").AddComponent<Preload>();
    EXPECT_EQ(Application::targetFrameRate(), 60);
    driver.Step(2);
    EXPECT_FALSE(driver.world().hasScene());
    EXPECT_EQ(g_GameScenesBuilt, 0);
}

TEST_F(PreloadTest, PreloadIsTheScenesSingleton)
{
    ASSERT_TRUE(driver.LoadScene("UtilTestBoot"));
    ASSERT_NE(Preload::Instance(), nullptr);
    EXPECT_EQ(Preload::Instance()->gameObject().name(), "Preload");
    driver.Step();
    EXPECT_EQ(Preload::Instance(), nullptr);
}

TEST(ForcePreloadTest, CreationLeavesTheSceneAlone)
{
    HeadlessDriver driver;
    GameObject& go = driver.world().CreateGameObject("Marker");
    go.AddComponent<ForcePreload>();
    CustomAnimation& pose = go.AddComponent<CustomAnimation>();
    EXPECT_FALSE(pose.m_LeftHand);
    pose.m_LeftHand = &driver.world().CreateGameObject("LeftHand").transform();
    driver.Step(2);
    EXPECT_TRUE(pose.m_LeftHand);
    EXPECT_FALSE(driver.world().hasScene());
}
