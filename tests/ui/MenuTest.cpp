/*
 * Drives the whole game interface with simulated taps, typing and key presses, and compares what
 * the views show with the phase machine and the Store. A test calls Build for the scene and
 * FinishFades before it taps, because a view takes no input while it fades. Calling Build again
 * within a test plays the part of the next start: the views are made anew while the Store keeps
 * its values. Views are therefore looked up through Instance() after each Build, and a reference
 * taken earlier must not be used past it.
 */
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "shop/ShopView.h"
#include "tests/ui/GameInterfaceFixture.h"
#include "ui/EndView.h"
#include "ui/FailureView.h"
#include "ui/MainMenuView.h"
#include "ui/SettingsView.h"
#include "ui/TutoView.h"

#include <string>

class MenuTest : public GameInterfaceFixture
{
protected:
    // Looked up on every call, so it follows the view of the latest Build.
    InputField& NameField() { return *MainMenuView::Instance()->m_PlayerNameField; }

    // Taps the field, keeps only _Kept of its text, and types _Typed.
    void TypeName(const std::string& _Kept, const std::string& _Typed)
    {
        // Only a focused field receives the queued characters. A failed ASSERT here leaves this
        // helper, not the calling test, which then goes on.
        TapChild<MainMenuView>("PlayerNameField");
        ASSERT_TRUE(NameField().isFocused());
        // The text is replaced first and the caret put behind it, so that the typed part is
        // appended: "Player" kept and "X" typed give "PlayerX". An empty _Kept clears the field.
        NameField().SetText(_Kept);
        NameField().SetCaretPosition(static_cast<int>(_Kept.size()));
        // Queued text reaches the field in the next Step, so a check made before it would still
        // see the kept text.
        Input::QueueText(_Typed);
        driver->Step();
    }
    // Ends the edit with Return. Down and up get a frame each, so the key is not left held for the
    // next case.
    void EndEdit()
    {
        driver->Key(KeyCode::Return, true);
        driver->Step();
        driver->Key(KeyCode::Return, false);
        driver->Step();
    }
};

TEST_F(MenuTest, NameFieldShowsTheSavedNameOrPlayer)
{
    Build();
    EXPECT_EQ(NameField().text(), "Player");
    SaveManager::Instance()->SetPlayerName("Ada");
    // The name is saved between the two builds, so the field can only have it from the save.
    Build();
    EXPECT_EQ(NameField().text(), "Ada");
}

TEST_F(MenuTest, NameIsSavedWhenEditingEndsAndShownAtTheNextStart)
{
    struct Case
    {
        const char* kept;
        const char* typed;
        const char* saved;
    };
    // The cases append to the name, replace it and empty it. An emptied name is saved as an empty
    // one and shown so at the next start; "Player" does not come back for it.
    const Case cases[] = {{"Player", "X", "PlayerX"}, {"", "Zoe", "Zoe"}, {"", "", ""}};
    for (const Case& c : cases)
    {
        // Without this the name saved by the case before would still be there, and the HasKey
        // check below would fail.
        Store::DeleteAll();
        Build();
        FinishFades();
        TypeName(c.kept, c.typed);
        // Typing alone saves nothing.
        EXPECT_FALSE(Store::HasKey("PlayerName")) << c.saved;
        EndEdit();
        EXPECT_EQ(SaveManager::Instance()->GetPlayerName(), c.saved);
        Build();
        EXPECT_EQ(NameField().text(), c.saved);
    }
}

TEST_F(MenuTest, PlayAndShopButtonsMoveThePhase)
{
    Build();
    FinishFades();
    TapChild<MainMenuView>("ShopButton");
    // The phase moves with the tap itself, while the views still need FinishFades before they can
    // be judged or tapped.
    ASSERT_EQ(fsm().CurrentPhase(), GamePhase::SHOP);
    FinishFades();
    EXPECT_TRUE(ShopView::Instance()->IsVisible());
    // The stand-in's close button leads back to the menu and closes the shop.
    TapChild<ShopView>("CloseButton");
    EXPECT_EQ(fsm().CurrentPhase(), GamePhase::MAIN_MENU);
    FinishFades();
    EXPECT_FALSE(ShopView::Instance()->IsVisible());
    ASSERT_TRUE(MainMenuView::Instance()->IsVisible());
    TapChild<MainMenuView>("PlayButton");
    EXPECT_EQ(fsm().CurrentPhase(), GamePhase::TRANSITION);
}

