#include "content/GameInterface.h"

#include "characters/Player.h"
#include "characters/VisualJoystick.h"
#include "content/CharacterTemplates.h"
#include "core/Constants.h"
#include "core/FSMManager.h"
#include "engine/core/PreparedCopies.h"
#include "engine/core/World.h"
#include "content/InterfaceParts.h"
#include "content/PauseInterface.h"
#include "content/SettingsKeeper.h"
#include "content/ShopInterface.h"
#include "core/Readability.h"
#include "engine/ui/UI.h"
#include "ui/CharacterSlot.h"
#include "ui/CurrencyView.h"
#include "ui/EndView.h"
#include "ui/FailureView.h"
#include "ui/InGameView.h"
#include "ui/KillView.h"
#include "ui/MainMenuView.h"
#include "ui/RankingView.h"
#include "ui/ScreenMarker.h"
#include "ui/ScreenMarkerView.h"
#include "ui/ScaleAnimation.h"
#include "ui/SettingsView.h"
#include "ui/TimerView.h"
#include "ui/TutoView.h"
#include "shop/ShopView.h"
#include "ui/UIBinding.h"
#include "ui/markers/Margin.h"
#include "ui/markers/ScreenMarker.h"
#include "ui/markers/ScreenMarkersManager.h"

#include <string>

