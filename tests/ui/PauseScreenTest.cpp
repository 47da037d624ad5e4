/*
 * Checks how Esc, the back key, a lost focus and the on-screen buttons pause a match or bring up
 * the menu's question about quitting. Pausing stops game time but not the frames, so the tests
 * wait with FinishFades while time runs and with FinishFadesPaused once it stands still. The pause
 * and the quit request are static state of Time and Application that outlives a scene, which is
 * why tests that loop over cases put them back by hand.
 */
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "tests/ui/GameInterfaceFixture.h"
#include "ui/InGameView.h"
#include "ui/MainMenuView.h"
#include "ui/PauseView.h"
#include "ui/QuitView.h"
#include "ui/SettingsView.h"

#include <functional>

class PauseScreenTest : public GameInterfaceFixture
{
protected:
    // A quit request stays set until it is cleared, and would otherwise be seen by the next test.
    void TearDown() override
    {
        GameInterfaceFixture::TearDown();
        Application::ClearQuit();
    }
    // One full press, with a frame for the key going down and one for its release. Without the
    // release a second Press of the same key would not be a new one.
    void Press(KeyCode _Key)
    {
        driver->Key(_Key, true);
        driver->Step();
        driver->Key(_Key, false);
        driver->Step();
    }
    // Goes through TRANSITION because that change hides the main menu; the one to GAME then shows
    // the in-game display. Call it while time runs, since FinishFades waits on game time.
    void StartMatch()
    {
        fsm().ChangePhase(GamePhase::TRANSITION);
        fsm().ChangePhase(GamePhase::GAME);
        FinishFades();
    }
    // FinishFades counts game time, which stands still while paused.
    void FinishFadesPaused() { driver->Step(32); }
    PauseView& Pause() { return *PauseView::Instance(); }
    QuitView& Quit() { return *QuitView::Instance(); }
};

// Which way in opens what, phase by phase: in a match everything pauses, in the main menu Esc and back
// ask to quit and a lost focus does nothing, in the shop and on the end screen nothing happens.
TEST_F(PauseScreenTest, EscBackAndFocusLossPauseOnlyAMatchAndTheMenuAsksToQuit)
{
    struct Way
    {
        const char* name;
        std::function<void()> act;
        // Tells the keys from the lost focus, which never asks to quit.
        bool isKey;
    };
    const Way ways[] = {
        {"Esc", [this] { Press(KeyCode::Escape); }, true},
        {"back", [this] { Press(KeyCode::Back); }, true},
        {"focus lost", [this] {
             // The focus comes back before the checks, so they also show that regaining it does
             // not end the pause.
             Input::QueueFocus(false);
             driver->Step();
             Input::QueueFocus(true);
             driver->Step();
         }, false},
    };
    struct Where
    {
        const char* name;
        // Phase changes made after Build, which leaves the scene in the main menu; an empty route
        // stays there.
        std::vector<GamePhase> route;
        bool pauses;
        bool asksToQuit; // for the keys
    };
    const Where places[] = {
        {"main menu", {}, false, true},
        {"shop", {GamePhase::SHOP}, false, false},
        {"match", {GamePhase::TRANSITION, GamePhase::GAME}, true, false},
        {"after the user's fall", {GamePhase::TRANSITION, GamePhase::GAME, GamePhase::PENDING_FAILURE}, true, false},
        {"end screen", {GamePhase::TRANSITION, GamePhase::GAME, GamePhase::PRE_VICTORY}, false, false},
    };
    // Five places and three ways make fifteen runs, each on a scene of its own, so nothing opened
    // in one is still open in the next.
    for (const Where& where : places)
        for (const Way& way : ways)
        {
            SCOPED_TRACE(std::string(way.name) + " in the " + where.name);
            Build();
            for (const GamePhase phase : where.route)
                fsm().ChangePhase(phase);
            FinishFades();
            way.act();
            EXPECT_EQ(Pause().IsPaused(), where.pauses);
            EXPECT_EQ(Time::paused(), where.pauses);
            // Both flags must hold. In the main menu Esc gives true and a lost focus false; in a
            // match Esc gives false, as it pauses instead.
            EXPECT_EQ(Quit().IsVisible(), way.isKey && where.asksToQuit);
            // A pause left on would stop the game time that FinishFades counts in the next run.
            Time::SetPaused(false);
        }
}

TEST_F(PauseScreenTest, TheSameKeyResumesAndTheMenuQuestionClosesAgain)
{
    for (const KeyCode key : {KeyCode::Escape, KeyCode::Back})
    {
        // No FinishFades here: keys work while the menu is still fading in, unlike taps.
        Build();
        Press(key);
        EXPECT_TRUE(Quit().IsVisible());
        Press(key);
        EXPECT_FALSE(Quit().IsVisible()) << "asked again, the answer is stay";
        // The question leaves the phase at MAIN_MENU, so a match can start from here as usual.
        StartMatch();
        Press(key);
        EXPECT_TRUE(Pause().IsPaused());
        Press(key);
        EXPECT_FALSE(Pause().IsPaused());
        EXPECT_FALSE(Time::paused());
    }
}