TEST_F(MenuTest, HiddenMenuTakesNoTaps)
{
    Build();
    FinishFades();
    // The phase is changed directly, so the menu is hidden without any of its buttons having been
    // pressed. The tap below then aims at a button that is no longer shown; had it been taken, the
    // phase would be TRANSITION.
    fsm().ChangePhase(GamePhase::SHOP);
    FinishFades();
    TapChild<MainMenuView>("PlayButton");
    EXPECT_EQ(fsm().CurrentPhase(), GamePhase::SHOP);
}

TEST_F(MenuTest, SettingsMenuOpensAndClosesOnEachPress)
{
    Build();
    FinishFades();
    GameObject* menu = SettingsView::Instance()->m_MenuContainer.get();
    ASSERT_NE(menu, nullptr);
    // The settings view itself stays visible, since it carries the button that opens the menu.
    // Opening and closing only switches the container's active flag, which m_IsMenuOpened has to
    // match.
    EXPECT_TRUE(SettingsView::Instance()->IsVisible());
    EXPECT_FALSE(menu->activeSelf());
    for (bool open : {true, false, true})
    {
        TapChild<SettingsView>("SettingsButton");
        EXPECT_EQ(menu->activeSelf(), open);
        EXPECT_EQ(SettingsView::Instance()->m_IsMenuOpened, open);
    }
    // The privacy entry does nothing, and the menu stays open.
    TapChild<SettingsView>("Menu/PrivacyButton");
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(fsm().CurrentPhase(), GamePhase::MAIN_MENU);
}