namespace
{
// A default match has 8 characters (the user and 7 bots). A larger crowd shows its leading ten, and the
// user's line below them once the user ranks past them.
constexpr int c_RankingSlotCount = 11;
// The settings card's bottom and top above the canvas's bottom edge: below the main menu's title and the
// pause screen's, in the reference area's height that every window shape keeps.
constexpr float c_SettingsBottom = 40.0f;
constexpr float c_SettingsTop = 1270.0f;
constexpr float c_SettingsRowHeight = 96.0f;
constexpr float c_SettingsRowPitch = 112.0f;
constexpr Color c_SettingsCardColor = Color::FromBytes(20, 28, 48, 250);
// Compact enough that a default match's lines end above the line along which the hazard markers run.
constexpr float c_SlotHeight = 44.0f;
constexpr float c_SlotSpacing = 4.0f;

// A character's edge marker (the global ScreenMarker, not the hazards' CustomPackages one): a dot with a
// tip below it that turns its "down" towards what it follows.
Template CharacterMarkerTemplate()
{
    return Template("CharacterMarker", [](World& _World) -> GameObject& {
        GameObject& marker = CreateUIObject(_World, "CharacterMarker");
        RectTransform& rect = Place(marker, c_Centre, Vector2::zero(), {80.0f, 80.0f});
        GameObject& tip = MakeRect(_World, "Tip", marker.transform(), c_Bottom, {0.0f, -6.0f}, {34.0f, 34.0f});
        tip.transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
        AddRounded(tip, Color::white(), 6.0f).SetRaycastTarget(false);
        Image& dot = AddCircle(marker, Color::white(), 80.0f);
        dot.SetRaycastTarget(false);
        ScreenMarker& component = marker.AddComponent<ScreenMarker>();
        component.m_MarkerImg = &dot;
        component.m_MarkerTr = &rect;
        return marker;
    });
}

void BuildScreenMarkerView(World& _World, Transform& _Canvas)
{
    ScreenMarkerView& view = MakeView<ScreenMarkerView>(_World, "ScreenMarkerView", _Canvas);
    // Characters inside the screen, less a band at its edge, need no marker.
    GameObject& area = MakeStretched(_World, "ScreenArea", view.transform());
    RectTransform::Require(area).Stretch({60.0f, 60.0f}, {-60.0f, -60.0f});
    view.m_ScreenRect = RectTransform::Of(area);
    view.m_ScreenMarker = CharacterMarkerTemplate();
}

// A warning disc whose "down" side carries a tip, so that turning it points at the danger.
GameObject& BuildWarningArrow(World& _World, const std::string& _Name, float _Diameter)
{
    GameObject& root = CreateUIObject(_World, _Name);
    Place(root, c_Centre, Vector2::zero(), {_Diameter, _Diameter});
    root.AddComponent<CanvasGroup>();
    // The disc comes first: the marker tints the first image it finds.
    Image& disc = AddCircle(root, c_DangerColor, _Diameter);
    disc.SetRaycastTarget(false);
    const float tipSize = _Diameter * 0.42f;
    GameObject& tip = MakeRect(_World, "Tip", root.transform(), c_Bottom, {0.0f, -tipSize * 0.1f}, {tipSize, tipSize});
    tip.transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    AddRounded(tip, c_DangerColor, tipSize * 0.15f).SetRaycastTarget(false);
    return root;
}

// A falling hazard's marker: the arrow with a "!" that pulses and stays upright.
Template HazardMarkerTemplate()
{
    return Template("HazardMarker", [](World& _World) -> GameObject& {
        GameObject& root = BuildWarningArrow(_World, "HazardMarker", 96.0f);
        Text& mark = AddLabel(_World, "Text", root.transform(), "!", 64, TextAnchor::MiddleCenter);
        CustomPackages::ScreenMarker& marker = root.AddComponent<CustomPackages::ScreenMarker>();
        marker.m_Text = &mark;
        marker.m_TextTr = RectTransform::Of(mark.gameObject());
        marker.m_FromColor = Color::white();
        marker.m_ToColor = Color::FromBytes(255, 230, 120);
        return root;
    });
}

// The titan's sweep warning beside the user's character, turned towards the arm.
Template SwipeMarkerTemplate()
{
    return Template("SwipeMarker", [](World& _World) -> GameObject& {
        GameObject& root = BuildWarningArrow(_World, "SwipeMarker", 120.0f);
        AddLabel(_World, "Text", root.transform(), "!", 80, TextAnchor::MiddleCenter);
        return root;
    });
}

// The warnings for hazards out of view, kept inside the margins: the top one runs below the counters
// and below a default match's ranking, so a marker never covers a name.
void BuildScreenMarkers(World& _World, Transform& _Canvas)
{
    GameObject& object = MakeStretched(_World, "ScreenMarkers", _Canvas);
    CustomPackages::ScreenMarkersManager& manager = object.AddComponent<CustomPackages::ScreenMarkersManager>();
    manager.m_MarkerPrefab = HazardMarkerTemplate();
    manager.m_MarkerSwipePrefab = SwipeMarkerTemplate();
    manager.m_SwipeWarningRadius = 2.5f;
    // Markers for the hazards a late match keeps in the air at once.
    object.AddComponent<PreparedCopies>().m_Copies = {{manager.m_MarkerPrefab, 6, true},
                                                      {manager.m_MarkerSwipePrefab, 1, true}};
    using CustomPackages::Margin;
    using CustomPackages::MarginSide;
    using CustomPackages::MarginType;
    manager.m_Margins = {
        Margin{MarginSide::LEFT, MarginType::PIXEL_CANVAS_SCALED_BASED, 80.0f},
        Margin{MarginSide::RIGHT, MarginType::PIXEL_CANVAS_SCALED_BASED, 80.0f},
        Margin{MarginSide::TOP, MarginType::PIXEL_CANVAS_SCALED_BASED, 630.0f},
        Margin{MarginSide::BOTTOM, MarginType::PIXEL_CANVAS_SCALED_BASED, 120.0f},
    };
}

// The in-game display: the joystick anywhere on the lower two thirds and a message label.
void BuildInGameView(World& _World, Transform& _Canvas)
{
    InGameView& view = MakeView<InGameView>(_World, "InGameView", _Canvas);

    GameObject& area = CreateUIObject(_World, "JoystickArea", &view.transform());
    RectTransform& areaRect = RectTransform::Require(area);
    areaRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.66f});
    areaRect.Stretch();
    GameObject& base = MakeRect(_World, "Base", area.transform(), c_Centre, {0.0f, -300.0f}, {280.0f, 280.0f});
    AddCircle(base, Color(1.0f, 1.0f, 1.0f, 0.35f), 280.0f).SetRaycastTarget(false);
    GameObject& knob = MakeRect(_World, "Knob", base.transform(), c_Centre, Vector2::zero(), {130.0f, 130.0f});
    AddCircle(knob, Color(1.0f, 1.0f, 1.0f, 0.9f), 130.0f).SetRaycastTarget(false);
    CustomPackages::VisualJoystick& joystick = area.AddComponent<CustomPackages::VisualJoystick>();
    joystick.m_ContainerTr = RectTransform::Of(base);
    joystick.m_DotTr = RectTransform::Of(knob);
    joystick.m_Amplitude = 110.0f;
    view.m_Jostick = &joystick;

    GameObject& message = MakeRect(_World, "Message", view.transform(), c_Centre, {0.0f, 380.0f}, {1000.0f, 160.0f});
    Text& text = message.AddComponent<Text>();
    text.SetFontSize(84);
    text.SetBold(true);
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetWrap(false);
    text.SetOutline(true, Color(0.0f, 0.0f, 0.0f, 0.85f), 5.0f);
    text.SetRaycastTarget(false);
    view.m_MessageText = &text;
}

