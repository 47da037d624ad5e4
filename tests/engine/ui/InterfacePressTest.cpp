/*
 * Checks whether a pointer press belongs to the interface or to the game beneath it, as Input
 * reports it. SetUp lays out a screen of controls, panels and plain images, and the tests press at
 * points on it. The verdict is taken in the frame the pointer goes down, holds through the frame
 * it goes up, and is false again a frame later, so the checks follow a driver step. The last test
 * builds its own scene, without an event system.
 */
#include "UITestScene.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <string>

namespace
{
// What a game screen puts over the play area, one of each, apart from each other (reference units from
// the screen's centre): controls, the panel behind a menu's button, a veil holding a plain image (as the
// joystick's base holds its knob), and controls that cannot be hit or are switched off.
class InterfacePressTest : public UITestScene
{
protected:
    void SetUp() override
    {
        Canvas& canvas = MakeCanvas();
        MakeEventSystem();
        Transform& root = canvas.transform();

        Button& cog = MakeButton("Cog", root, {-300, 700}, {200, 200});
        MakeRect("Label", cog.transform(), {0, 0}, {160, 160}).AddComponent<Text>().SetText("Cog");

        Image& field = MakeImage("NameField", root, {300, 700}, {400, 120});
        InputField& input = field.gameObject().AddComponent<InputField>();
        input.SetTextComponent(&MakeRect("Text", field.transform(), {0, 0}, {360, 100}).AddComponent<Text>());

        Image& menu = MakeImage("Menu", root, {-300, 350}, {400, 240});
        // Leaves a bare strip of panel on each side, 150 to 200 units from its centre, for the
        // press at 180.
        MakeButton("Privacy", menu.transform(), {0, 0}, {300, 120});

        Image& pages = MakeImage("Pages", root, {300, 350}, {400, 240});
        ScrollRect& scroll = pages.gameObject().AddComponent<ScrollRect>();
        scroll.SetContent(&RectTransform::Require(MakeRect("Content", pages.transform(), {0, 0}, {1200, 240})));

        // Not interactable, but the button component stays enabled and so still claims the press,
        // unlike Switched below.
        MakeButton("Greyed", root, {-300, 0}, {200, 200}).SetInteractable(false);
        GameObject& locked = MakeRect("Locked", root, {300, 0}, {200, 200});
        locked.AddComponent<CanvasGroup>().SetInteractable(false);
        MakeButton("LockedButton", locked.transform(), {0, 0}, {200, 200});

        // As wide as the reference screen, with Base 200 wide in its middle: a press at x 300
        // meets the veil alone.
        Image& veil = MakeImage("Veil", root, {0, -400}, {1080, 300}, Color(0, 0, 0, 0.4f));
        MakeImage("Base", veil.transform(), {0, 0}, {200, 200});

        MakeButton("Switched", root, {-300, -700}, {200, 200}).SetEnabled(false);
        GameObject& hidden = MakeRect("Hidden", root, {300, -700}, {200, 200});
        // Not blocking raycasts lets the press through to the game, whereas Locked, merely not
        // interactable, keeps it.
        hidden.AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
        MakeButton("HiddenButton", hidden.transform(), {0, 0}, {200, 200});
        driver.Step();
    }

    Button& MakeButton(const std::string& _Name, Transform& _Parent, Vector2 _Position, Vector2 _Size)
    {
        return MakeImage(_Name, _Parent, _Position, _Size).gameObject().AddComponent<Button>();
    }

    // Clear of what SetUp makes: x 0 lies in the gap between Menu, which ends at -100, and Pages,
    // which starts at 100, and y 150 lies above Greyed and Locked, whose tops are at 100.
    static constexpr Vector2 c_Floor{0, 150};
    static constexpr Vector2 c_OnCog{-300, 700};
};
} // namespace

TEST_F(InterfacePressTest, APressIsTheInterfacesWhenItGoesDownOnAControlAndStaysSoUntilItGoesUp)
{
    struct Case
    {
        const char* name;
        Vector2 down;
        bool onInterface;
    };
    const Case cases[] = {
        {"button", c_OnCog, true},
        {"open floor", c_Floor, false},
        {"a button's label", c_OnCog + Vector2{50, 50}, true},
        {"input field", {300, 700}, true},
        {"button in a panel", {-300, 350}, true},
        {"panel beside its button", {-300 + 180, 350}, true},
        {"scroll area", {300, 350}, true},
        {"button switched off by its own flag", {-300, 0}, true},
        {"button in a group that is not interactable", {300, 0}, true},
        {"plain veil", {300, -400}, false},
        {"plain image on a veil", {0, -400}, false},
        {"image whose button component is disabled", {-300, -700}, false},
        {"button in a group that blocks no raycasts", {300, -700}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Wherever the pointer then goes (onto a control or off it), the verdict of the press holds.
        const Vector2 elsewhere = c.onInterface ? c_Floor : c_OnCog;
        driver.PointerDown(ScreenOf(c.down));
        driver.Step();
        EXPECT_EQ(Input::IsPointerPressOnInterface(), c.onInterface) << "the frame it goes down";
        driver.PointerMove(ScreenOf(elsewhere));
        driver.Step();
        EXPECT_EQ(Input::IsPointerPressOnInterface(), c.onInterface) << "held, moved elsewhere";
        driver.PointerUp(ScreenOf(elsewhere));
        driver.Step();
        // Makes sure this is the frame of the release; otherwise the next check would just repeat
        // the held one.
        ASSERT_TRUE(Input::GetMouseButtonUp(0));
        EXPECT_EQ(Input::IsPointerPressOnInterface(), c.onInterface) << "the frame it goes up";
        // The extra frame also ends this press before the next case begins.
        driver.Step();
        EXPECT_FALSE(Input::IsPointerPressOnInterface()) << "after the press";
    }
}

TEST_F(InterfacePressTest, ATapWithinOneFrameIsTheInterfacesForThatFrame)
{
    // Both events are queued before one step, so the press begins and ends within a single frame
    // and must still be seen.
    driver.PointerDown(ScreenOf(c_OnCog));
    driver.PointerUp(ScreenOf(c_OnCog));
    driver.Step();
    ASSERT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::IsPointerPressOnInterface());
    driver.Step();
    EXPECT_FALSE(Input::IsPointerPressOnInterface());
}

TEST_F(InterfacePressTest, ANewPressIsJudgedAfreshInTheFrameTheLastOneWentUp)
{
    driver.PointerDown(ScreenOf(c_OnCog));
    driver.Step();
    ASSERT_TRUE(Input::IsPointerPressOnInterface());
    // Up and down reach the same frame; the old verdict, true, must not carry over to the new
    // press on the floor.
    driver.PointerUp(ScreenOf(c_OnCog));
    driver.PointerDown(ScreenOf(c_Floor));
    driver.Step();
    EXPECT_FALSE(Input::IsPointerPressOnInterface());
    driver.PointerUp(ScreenOf(c_Floor));
    driver.Step(2);
}

TEST(InterfacePressWithoutEventSystem, EveryPressIsTheGames)
{
    HeadlessDriver driver{1, 1.0f / 60.0f, 540, 960};
    GameObject& canvas = CreateUIObject(driver.world(), "Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = CreateUIObject(driver.world(), "Button", &canvas.transform());
    RectTransform::Require(button).SetSizeDelta({400, 400});
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    driver.Step();
    // The middle of the 540 x 960 screen, over the button: with no event system the press still
    // counts as the game's.
    driver.PointerDown({270, 480});
    driver.Step();
    EXPECT_FALSE(Input::IsPointerPressOnInterface());
    driver.PointerUp({270, 480});
    driver.Step();
}