TEST_F(PauseScreenTest, EscThatRestoresATypedNameAsksNothing)
{
    Build();
    FinishFades();
    TapChild<MainMenuView>("PlayerNameField");
    // Without the focus the first Esc would belong to the menu and the test would prove nothing.
    ASSERT_TRUE(InputField::anyFocused());
    Press(KeyCode::Escape);
    EXPECT_FALSE(InputField::anyFocused());
    EXPECT_FALSE(Quit().IsVisible());
    Press(KeyCode::Escape);
    EXPECT_TRUE(Quit().IsVisible()) << "the next Esc is the menu's";
}

TEST_F(PauseScreenTest, ThePauseButtonOnTheInGameDisplayPausesAndTheScreenFadesOnInterfaceTime)
{
    Build();
    StartMatch();
    const float gameTime = Time::time();
    TapChild<InGameView>("PauseButton");
    ASSERT_TRUE(Pause().IsPaused());
    // Read after the tap, as the frames of the tap may already have raised the alpha.
    const float before = Pause().m_Group->alpha();
    driver->Step(3);
    EXPECT_GT(Pause().m_Group->alpha(), before) << "the screen fades in with game time stopped";
    FinishFadesPaused();
    EXPECT_EQ(Pause().m_Group->alpha(), 1.0f);
    EXPECT_TRUE(Pause().m_Group->interactable());
    // The press on the pause button took one frame of game time; nothing since.
    const float pausedAt = Time::time();
    driver->Step(30);
    EXPECT_EQ(Time::time(), pausedAt);
    EXPECT_GE(pausedAt, gameTime);

    TapChild<PauseView>("ResumeButton");
    EXPECT_FALSE(Pause().IsPaused());
    // Two frames are enough for time to move on and for the fade-out to begin, yet too few to end
    // it.
    driver->Step(2);
    EXPECT_GT(Time::time(), pausedAt);
    EXPECT_LT(Pause().m_Group->alpha(), 1.0f) << "the screen fades out";
}

TEST_F(PauseScreenTest, SettingsOpenOverThePauseAndCloseWithTheResume)
{
    Build();
    StartMatch();
    Press(KeyCode::Escape);
    FinishFadesPaused();
    // This button belongs to the pause screen but opens the panel of SettingsView, the same one
    // the main menu uses.
    TapChild<PauseView>("SettingsButton");
    SettingsView& settings = *SettingsView::Instance();
    EXPECT_TRUE(settings.m_IsMenuOpened);
    EXPECT_TRUE(Pause().IsPaused()) << "the game stays paused under the settings";
    TapChild<PauseView>("SettingsButton");
    EXPECT_TRUE(settings.m_IsMenuOpened) << "the button opens, it does not toggle";
    // One Esc does both: it resumes the match and closes the panel that lay over it.
    Press(KeyCode::Escape);
    EXPECT_FALSE(Pause().IsPaused());
    EXPECT_FALSE(settings.m_IsMenuOpened);
}

TEST_F(PauseScreenTest, QuitButtonsCloseTheGame)
{
    struct Case
    {
        const char* name;
        bool inMatch;
    };
    for (const Case c : {Case{"from the pause screen", true}, Case{"from the menu's question", false}})
    {
        SCOPED_TRACE(c.name);
        // The first case ends with the request set, so the check before the second case's tap
        // would fail without this.
        Application::ClearQuit();
        Build();
        FinishFades();
        if (c.inMatch)
            StartMatch();
        Press(KeyCode::Escape);
        // Waits by a number of frames, which serves both cases: game time stands still in the
        // match.
        FinishFadesPaused();
        EXPECT_FALSE(Application::quitRequested());
        if (c.inMatch)
            TapChild<PauseView>("QuitButton");
        else
            TapChild<QuitView>("QuitButton");
        EXPECT_TRUE(Application::quitRequested());
    }
}

TEST_F(PauseScreenTest, TheMenuQuestionsStayButtonKeepsTheGame)
{
    Build();
    FinishFades();
    Press(KeyCode::Escape);
    FinishFadesPaused();
    TapChild<QuitView>("StayButton");
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_FALSE(Quit().IsVisible());
}

TEST_F(PauseScreenTest, ATornDownPauseScreenLetsTimeRunAgain)
{
    Build();
    StartMatch();
    Press(KeyCode::Escape);
    ASSERT_TRUE(Time::paused());
    // Destroys the scene while paused. The pause is not part of the scene, so unless the teardown
    // lifts it the next scene would start with its time stopped.
    world().DestroyAll();
    EXPECT_FALSE(Time::paused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}