// The countdown at the top centre; nothing starts it in a match, so it stays hidden.
void BuildTimerView(World& _World, Transform& _Canvas)
{
    TimerView& view = MakeView<TimerView>(_World, "TimerView", _Canvas);
    GameObject& plate = MakeRect(_World, "Plate", view.transform(), c_Top, {0.0f, -40.0f}, {240.0f, 100.0f});
    AddRounded(plate, c_PanelColor, 30.0f).SetRaycastTarget(false);
    view.m_Timer = &AddLabel(_World, "Timer", plate.transform(), "00:00", 56, TextAnchor::MiddleCenter);
}

// One line of the ranking: background, alive dot or dead slash, and the name.
CharacterSlot& BuildSlot(World& _World, Transform& _Parent, int _Index)
{
    const float y = -static_cast<float>(_Index) * (c_SlotHeight + c_SlotSpacing);
    GameObject& slot = MakeRect(_World, "Slot" + std::to_string(_Index), _Parent, c_TopLeft, {0.0f, y},
                                {400.0f, c_SlotHeight});
    CharacterSlot& component = slot.AddComponent<CharacterSlot>();
    // Blank until the match fills it: a match with fewer characters leaves no empty lines on screen.
    Image& background = AddRounded(slot, Color::clear(), c_SlotHeight * 0.5f);
    background.SetRaycastTarget(false);
    component.m_Background = &background;

    GameObject& alive = MakeRect(_World, "Alive", slot.transform(), {0.0f, 0.5f}, {16.0f, 0.0f}, {28.0f, 28.0f});
    RectTransform::Require(alive).SetPivot({0.0f, 0.5f});
    Image& aliveImage = AddCircle(alive, Color::white(), 28.0f);
    aliveImage.SetRaycastTarget(false);
    aliveImage.SetEnabled(false);
    component.m_Alive = &aliveImage;

    GameObject& dead = MakeRect(_World, "Dead", slot.transform(), {0.0f, 0.5f}, {30.0f, 0.0f}, {10.0f, 36.0f});
    dead.transform().SetLocalEulerAngles({0.0f, 0.0f, -40.0f});
    Image& deadImage = AddRounded(dead, Color::white(), 5.0f);
    deadImage.SetRaycastTarget(false);
    deadImage.SetEnabled(false);
    component.m_Dead = &deadImage;

    GameObject& name = CreateUIObject(_World, "Name", &slot.transform());
    RectTransform& nameRect = RectTransform::Require(name);
    nameRect.SetAnchors(Vector2::zero(), Vector2::one());
    nameRect.Stretch({62.0f, 0.0f}, {-14.0f, 0.0f});
    Text& text = name.AddComponent<Text>();
    text.SetFontSize(30);
    text.SetBold(true);
    text.SetAlignment(TextAnchor::MiddleLeft);
    text.SetWrap(false);
    // The line picks the outline's ink by the name's colour when it is filled.
    text.SetOutline(true, Readability::c_DarkInk, 3.0f);
    text.SetRaycastTarget(false);
    component.m_Text = &text;
    return component;
}

