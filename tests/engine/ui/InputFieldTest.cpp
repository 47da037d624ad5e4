/*
 * Drives a text field through simulated taps, keys and queued text, and checks its text, its focus
 * and its two events. SetUp builds the field with a text and a placeholder and hooks both events
 * to a log. Type and Press feed input and then step frames, since the field takes its input up
 * during a frame. Tests compare the log's whole lists, so an extra or repeated event fails as
 * surely as a missing one.
 */
#include "UITestScene.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace
{
class EditLog
{
public:
    std::vector<std::string> ended, changed;
    void OnEndEdit(std::string _Text) { ended.push_back(std::move(_Text)); }
    void OnChanged(std::string _Text) { changed.push_back(std::move(_Text)); }
};

class InputFieldTest : public UITestScene
{
protected:
    void SetUp() override
    {
        Canvas& canvas = MakeCanvas();
        MakeEventSystem();
        Image& background = MakeImage("NameField", canvas.transform(), {0, 400}, {800, 120});
        field = &background.gameObject().AddComponent<InputField>();
        text = &MakeRect("Text", background.transform(), {0, 0}, {760, 100}).AddComponent<Text>();
        placeholder = &MakeRect("Placeholder", background.transform(), {0, 0}, {760, 100}).AddComponent<Text>();
        placeholder->SetText("Your name");
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        field->onEndEdit.Add(&log, &EditLog::OnEndEdit);
        field->onValueChanged.Add(&log, &EditLog::OnChanged);
        driver.Step();
    }
    // A field still focused ends its edit as the scene goes: while the log is still here to hear it.
    void TearDown() override { world().DestroyAll(); }

    void Type(const std::string& _Text)
    {
        Input::QueueText(_Text);
        driver.Step();
    }
    // Down and up fall in separate frames, so six calls in a row are six key presses and not one
    // held key.
    void Press(KeyCode _Key)
    {
        driver.Key(_Key, true);
        driver.Step();
        driver.Key(_Key, false);
        driver.Step();
    }

    const Vector2 fieldPoint = ScreenOf({0, 400});
    InputField* field = nullptr;
    Text* text = nullptr;
    Text* placeholder = nullptr;
    EditLog log;
};
} // namespace

TEST_F(InputFieldTest, ATapFocusesTypingEditsAndReturnEnds)
{
    Type("ignored");
    EXPECT_EQ(field->text(), "");
    driver.Tap(fieldPoint);
    ASSERT_TRUE(field->isFocused());
    Type("Bob");
    Type("by");
    EXPECT_EQ(field->text(), "Bobby");
    EXPECT_EQ(text->text(), "Bobby");
    EXPECT_FALSE(placeholder->enabled());
    // One entry per frame of typing, not per letter, and none for the text typed before the focus.
    EXPECT_EQ(log.changed, (std::vector<std::string>{"Bob", "Bobby"}));
    EXPECT_TRUE(log.ended.empty());

    Press(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log.ended, (std::vector<std::string>{"Bobby"}));
    Type("more");
    EXPECT_EQ(field->text(), "Bobby");
}

TEST_F(InputFieldTest, BackspaceRemovesWholeCharactersAndTheLimitHolds)
{
    field->SetCharacterLimit(6);
    driver.Tap(fieldPoint);
    Type("Zoé");
    // The é is two bytes in UTF-8; taking off a single byte would leave a broken character behind
    // the Zo.
    Press(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Zo");
    Type("e\tline\n"); // control characters are dropped
    // Without the tab and newline the text is "eline"; the limit of 6 leaves room for four letters
    // after "Zo", so the last e is lost.
    EXPECT_EQ(field->text(), "Zoelin");
    Press(KeyCode::Home);
    Press(KeyCode::Delete);
    EXPECT_EQ(field->text(), "oelin");
    field->SetText("far too long");
    EXPECT_EQ(field->text(), "far to");
}

TEST_F(InputFieldTest, ATapElsewhereEndsTheEditEvenWhenEmpty)
{
    field->SetText("Player");
    driver.Tap(fieldPoint);
    for (int i = 0; i < 6; ++i)
        Press(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(placeholder->enabled());
    // The field spans y 340 to 460, so this tap misses it.
    driver.Tap(ScreenOf({0, -600}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log.ended, (std::vector<std::string>{""}));
}

TEST_F(InputFieldTest, EscapeRestoresTheTextFromBeforeTheEdit)
{
    field->SetText("Ada");
    driver.Tap(fieldPoint);
    Type("ms");
    Press(KeyCode::Escape);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "Ada");
    // The end of the edit is still reported, once, with the restored text and not with "Adams".
    EXPECT_EQ(log.ended, (std::vector<std::string>{"Ada"}));
}

TEST_F(InputFieldTest, BackspaceRepeatsWhileHeld)
{
    field->SetText("abcdefghijklmnopqrstuvwxyz");
    driver.Tap(fieldPoint);
    driver.Key(KeyCode::Backspace, true);
    driver.StepSeconds(0.45f);
    // Held for 0.45 seconds, the key has removed one letter of the 26; the repeats start later.
    EXPECT_EQ(field->text().size(), 25u);
    driver.StepSeconds(0.5f);
    driver.Key(KeyCode::Backspace, false);
    driver.Step();
    EXPECT_LT(field->text().size(), 20u);
}

TEST_F(InputFieldTest, SwitchingTheFieldOffEndsTheEdit)
{
    driver.Tap(fieldPoint);
    EXPECT_TRUE(InputField::anyFocused());
    Type("Kim");
    field->gameObject().SetActive(false);
    // No frame is stepped in between: switching off ends the edit at once.
    EXPECT_FALSE(InputField::anyFocused());
    EXPECT_EQ(log.ended, (std::vector<std::string>{"Kim"}));
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
}
