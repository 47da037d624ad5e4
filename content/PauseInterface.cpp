/*
 * Builds the pause menu, the quit question and the in-game pause button under one canvas, and ties
 * each button to a method of its view. The pause view is made first because the in-game button
 * calls it. The canvas must already hold InGameView: without it an error is logged and the button
 * left out, but the rest is still built.
 */
#include "content/PauseInterface.h"

#include "content/InterfaceParts.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"
#include "ui/InGameView.h"
#include "ui/PauseInput.h"
#include "ui/PauseView.h"
#include "ui/QuitView.h"

namespace
{
constexpr Color c_VeilColor = Color(0.05f, 0.07f, 0.15f, 0.6f);
constexpr Vector2 c_MenuButtonSize{640.0f, 150.0f};

// The veil sits on the view's own object, which holds the buttons: a press anywhere on it is the
// interface's, so the joystick under it never starts.
void AddVeil(GameObject& _View)
{
    // Stays a raycast target, unlike the bars of the pause button, since catching presses is its
    // purpose.
    Image& veil = _View.AddComponent<Image>();
    veil.SetColor(c_VeilColor);
}

// Two upright bars in a disc at the top centre of the in-game display, clear of the ranking and the
// counters; it fades with the display.
void BuildPauseButton(World& _World, Transform& _InGameView, PauseView& _Pause)
{
    GameObject& object = MakeRect(_World, "PauseButton", _InGameView, c_Top, {0.0f, -40.0f}, {110.0f, 110.0f});
    Image& plate = AddCircle(object, c_PanelColor, 110.0f);
    Button& button = object.AddComponent<Button>();
    button.SetTargetGraphic(&plate);
    // Each bar is 18 wide and centred 15 from the middle, which leaves a gap of 12 between them.
    for (const float x : {-15.0f, 15.0f})
    {
        GameObject& bar = MakeRect(_World, x < 0.0f ? "LeftBar" : "RightBar", object.transform(), c_Centre,
                                   {x, 0.0f}, {18.0f, 56.0f});
        // The bars ignore raycasts so that presses reach the plate, the button's target graphic.
        AddRounded(bar, Color::white(), 5.0f).SetRaycastTarget(false);
    }
    // The listener is given the view's address, so the view has to outlive the button.
    button.onClick.Add(&_Pause, &PauseView::Pause);
}

PauseView& BuildPauseView(World& _World, Transform& _Canvas)
{
    PauseView& view = MakeView<PauseView>(_World, "PauseView", _Canvas, 0.2f, 0.15f);
    AddVeil(view.gameObject());
    GameObject& title = MakeRect(_World, "Title", view.transform(), c_Centre, {0.0f, 420.0f}, {1000.0f, 200.0f});
    AddLabel(_World, "Text", title.transform(), "PAUSED", 120, TextAnchor::MiddleCenter)
        .SetOutline(true, Color(0.0f, 0.0f, 0.0f, 0.85f), 6.0f);

    Button& resume = MakeButton(_World, "ResumeButton", view.transform(), c_Centre, {0.0f, 170.0f},
                                {c_MenuButtonSize.x, 190.0f}, c_PlayColor, "RESUME", 88);
    resume.onClick.Add(&view, &PauseView::OnResumeButton);
    Button& settings = MakeButton(_World, "SettingsButton", view.transform(), c_Centre, {0.0f, -40.0f},
                                  c_MenuButtonSize, c_SecondaryColor, "SETTINGS", 64);
    settings.onClick.Add(&view, &PauseView::OnSettingsButton);
    // This button and its neighbours are 150 high and set 180 apart, leaving 30 between them; a
    // change to c_MenuButtonSize.y must move the positions too.
    Button& menu = MakeButton(_World, "QuitToMenuButton", view.transform(), c_Centre, {0.0f, -220.0f},
                              c_MenuButtonSize, c_SecondaryColor, "QUIT TO MENU", 64);
    menu.onClick.Add(&view, &PauseView::OnQuitToMenuButton);
    Button& quit = MakeButton(_World, "QuitButton", view.transform(), c_Centre, {0.0f, -400.0f}, c_MenuButtonSize,
                              c_PanelColor, "QUIT", 64);
    quit.onClick.Add(&view, &PauseView::OnQuitButton);
    return view;
}

// Returns nothing, as no other builder here needs the view: its two buttons call the view itself.
void BuildQuitView(World& _World, Transform& _Canvas)
{
    QuitView& view = MakeView<QuitView>(_World, "QuitView", _Canvas, 0.2f, 0.15f);
    AddVeil(view.gameObject());
    GameObject& question = MakeRect(_World, "Question", view.transform(), c_Centre, {0.0f, 260.0f}, {1000.0f, 200.0f});
    AddLabel(_World, "Text", question.transform(), "Quit the game?", 96, TextAnchor::MiddleCenter)
        .SetOutline(true, Color(0.0f, 0.0f, 0.0f, 0.85f), 6.0f);
    // The play colour marks RESUME in the pause menu, but here it marks QUIT, and STAY takes the
    // secondary one.
    Button& quit = MakeButton(_World, "QuitButton", view.transform(), c_Centre, {0.0f, 20.0f}, c_MenuButtonSize,
                              c_PlayColor, "QUIT", 72);
    quit.onClick.Add(&view, &QuitView::OnQuitButton);
    Button& stay = MakeButton(_World, "StayButton", view.transform(), c_Centre, {0.0f, -170.0f}, c_MenuButtonSize,
                              c_SecondaryColor, "STAY", 72);
    stay.onClick.Add(&view, &QuitView::OnStayButton);
}
} // namespace

void BuildPauseInterface(World& _World, Transform& _Canvas)
{
    PauseView& pause = BuildPauseView(_World, _Canvas);
    BuildQuitView(_World, _Canvas);
    if (Transform* inGame = _Canvas.Find("InGameView"))
        BuildPauseButton(_World, *inGame, pause);
    else
        Log::Error("BuildPauseInterface: the canvas has no InGameView; the in-game display gets no pause button");
    // Sits on an object of its own beside the views, and is made even when there is no InGameView
    // to hold a button.
    CreateUIObject(_World, "PauseInput", &_Canvas).AddComponent<PauseInput>();
}