// The ranking at the top left, under the settings cog.
void BuildRankingView(World& _World, Transform& _Canvas)
{
    RankingView& view = MakeView<RankingView>(_World, "RankingView", _Canvas);
    GameObject& list = MakeRect(_World, "Slots", view.transform(), c_TopLeft, {30.0f, -170.0f},
                                {400.0f, c_RankingSlotCount * (c_SlotHeight + c_SlotSpacing)});
    for (int i = 0; i < c_RankingSlotCount; ++i)
        view.m_Slots.push_back(&BuildSlot(_World, list.transform(), i));
}

// The coin counter at the top right.
void BuildCurrencyView(World& _World, Transform& _Canvas)
{
    CurrencyView& view = MakeView<CurrencyView>(_World, "CurrencyView", _Canvas);
    GameObject& plate = MakeRect(_World, "Plate", view.transform(), c_TopRight, {-30.0f, -40.0f}, {320.0f, 100.0f});
    AddRounded(plate, c_PanelColor, 50.0f).SetRaycastTarget(false);
    GameObject& coin = MakeRect(_World, "Coin", plate.transform(), {0.0f, 0.5f}, {14.0f, 0.0f}, {72.0f, 72.0f});
    RectTransform::Require(coin).SetPivot({0.0f, 0.5f});
    AddCircle(coin, c_CoinColor, 72.0f).SetRaycastTarget(false);
    GameObject& glint = MakeRect(_World, "Glint", coin.transform(), c_TopLeft, {16.0f, -14.0f}, {20.0f, 20.0f});
    AddCircle(glint, Color(1.0f, 1.0f, 1.0f, 0.9f), 20.0f).SetRaycastTarget(false);

    GameObject& amount = CreateUIObject(_World, "Currency", &plate.transform());
    RectTransform& amountRect = RectTransform::Require(amount);
    amountRect.SetAnchors(Vector2::zero(), Vector2::one());
    amountRect.Stretch({100.0f, 0.0f}, {-28.0f, 0.0f});
    Text& text = amount.AddComponent<Text>();
    text.SetText("0");
    text.SetFontSize(56);
    text.SetBold(true);
    text.SetAlignment(TextAnchor::MiddleRight);
    text.SetWrap(false);
    text.SetOutline(true);
    text.SetRaycastTarget(false);
    view.m_Currency = &text;
}

// The kill counter at the top right, under the coins; it pops about its centre.
void BuildKillView(World& _World, Transform& _Canvas)
{
    KillView& view = MakeView<KillView>(_World, "KillView", _Canvas);
    GameObject& label = MakeRect(_World, "KillCount", view.transform(), c_TopRight, Vector2::zero(), {320.0f, 80.0f});
    RectTransform& rect = RectTransform::Require(label);
    rect.SetPivot(c_Centre);
    rect.SetAnchoredPosition({-190.0f, -200.0f});
    Text& text = label.AddComponent<Text>();
    text.SetText(std::string(KillView::c_Prefix) + "0");
    text.SetFontSize(48);
    text.SetBold(true);
    text.SetAlignment(TextAnchor::MiddleRight);
    text.SetWrap(false);
    text.SetOutline(true);
    text.SetRaycastTarget(false);
    view.m_KillCount = &text;
}

