/*
 * Keeps a pointer resting on one point, changes the objects stacked there and checks the name of
 * what is hit. A direct raycast right after each change must give the new answer before any frame
 * runs, and the hovered object must match it after the next frame. Changes cover visibility,
 * position, groups, parents, canvas settings, destruction and masks. The fixture centres
 * everything on that point, so stacking and blocking decide the result, unless a test moves
 * something away.
 */
#include "UITestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

namespace
{
// The event system keeps what the pointer may hit between changes of it: every change below must show
// in the very next cast, in the same frame, and in the hover of the next frame.
class HitTargetsTest : public UITestScene
{
protected:
    void SetUp() override
    {
        canvas = &MakeCanvas();
        events = &MakeEventSystem();
        MakeImage("Back", canvas->transform(), {0, 0}, {1080, 1920});
        GameObject& view = MakeRect("View", canvas->transform(), {0, 0}, {600, 600});
        group = &view.AddComponent<CanvasGroup>();
        front = &MakeImage("Front", view.transform(), {0, 0}, {400, 400});
        Text& caption = MakeRect("Caption", canvas->transform(), {0, 0}, {400, 100}).AddComponent<Text>();
        // The caption lies over Front at the tested point and would otherwise be the one hit.
        caption.SetRaycastTarget(false);
        caption.SetText("Ready");
        Image& popupImage = MakeImage("Popup", canvas->transform(), {0, 0}, {300, 300});
        popupImage.gameObject().AddComponent<Button>();
        popup = &popupImage.gameObject();
        // Made last on this canvas, so it covers Front as soon as it is shown.
        popup->SetActive(false);
        // A name label over the scene: it takes no pointer while it lies in the world.
        label = &MakeCanvas("Label", 10);
        label->SetRenderMode(CanvasRenderMode::WorldSpace);
        RectTransform::Require(label->gameObject()).SetSizeDelta({1080, 1920});
        MakeImage("Plate", label->transform(), {0, 0}, {400, 400});
        driver.PointerMove(point);
        driver.Step();
    }

    // Casts anew on each call and needs no frame. An empty name means that nothing was hit.
    std::string HitName() const
    {
        const GameObject* hit = events->Raycast(point);
        return hit ? hit->name() : "";
    }

    const Vector2 point = ScreenOf({0, 0});
    Canvas* canvas = nullptr;
    Canvas* label = nullptr;
    EventSystem* events = nullptr;
    CanvasGroup* group = nullptr;
    Image* front = nullptr;
    GameObject* popup = nullptr;
};
} // namespace

TEST_F(HitTargetsTest, EveryChangeOfWhatThePointerMayHitShowsAtOnce)
{
    struct Step
    {
        const char* change;
        std::function<void()> apply;
        const char* hit;
    };
    // The steps build on each other. Once Front has moved under the label, it is out of reach
    // while the label is in the world, on top when the label is drawn on the screen with order 10,
    // and behind Back when that order drops to -10. Destroying Back uncovers Front, and destroying
    // Front uncovers Plate.
    const Step steps[] = {
        {"nothing yet", [] {}, "Front"},
        {"a hidden button shown", [&] { popup->SetActive(true); }, "Popup"},
        {"the button moved off the point", [&] { popup->GetComponent<RectTransform>()->SetAnchoredPosition({400, 0}); },
         "Front"},
        {"and back", [&] { popup->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0}); }, "Popup"},
        {"the button hidden", [&] { popup->SetActive(false); }, "Front"},
        {"a label's text changed", [&] { canvas->transform().Find("Caption")->gameObject().GetComponent<Text>()->SetText("Go"); },
         "Front"},
        {"the target switched off", [&] { front->SetRaycastTarget(false); }, "Back"},
        {"and on", [&] { front->SetRaycastTarget(true); }, "Front"},
        {"its group no longer blocking", [&] { group->SetBlocksRaycasts(false); }, "Back"},
        {"its group switched off", [&] { group->SetEnabled(false); }, "Front"},
        {"the group blocking again, and on", [&] {
             // Set while the group is off, so the value has to be picked up when the group comes
             // back on.
             group->SetBlocksRaycasts(true);
             group->SetEnabled(true);
         }, "Front"},
        {"the target under the world-space label", [&] { front->transform().SetParent(&label->transform(), false); },
         "Back"},
        {"the label on the screen", [&] { label->SetRenderMode(CanvasRenderMode::ScreenSpaceOverlay); }, "Front"},
        {"the label below the interface", [&] { label->SetSortingOrder(-10); }, "Back"},
        {"the back destroyed at once", [&] { DestroyImmediate(canvas->transform().Find("Back")->gameObject()); },
         "Front"},
        {"the front destroyed at once", [&] { DestroyImmediate(front->gameObject()); }, "Plate"},
    };
    for (const Step& step : steps)
    {
        step.apply();
        // Must come before the frame below: a cast made after it could not tell an immediate
        // update from one made once per frame.
        EXPECT_EQ(HitName(), step.hit) << "after " << step.change;
        driver.Step();
        const GameObject* hovered = events->hoveredGameObject();
        EXPECT_EQ(hovered ? hovered->name() : "", step.hit) << "hovered, after " << step.change;
    }
}

TEST_F(HitTargetsTest, ATargetDestroyedAtTheEndOfTheFrameIsNeverHitAgain)
{
    popup->SetActive(true);
    // Makes sure Popup is a known target before it is destroyed; otherwise the later checks could
    // pass without it ever having been hit.
    ASSERT_EQ(HitName(), "Popup");
    Destroy(popup);
    // Still there until the frame ends, then gone: the next cast must not reach it.
    driver.Step();
    EXPECT_EQ(HitName(), "Front");
    // The hover is read one frame after the destruction, when it has been worked out without
    // Popup.
    driver.Step();
    ASSERT_NE(events->hoveredGameObject(), nullptr);
    EXPECT_EQ(events->hoveredGameObject()->name(), "Front");
}

TEST_F(HitTargetsTest, AMaskClipsWhereItIsNowNotWhereItWas)
{
    // A viewport 200 units wide over the left part of a wide target.
    GameObject& viewport = MakeRect("Viewport", canvas->transform(), {-400, 0}, {200, 400});
    viewport.AddComponent<RectMask2D>();
    // Placed relative to the viewport, so it is centred on the canvas and spans -500 to 500. It
    // lies under the tested point, but the mask shows only -500 to -300 of it.
    MakeImage("Wide", viewport.transform(), {400, 0}, {1000, 400});
    driver.Step();
    EXPECT_EQ(HitName(), "Front"); // the point is outside the viewport
    EXPECT_EQ(events->Raycast(ScreenOf({-400, 0}))->name(), "Wide");

    viewport.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    EXPECT_EQ(HitName(), "Wide");
    // The mask now covers -100 to 100. Front reaches only to -200, so Back is what remains at
    // -400.
    EXPECT_EQ(events->Raycast(ScreenOf({-400, 0}))->name(), "Back");

    // Under a rectangle that then moves: the mask moves with it.
    viewport.transform().SetParent(&front->transform(), false);
    // Only the parent moves. Front now covers -600 to -200 and the mask within it -500 to -300, so
    // -450 is inside both and -250 is in Front alone.
    front->rectTransform().SetAnchoredPosition({-400, 0});
    EXPECT_EQ(events->Raycast(ScreenOf({-450, 0}))->name(), "Wide");
    EXPECT_EQ(events->Raycast(ScreenOf({-250, 0}))->name(), "Front");
    // Wide's own rectangle still reaches this point, but the mask has moved away with Front and so
    // has Front itself.
    EXPECT_EQ(HitName(), "Back");
}
