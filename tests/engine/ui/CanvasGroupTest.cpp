/*
 * Walks one button through a chain of changes to the canvas groups above it and checks after each
 * that it is interactable or locked as expected. The steps are cumulative: each starts from the
 * tree the one before it left, so their order is part of the test. Three views of the state must
 * agree: the button's own answer, a direct evaluation from its object, and the tint of its graphic
 * after some frames.
 */
#include "UITestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <functional>

namespace
{
// A control two groups deep, and a locked panel beside them: a control keeps the groups above it
// between changes, and must follow every change of them, of their objects or of its parents.
class CanvasGroupTest : public UITestScene
{
protected:
    void SetUp() override
    {
        Canvas& canvas = MakeCanvas();
        MakeEventSystem();
        GameObject& outerObject = MakeRect("Outer", canvas.transform(), {0, 0}, {800, 800});
        outer = &outerObject.AddComponent<CanvasGroup>();
        GameObject& innerObject = MakeRect("Inner", outerObject.transform(), {0, 0}, {600, 600});
        inner = &innerObject.AddComponent<CanvasGroup>();
        // A sibling of Outer, so its lock does not touch the button until a later step moves the
        // button under it.
        GameObject& lockedObject = MakeRect("Locked", canvas.transform(), {0, 0}, {800, 800});
        locked = &lockedObject.AddComponent<CanvasGroup>();
        locked->SetInteractable(false);
        button = &MakeImage("Button", innerObject.transform(), {0, 0}, {300, 150}).gameObject().AddComponent<Button>();
        driver.Step();
    }

    CanvasGroup* outer = nullptr;
    CanvasGroup* inner = nullptr;
    CanvasGroup* locked = nullptr;
    Button* button = nullptr;
};
} // namespace

TEST_F(CanvasGroupTest, AControlFollowsEveryChangeOfTheGroupsAboveIt)
{
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        bool interactable;
    };
    // Flags outlive their step. Ignoring parents, set on the inner group in the third step, is
    // still set in the last one, where the inner group's own lock then decides although the outer
    // group is unlocked.
    const Step steps[] = {
        {"nothing yet", [] {}, true},
        {"the outer group locked", [&] { outer->SetInteractable(false); }, false},
        {"the inner group ignoring its parents", [&] { inner->SetIgnoreParentGroups(true); }, true},
        {"the inner group switched off", [&] { inner->SetEnabled(false); }, false},
        {"the outer group switched off while hidden", [&] {
             outer->gameObject().SetActive(false);
             outer->SetEnabled(false);
         }, true},
        {"the outer group shown again", [&] { outer->gameObject().SetActive(true); }, true},
        {"the outer group switched on while hidden", [&] {
             // Hidden, switched on and shown with no frame in between, so the button has to notice
             // the locked group without a frame run while it was hidden.
             outer->gameObject().SetActive(false);
             outer->SetEnabled(true);
             outer->gameObject().SetActive(true);
         }, false},
        {"the outer group unlocked", [&] { outer->SetInteractable(true); }, true},
        {"a locked group on the control itself", [&] { button->gameObject().AddComponent<CanvasGroup>().SetInteractable(false); },
         false},
        {"that group destroyed", [&] { DestroyImmediate(button->GetComponent<CanvasGroup>()); }, true},
        {"the control moved under the locked panel", [&] { button->transform().SetParent(&locked->transform(), false); },
         false},
        {"the locked panel's group destroyed at the end of the frame", [&] {
             Destroy(locked);
             // Destroy takes effect at the end of the frame, so without this frame the checks
             // would still find the locked group.
             driver.Step();
         }, true},
        {"the control moved back", [&] { button->transform().SetParent(&inner->transform(), false); }, true},
        {"the inner group on again, locked, ignoring its parents", [&] {
             inner->SetEnabled(true);
             inner->SetInteractable(false);
         }, false},
    };
    for (const Step& step : steps)
    {
        step.apply();
        EXPECT_EQ(button->IsInteractable(), step.interactable) << "after " << step.change;
        EXPECT_EQ(button->IsInteractable(), CanvasGroup::Evaluate(button->gameObject()).interactable)
            << "after " << step.change;
        // What the player sees: the disabled tint once the fade is over.
        driver.Step(10);
        // Compared exactly below, so the fade has to end on the colour itself within the ten
        // frames, not merely near it.
        const Color expected = step.interactable ? button->colors().normalColor : button->colors().disabledColor;
        EXPECT_EQ(button->targetGraphic()->tint(), expected) << "after " << step.change;
    }
}