// The main menu: title at the top, the name field, a large PLAY and a smaller SHOP below it.
void BuildMainMenuView(World& _World, Transform& _Canvas)
{
    MainMenuView& view = MakeView<MainMenuView>(_World, "MainMenuView", _Canvas);

    GameObject& title = MakeRect(_World, "Title", view.transform(), c_Top, {0.0f, -230.0f}, {1000.0f, 260.0f});
    Text& titleText = AddLabel(_World, "Text", title.transform(), "SHOCKWAVE\nARENA", 120, TextAnchor::MiddleCenter);
    titleText.SetOutline(true, Color(0.0f, 0.0f, 0.0f, 0.85f), 6.0f);
    titleText.SetLineSpacing(0.9f);

    // Under the title, so that the user's character stands clear between it and the play button.
    GameObject& field = MakeRect(_World, "PlayerNameField", view.transform(), c_Top, {0.0f, -520.0f}, {700.0f, 120.0f});
    Image& fieldPlate = AddRounded(field, c_FieldColor, 40.0f);
    GameObject& fieldTextObject = CreateUIObject(_World, "Text", &field.transform());
    RectTransform& fieldTextRect = RectTransform::Require(fieldTextObject);
    fieldTextRect.SetAnchors(Vector2::zero(), Vector2::one());
    fieldTextRect.Stretch({36.0f, 0.0f}, {-36.0f, 0.0f});
    Text& fieldText = fieldTextObject.AddComponent<Text>();
    fieldText.SetFontSize(56);
    fieldText.SetBold(true);
    fieldText.SetAlignment(TextAnchor::MiddleCenter);
    fieldText.SetWrap(false);
    fieldText.SetColor(c_FieldTextColor);
    fieldText.SetRaycastTarget(false);
    Text& placeholder = AddLabel(_World, "Placeholder", field.transform(), "Your name", 56, TextAnchor::MiddleCenter,
                                 Color(c_FieldTextColor.r, c_FieldTextColor.g, c_FieldTextColor.b, 0.4f), false);
    placeholder.SetBold(false);
    InputField& input = field.AddComponent<InputField>();
    input.SetTargetGraphic(&fieldPlate);
    input.SetTextComponent(&fieldText);
    input.SetPlaceholder(&placeholder);
    input.SetCharacterLimit(Constants::c_MaxPlayerNameLength);
    input.SetCaretColor(c_FieldTextColor);
    view.m_PlayerNameField = &input;

    Button& play = MakeButton(_World, "PlayButton", view.transform(), c_Bottom, {0.0f, 420.0f}, {640.0f, 200.0f},
                              c_PlayColor, "PLAY", 96);
    play.onClick.Add(&view, &MainMenuView::OnPlayButton);
    // The word breathes, so the eye finds the way into a match; the plate keeps its press feedback.
    if (Transform* label = play.transform().Find("Label"))
    {
        ScaleAnimation& pulse = label->gameObject().AddComponent<ScaleAnimation>();
        pulse.m_Curve = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
        pulse.m_Duration = 1.4f;
        pulse.m_Factor = 1.08f;
    }
    Button& shop = MakeButton(_World, "ShopButton", view.transform(), c_Bottom, {0.0f, 230.0f}, {400.0f, 130.0f},
                              c_SecondaryColor, "SHOP", 64);
    shop.onClick.Add(&view, &MainMenuView::OnShopButton);
}

