// The settings panel: every entry saves its choice, a damaged save is reported and replaced, and the panel
// keeps clear of the titles at every window shape.
#include "engine/core/Screen.h"
#include "engine/overlay/Gizmos.h"
#include "engine/ui/Text.h"
#include "tests/support/LogLines.h"
#include "tests/ui/GameInterfaceFixture.h"
#include "ui/GameSettings.h"
#include "ui/MainMenuView.h"
#include "ui/PauseView.h"
#include "ui/SettingsView.h"

#include <string>
#include <vector>

class SettingsPanelTest : public GameInterfaceFixture
{
protected:
    void TearDown() override
    {
        // The panel's switches act on the run: leave the next test a plain one.
        DebugSwitches::frameCounter = false;
        Screen::SetFullScreen(false);
        GameInterfaceFixture::TearDown();
    }
    SettingsView& view() { return *SettingsView::Instance(); }
    void Open()
    {
        FinishFades();
        if (!view().m_IsMenuOpened)
            TapChild<SettingsView>("SettingsButton");
        ASSERT_TRUE(view().m_IsMenuOpened);
    }
    std::string LabelOf(const std::string& _Entry)
    {
        const GameObject* entry = Child<SettingsView>("Menu/" + _Entry);
        const Transform* label = entry ? entry->transform().Find("Label") : nullptr;
        if (!label)
            label = entry ? entry->transform().Find("Text") : nullptr;
        const Text* text = label ? label->gameObject().GetComponent<Text>() : nullptr;
        return text ? text->text() : "(no label)";
    }
};

TEST_F(SettingsPanelTest, EachEntrySavesItsChoiceAndNamesIt)
{
    Build();
    Open();
    // Nothing chosen yet: the defaults, shown, and nothing written.
    EXPECT_EQ(view().settings(), GameSettings{});
    EXPECT_FALSE(Store::HasKey("MusicVolume"));
    EXPECT_EQ(LabelOf("MusicValue"), "70%");
    EXPECT_EQ(LabelOf("ReducedMotionButton"), "OFF");
    struct Case
    {
        const char* entry;
        int presses;
        const char* key;
        int saved;
        const char* shown; // the entry whose label tells
        const char* label;
    };
    const Case cases[] = {
        {"MusicDown", 1, "MusicVolume", 60, "MusicValue", "60%"},
        {"MusicUp", 3, "MusicVolume", 90, "MusicValue", "90%"},
        {"MusicUp", 4, "MusicVolume", 100, "MusicValue", "100%"}, // stops at the top
        {"EffectsDown", 12, "EffectsVolume", 0, "EffectsValue", "Off"}, // and at the bottom
        {"EffectsUp", 1, "EffectsVolume", 10, "EffectsValue", "10%"},
        {"ReducedMotionButton", 1, "ReducedMotion", 1, "ReducedMotionButton", "ON"},
        {"FrameCounterButton", 1, "FrameCounter", 1, "FrameCounterButton", "ON"},
        {"FrameCounterButton", 1, "FrameCounter", 0, "FrameCounterButton", "OFF"},
        {"FullScreenButton", 1, "FullScreen", 1, "FullScreenButton", "ON"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + " x" + std::to_string(c.presses));
        for (int i = 0; i < c.presses; ++i)
            TapChild<SettingsView>(std::string("Menu/") + c.entry);
        EXPECT_EQ(Store::GetInt(c.key, -1), c.saved);
        EXPECT_EQ(LabelOf(c.shown), c.label);
    }
    // The switches and the window took effect at once.
    EXPECT_FALSE(DebugSwitches::frameCounter);
    EXPECT_TRUE(Screen::fullScreen());

    // The next start shows the same choices.
    const GameSettings chosen = view().settings();
    EXPECT_EQ(chosen.m_MusicVolume, 100);
    EXPECT_TRUE(chosen.m_ReducedMotion);
    Build();
    EXPECT_EQ(view().settings(), chosen);
    EXPECT_EQ(LabelOf("EffectsValue"), "10%");
    EXPECT_EQ(LabelOf("FullScreenButton"), "ON");

    // DONE closes the panel, as the cog does.
    Open();
    TapChild<SettingsView>("Menu/DoneButton");
    EXPECT_FALSE(view().m_IsMenuOpened);
}

TEST_F(SettingsPanelTest, ADamagedSavedValueIsReportedOnceAndTheDefaultHolds)
{
    struct Case
    {
        const char* key;
        int value;
        const char* defaultShown;
    };
    const GameSettings d;
    const Case cases[] = {{"MusicVolume", 250, "70"},
                          {"EffectsVolume", -5, "100"},
                          {"ReducedMotion", 2, "0"},
                          {"FrameCounter", -1, "0"},
                          {"FullScreen", 9, "0"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        Store::DeleteAll();
        Store::SetInt(c.key, c.value);
        LogCapture log;
        Build();
        EXPECT_EQ(view().settings(), d);
        EXPECT_EQ(CountLines(log, LogLevel::Error, {c.key, std::to_string(c.value), std::string("using ") + c.defaultShown}),
                  1);
        // The damaged value stays in the store until the user picks a setting: nothing is lost unasked.
        EXPECT_EQ(Store::GetInt(c.key, 0), c.value);
    }
}

// At every window shape the panel's card sits below the main menu's title and the pause screen's, and
// every entry is on the screen.
TEST_F(SettingsPanelTest, ThePanelKeepsClearOfTheTitlesAtEveryWindowShape)
{
    struct Shape
    {
        int width;
        int height;
    };
    for (const Shape s : {Shape{540, 960}, Shape{720, 1280}, Shape{1080, 1920}, Shape{960, 540}, Shape{600, 600},
                          Shape{1080, 2400}, Shape{2560, 1080}})
    {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Build(s.width, s.height);
        Open();
        const GameObject* card = Child<SettingsView>("Menu/Card");
        const GameObject* title = Child<MainMenuView>("Title");
        const GameObject* paused = Child<PauseView>("Title");
        ASSERT_TRUE(card && title && paused);
        const Rect c = ScreenRectOf(*card);
        // Screen y grows upwards from the bottom edge: the card's top is below each title's lower edge.
        for (const GameObject* t : {title, paused})
            EXPECT_LE(c.yMax(), ScreenRectOf(*t).yMin()) << t->transform().parent()->gameObject().name();
        const Transform& menu = view().m_MenuContainer->transform();
        for (const Transform* entry : menu.children())
        {
            const Rect r = ScreenRectOf(entry->gameObject());
            EXPECT_GE(r.xMin(), -0.5f) << entry->gameObject().name();
            EXPECT_GE(r.yMin(), -0.5f) << entry->gameObject().name();
            EXPECT_LE(r.xMax(), static_cast<float>(s.width) + 0.5f) << entry->gameObject().name();
            EXPECT_LE(r.yMax(), static_cast<float>(s.height) + 0.5f) << entry->gameObject().name();
        }
    }
}