TEST_F(MenuTest, ModeEntriesSwitchAndSaveTheModesAndNameThem)
{
    Build();
    FinishFades();
    // Holds only until the next Build; the checks after it go through Instance() again.
    SettingsView& settings = *SettingsView::Instance();
    ASSERT_NE(settings.m_SteeringLabel.get(), nullptr);
    ASSERT_NE(settings.m_JumpLabel.get(), nullptr);
    // Nothing chosen yet: the template's modes, named, and nothing written.
    EXPECT_EQ(settings.steeringMode(), settings.m_DefaultSteeringMode);
    EXPECT_EQ(settings.jumpMode(), settings.m_DefaultJumpMode);
    EXPECT_FALSE(Store::HasKey("SteeringMode"));
    EXPECT_FALSE(Store::HasKey("JumpMode"));
    TapChild<SettingsView>("SettingsButton");
    struct Case
    {
        const char* entry;
        const char* key;
        const char* labels[2]; // for modes 0 and 1
    };
    const Case cases[] = {{"Menu/SteeringButton", "SteeringMode", {"Keep running", "Stop when released"}},
                          {"Menu/JumpButton", "JumpMode", {"Lift to jump", "Jump by itself"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        const bool steering = std::string(c.key) == "SteeringMode";
        // Both lambdas read the view at each call, so the same expression gives the mode or the
        // words before and after a tap.
        const auto mode = [&] { return steering ? settings.steeringMode() : settings.jumpMode(); };
        const auto label = [&] { return (steering ? settings.m_SteeringLabel : settings.m_JumpLabel)->text(); };
        // Modes are 0 and 1, so 1 - before is the other one. It also picks the expected label.
        const int before = mode();
        EXPECT_EQ(label(), c.labels[before]);
        TapChild<SettingsView>(c.entry);
        EXPECT_EQ(mode(), 1 - before);
        // The fallback of -1 is no mode, so a missing key cannot pass for a saved choice.
        EXPECT_EQ(Store::GetInt(c.key, -1), 1 - before);
        EXPECT_EQ(label(), c.labels[1 - before]);
        TapChild<SettingsView>(c.entry);
        EXPECT_EQ(Store::GetInt(c.key, -1), before);
        // The third tap leaves the entry on the mode it did not start with. From 0 the taps give
        // 1, 0, 1, so the next Build must read the Store to show it; the default would not match.
        TapChild<SettingsView>(c.entry);
    }
    // The choices hold at the next start, and the menu shows them.
    const int steering = settings.steeringMode();
    const int jump = settings.jumpMode();
    Build();
    EXPECT_EQ(SettingsView::Instance()->steeringMode(), steering);
    EXPECT_EQ(SettingsView::Instance()->jumpMode(), jump);
    EXPECT_EQ(SettingsView::Instance()->m_JumpLabel->text(), SettingsView::JumpText(jump));
    // A damaged saved value shows the mode the character falls back to, the default.
    Store::SetInt("SteeringMode", 7);
    // 7 is neither mode, and only a new Build reads it.
    Build();
    EXPECT_EQ(SettingsView::Instance()->steeringMode(), SettingsView::Instance()->m_DefaultSteeringMode);
    EXPECT_EQ(SettingsView::Instance()->m_SteeringLabel->text(),
              SettingsView::SteeringText(SettingsView::Instance()->m_DefaultSteeringMode));
}

TEST_F(MenuTest, TheHintSaysWhatTheFingerDoesForTheFirstMatchesOnly)
{
    Build();
    FinishFades();
    // Lifting jumps: the words say so. The first matches only; then the hand alone.
    for (int match = 1; match <= TutoView::c_WordsMatches + 1; ++match)
    {
        SCOPED_TRACE(match);
        // Match 1 runs with nothing saved and expects the words for lifting. From match 2 on the
        // stored mode 1 changes the second line. It is written before Build because the settings
        // are read at the start.
        if (match == 2)
            Store::SetInt("JumpMode", 1);
        Build();
        FinishFades();
        TapChild<MainMenuView>("PlayButton");
        ASSERT_EQ(fsm().CurrentPhase(), GamePhase::TRANSITION);
        driver->Step();
        const Text* words = TutoView::Instance()->m_Words.get();
        ASSERT_NE(words, nullptr);
        // The loop goes one match past the limit, and that last pass must show no words. The count
        // of matches has to survive each Build for this to hold.
        const bool shown = match <= TutoView::c_WordsMatches;
        EXPECT_EQ(words->gameObject().activeInHierarchy(), shown);
        if (shown)
        {
            EXPECT_EQ(words->text(), match == 1 ? "Drag to steer\nLift to jump" : "Drag to steer\nJumps by itself");
        }
    }
}

TEST_F(MenuTest, EndHeaderShowsTheOutcome)
{
    Build();
    for (const char* header : {"Victory!", "Eliminated!"})
    {
        EndView::Instance()->SetHeaderText(header);
        EXPECT_EQ(EndView::Instance()->m_Header->text(), header);
    }
}

TEST_F(MenuTest, ContinueButtonsLoadTheGameSceneAfresh)
{
    // A static can be used in the lambda without a capture. It is set back to 0 below because it
    // would keep its count if the test ran twice in one process.
    static int builds = 0;
    builds = 0;
    // Registers a builder that counts its calls and then builds the usual scene. The fixture's own
    // Build does not add to the count, so builds tells how often a button loaded the scene.
    SceneManager::Register("Game", 1, [](World& _World) {
        ++builds;
        BuildScene(_World);
    });
    Build();
    // The end screen appears on the change from GAME to PENDING_FAILURE, so the earlier phases are
    // passed through in order.
    for (GamePhase phase : {GamePhase::TRANSITION, GamePhase::GAME, GamePhase::PENDING_FAILURE})
        fsm().ChangePhase(phase);
    FinishFades();
    TapChild<EndView>("ContinueButton");
    // Gives the load a frame to happen before the world and the new views are looked at.
    driver->Step();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(world().sceneName(), "Game");
    // A fresh scene starts in the main menu with the end screen hidden.
    ASSERT_NE(EndView::Instance(), nullptr);
    EXPECT_FALSE(EndView::Instance()->IsVisible());

    // The failure screen is never shown by the game; its button reloads all the same.
    FailureView::Instance()->OnContinueButton();
    // The count goes from 1 to 2, so this load is a second one and not a leftover of the first.
    driver->Step();
    EXPECT_EQ(builds, 2);
}