// The settings cog at the top left and the panel it opens: a veil over everything and a card in the
// lower part of the reference area, so the title above stays clear at every window shape (the canvas
// only ever adds margin round the reference area). Each row names its setting on the left and holds its
// control on the right.
void BuildSettingsView(World& _World, Transform& _Canvas)
{
    GameObject& object = MakeStretched(_World, "SettingsView", _Canvas);
    CanvasGroup& group = object.AddComponent<CanvasGroup>();

    GameObject& menu = MakeStretched(_World, "Menu", object.transform());
    Image& veil = menu.AddComponent<Image>();
    veil.SetColor(Color(0.05f, 0.07f, 0.15f, 0.7f));
    GameObject& card = MakeRect(_World, "Card", menu.transform(), c_Bottom, {0.0f, c_SettingsBottom},
                                {980.0f, c_SettingsTop - c_SettingsBottom});
    AddRounded(card, c_SettingsCardColor, 40.0f).SetRaycastTarget(false);
    GameObject& heading = MakeRect(_World, "Heading", menu.transform(), c_Bottom, {0.0f, c_SettingsTop - 110.0f},
                                   {900.0f, 100.0f});
    AddLabel(_World, "Text", heading.transform(), "SETTINGS", 80, TextAnchor::MiddleCenter);

    int row = 0;
    const auto rowY = [](int _Row) { return c_SettingsTop - 220.0f - c_SettingsRowPitch * static_cast<float>(_Row); };
    const auto caption = [&](const std::string& _Name, const std::string& _Caption) {
        GameObject& label = MakeRect(_World, _Name + "Caption", menu.transform(), c_Bottom, {-225.0f, rowY(row)},
                                     {430.0f, c_SettingsRowHeight});
        AddLabel(_World, "Text", label.transform(), _Caption, 46, TextAnchor::MiddleLeft);
    };
    const auto labelOf = [](Button& _Button) -> Text* {
        Transform* label = _Button.transform().Find("Label");
        return label ? label->gameObject().GetComponent<Text>() : nullptr;
    };
    // A row whose control is one wide button naming the choice in force.
    const auto choice = [&](const std::string& _Name, const std::string& _Caption, int _FontSize) -> Button& {
        caption(_Name, _Caption);
        Button& button = MakeButton(_World, _Name, menu.transform(), c_Bottom, {225.0f, rowY(row)},
                                    {430.0f, c_SettingsRowHeight}, c_SecondaryColor, "", _FontSize);
        ++row;
        return button;
    };
    struct Steps
    {
        Button* down;
        Button* up;
        Text* value;
    };
    // A volume: - and + either side of its level.
    const auto steps = [&](const std::string& _Name, const std::string& _Caption) -> Steps {
        caption(_Name, _Caption);
        const float y = rowY(row++);
        Button& down = MakeButton(_World, _Name + "Down", menu.transform(), c_Bottom, {60.0f, y},
                                  {c_SettingsRowHeight, c_SettingsRowHeight}, c_SecondaryColor, "-", 64);
        Button& up = MakeButton(_World, _Name + "Up", menu.transform(), c_Bottom, {390.0f, y},
                                {c_SettingsRowHeight, c_SettingsRowHeight}, c_SecondaryColor, "+", 64);
        GameObject& value = MakeRect(_World, _Name + "Value", menu.transform(), c_Bottom, {225.0f, y},
                                     {220.0f, c_SettingsRowHeight});
        return {&down, &up, &AddLabel(_World, "Text", value.transform(), "", 50, TextAnchor::MiddleCenter)};
    };
    const Steps music = steps("Music", "Music");
    const Steps effects = steps("Effects", "Sound effects");
    Button& reducedMotion = choice("ReducedMotionButton", "Reduced motion", 46);
    Button& frameCounter = choice("FrameCounterButton", "Frame time", 46);
    Button& fullScreen = choice("FullScreenButton", "Fullscreen", 46);
    Button& steering = choice("SteeringButton", "Steering", 36);
    Button& jump = choice("JumpButton", "Jump", 36);
    Button& privacy = MakeButton(_World, "PrivacyButton", menu.transform(), c_Bottom, {0.0f, rowY(row)},
                                 {860.0f, c_SettingsRowHeight}, c_PanelColor, "Privacy", 40);
    Button& done = MakeButton(_World, "DoneButton", menu.transform(), c_Bottom, {0.0f, c_SettingsBottom + 40.0f},
                              {520.0f, 140.0f}, c_PlayColor, "DONE", 64);

    // Last, so that it stays over the veil and closes the panel as it opened it.
    GameObject& cog = MakeRect(_World, "SettingsButton", object.transform(), c_TopLeft, {30.0f, -40.0f},
                               {110.0f, 110.0f});
    Image& cogPlate = AddCircle(cog, c_PanelColor, 110.0f);
    Button& cogButton = cog.AddComponent<Button>();
    cogButton.SetTargetGraphic(&cogPlate);
    // A cog of four crossed bars round a disc with a hole, so it needs no glyph.
    for (int i = 0; i < 4; ++i)
    {
        GameObject& tooth = MakeRect(_World, "Tooth" + std::to_string(i), cog.transform(), c_Centre, Vector2::zero(),
                                     {18.0f, 78.0f});
        tooth.transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f * static_cast<float>(i)});
        AddRounded(tooth, Color::white(), 4.0f).SetRaycastTarget(false);
    }
    GameObject& wheel = MakeRect(_World, "Wheel", cog.transform(), c_Centre, Vector2::zero(), {58.0f, 58.0f});
    AddCircle(wheel, Color::white(), 58.0f).SetRaycastTarget(false);
    GameObject& hole = MakeRect(_World, "Hole", cog.transform(), c_Centre, Vector2::zero(), {24.0f, 24.0f});
    AddCircle(hole, Color::FromBytes(20, 28, 48), 24.0f).SetRaycastTarget(false);

    SettingsView& view = object.AddComponent<SettingsView>();
    view.m_Group = &group;
    view.m_MenuContainer = &menu;
    view.m_SteeringLabel = labelOf(steering);
    view.m_JumpLabel = labelOf(jump);
    view.m_MusicLabel = music.value;
    view.m_EffectsLabel = effects.value;
    view.m_ReducedMotionLabel = labelOf(reducedMotion);
    view.m_FrameCounterLabel = labelOf(frameCounter);
    view.m_FullScreenLabel = labelOf(fullScreen);
    const CharacterTuning& characters = LoadedCharacterTuning();
    view.m_DefaultSteeringMode = characters.m_PlayerJoystickMode;
    view.m_DefaultJumpMode = characters.m_JumpMode;
    // A change made during a match holds at once.
    World* world = &_World;
    view.m_OnModesChanged = [world] {
        if (Player* player = world->FindObjectOfType<Player>())
            player->ApplySettings();
    };
    view.m_OnSettingsChanged = [](const GameSettings& _Settings) { SettingsKeeper::Apply(_Settings, true); };
    cogButton.onClick.Add(&view, &SettingsView::OnSettingsButton);
    done.onClick.Add(&view, &SettingsView::OnSettingsButton);
    music.down->onClick.Add(&view, &SettingsView::OnMusicDownButton);
    music.up->onClick.Add(&view, &SettingsView::OnMusicUpButton);
    effects.down->onClick.Add(&view, &SettingsView::OnEffectsDownButton);
    effects.up->onClick.Add(&view, &SettingsView::OnEffectsUpButton);
    reducedMotion.onClick.Add(&view, &SettingsView::OnReducedMotionButton);
    frameCounter.onClick.Add(&view, &SettingsView::OnFrameCounterButton);
    fullScreen.onClick.Add(&view, &SettingsView::OnFullScreenButton);
    steering.onClick.Add(&view, &SettingsView::OnSteeringButton);
    jump.onClick.Add(&view, &SettingsView::OnJumpButton);
    privacy.onClick.Add(&view, &SettingsView::OnGDPRButton);
}

// The hint while the match starts: a hand that sweeps round the lower screen, where the joystick works.
void BuildTutoView(World& _World, Transform& _Canvas)
{
    TutoView& view = MakeView<TutoView>(_World, "TutoView", _Canvas);
    const Vector2 points[] = {{-230.0f, -480.0f}, {0.0f, -330.0f}, {230.0f, -480.0f}, {0.0f, -630.0f}};
    int index = 0;
    for (const Vector2 point : points)
    {
        GameObject& marker = MakeRect(_World, "Point" + std::to_string(index++), view.transform(), c_Centre, point,
                                      {10.0f, 10.0f});
        view.m_Points.push_back(&marker.transform());
    }
    view.m_PointDuration = 0.5f;

    // The fingertip sits on the hand's pivot, so the tip is what visits the points.
    GameObject& hand = MakeRect(_World, "Hand", view.transform(), c_Centre, points[0], {60.0f, 60.0f});
    const auto part = [&](const std::string& _Name, Vector2 _Position, Vector2 _Size, float _Angle) {
        GameObject& shadow = MakeRect(_World, _Name + "Shadow", hand.transform(), c_Centre,
                                      _Position + Vector2{8.0f, -8.0f}, _Size);
        shadow.transform().SetLocalEulerAngles({0.0f, 0.0f, _Angle});
        AddRounded(shadow, c_HandShadowColor, _Size.x * 0.5f).SetRaycastTarget(false);
        GameObject& piece = MakeRect(_World, _Name, hand.transform(), c_Centre, _Position, _Size);
        piece.transform().SetLocalEulerAngles({0.0f, 0.0f, _Angle});
        AddRounded(piece, c_HandColor, _Size.x * 0.5f).SetRaycastTarget(false);
    };
    part("Finger", {0.0f, -50.0f}, {50.0f, 130.0f}, 0.0f);
    part("Palm", {22.0f, -150.0f}, {120.0f, 130.0f}, 0.0f);
    part("Thumb", {-44.0f, -140.0f}, {40.0f, 90.0f}, 35.0f);
    GameObject& ring = MakeRect(_World, "Touch", hand.transform(), c_Centre, Vector2::zero(), {70.0f, 70.0f});
    AddCircle(ring, Color(1.0f, 1.0f, 1.0f, 0.5f), 70.0f).SetRaycastTarget(false);
    view.m_Hand = &hand.transform();

    // Above the hand's round, where the thumb does not cover them.
    GameObject& words = MakeRect(_World, "Words", view.transform(), c_Centre, {0.0f, -190.0f}, {900.0f, 170.0f});
    RectTransform::Require(words).SetPivot(c_Centre);
    view.m_Words = &AddLabel(_World, "Text", words.transform(), "", 72, TextAnchor::MiddleCenter);
}

// The end screen: a dim veil, the header large, CONTINUE at the bottom; the ranking stays above it and
// the coin bursts fly over the veil (the reward camera draws them after the interface).
void BuildEndView(World& _World, Transform& _Canvas)
{
    EndView& view = MakeView<EndView>(_World, "EndView", _Canvas, 0.4f, 0.3f);
    GameObject& veil = MakeStretched(_World, "Veil", view.transform());
    Image& veilImage = veil.AddComponent<Image>();
    veilImage.SetColor(Color(0.05f, 0.07f, 0.15f, 0.45f));
    veilImage.SetRaycastTarget(false);

    // Between the winner's feet (the end pose puts the winner just above the centre) and CONTINUE, so it
    // never crosses the winner's body; below the longest ranking too.
    GameObject& header = MakeRect(_World, "Header", view.transform(), c_Bottom, {0.0f, 600.0f}, {1040.0f, 220.0f});
    Text& text = AddLabel(_World, "Text", header.transform(), "", 124, TextAnchor::MiddleCenter);
    text.SetOutline(true, Color(0.0f, 0.0f, 0.0f, 0.9f), 7.0f);
    view.m_Header = &text;

    Button& next = MakeButton(_World, "ContinueButton", view.transform(), c_Bottom, {0.0f, 360.0f}, {640.0f, 180.0f},
                              c_PlayColor, "CONTINUE", 80);
    next.onClick.Add(&view, &EndView::OnContinueButton);
}

void BuildFailureView(World& _World, Transform& _Canvas)
{
    FailureView& view = MakeView<FailureView>(_World, "FailureView", _Canvas);
    GameObject& veil = MakeStretched(_World, "Veil", view.transform());
    Image& veilImage = veil.AddComponent<Image>();
    veilImage.SetColor(Color(0.05f, 0.07f, 0.15f, 0.6f));
    Button& next = MakeButton(_World, "ContinueButton", view.transform(), c_Bottom, {0.0f, 360.0f}, {640.0f, 180.0f},
                              c_PlayColor, "CONTINUE", 80);
    next.onClick.Add(&view, &FailureView::OnContinueButton);
}

} // namespace

GameObject& BuildGameInterface(World& _World)
{
    // Every view wakes after the whole interface is built, when its references are all set.
    _World.BeginBuild();
    _World.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvasObject = CreateUIObject(_World, "GameInterface");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    // The whole reference area stays on screen: tall phones and landscape windows only add margin.
    canvas.SetScreenMatchMode(ScreenMatchMode::Expand);
    Transform& root = canvasObject.transform();

    // Back to front.
    BuildScreenMarkerView(_World, root);
    BuildScreenMarkers(_World, root);
    BuildInGameView(_World, root);
    BuildEndView(_World, root);
    BuildFailureView(_World, root);
    BuildTimerView(_World, root);
    BuildRankingView(_World, root);
    BuildCurrencyView(_World, root);
    BuildKillView(_World, root);
    BuildMainMenuView(_World, root);
    BuildTutoView(_World, root);
    BuildShopView(_World, root);
    BuildPauseInterface(_World, root);
    BuildSettingsView(_World, root);

    UIBinding& binding = canvasObject.AddComponent<UIBinding>();
    binding.m_ShowShop = [] {
        if (ShopView* shop = ShopView::Instance())
            shop->Show();
    };
    binding.m_HideShop = [] {
        if (ShopView* shop = ShopView::Instance())
            shop->Hide();
    };
    _World.EndBuild();
    return canvasObject;
}
