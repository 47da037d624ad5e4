#include "characters/VisualJoystick.h"
#include "core/ColorSet.h"
#include "core/Readability.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "shop/ShopView.h"
#include "tests/ui/GameInterfaceFixture.h"
#include "ui/CharacterSlot.h"
#include "ui/CurrencyView.h"
#include "ui/EndView.h"
#include "ui/FailureView.h"
#include "ui/InGameView.h"
#include "ui/KillView.h"
#include "ui/MainMenuView.h"
#include "ui/RankingView.h"
#include "ui/ScreenMarkerView.h"
#include "ui/SettingsView.h"
#include "ui/TimerView.h"
#include "ui/TutoView.h"
#include "ui/UIBinding.h"
#include "ui/markers/ScreenMarker.h"
#include "ui/markers/ScreenMarkersManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool Overlap(const Rect& _A, const Rect& _B)
{
    return _A.xMin() < _B.xMax() && _B.xMin() < _A.xMax() && _A.yMin() < _B.yMax() && _B.yMin() < _A.yMax();
}
} // namespace

class GameInterfaceTest : public GameInterfaceFixture
{
};

TEST_F(GameInterfaceTest, BuildsEveryViewTheBindingAndTheJoystick)
{
    LogCapture log;
    Build();
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);

    EXPECT_NE(MainMenuView::Instance(), nullptr);
    EXPECT_NE(SettingsView::Instance(), nullptr);
    EXPECT_NE(TutoView::Instance(), nullptr);
    EXPECT_NE(EndView::Instance(), nullptr);
    EXPECT_NE(FailureView::Instance(), nullptr);
    EXPECT_NE(InGameView::Instance(), nullptr);
    EXPECT_NE(TimerView::Instance(), nullptr);
    EXPECT_NE(KillView::Instance(), nullptr);
    EXPECT_NE(RankingView::Instance(), nullptr);
    EXPECT_NE(CurrencyView::Instance(), nullptr);
    EXPECT_NE(ScreenMarkerView::Instance(), nullptr);
    EXPECT_NE(ShopView::Instance(), nullptr);

    const UIBinding* binding = world().FindObjectOfType<UIBinding>();
    ASSERT_NE(binding, nullptr);
    EXPECT_TRUE(binding->m_MainMenuView && binding->m_CurrencyView && binding->m_TutoView &&
                binding->m_InGameView && binding->m_RankingView && binding->m_KillView && binding->m_EndView);

    // The user's character takes the joystick from the in-game view.
    const CustomPackages::VisualJoystick* joystick = InGameView::Instance()->m_Jostick.get();
    ASSERT_NE(joystick, nullptr);
    EXPECT_EQ(world().FindObjectOfType<CustomPackages::VisualJoystick>(), joystick);
    EXPECT_TRUE(joystick->m_ContainerTr && joystick->m_DotTr);
    EXPECT_TRUE(joystick->transform().IsChildOf(InGameView::Instance()->transform()));

    // One slot per character of a default match (the user and 7 bots) at least, each fully wired.
    const std::vector<Ref<CharacterSlot>>& slots = RankingView::Instance()->m_Slots;
    EXPECT_GE(slots.size(), 8u);
    for (const Ref<CharacterSlot>& slot : slots)
    {
        ASSERT_TRUE(slot);
        EXPECT_TRUE(slot->m_Text && slot->m_Alive && slot->m_Dead && slot->m_Background);
    }
    EXPECT_TRUE(ScreenMarkerView::Instance()->m_ScreenMarker);
    EXPECT_TRUE(ScreenMarkerView::Instance()->m_ScreenRect);
}

// Each ranking line, the user's (white on its colour) and a bot's in every palette colour, draws its
// name round with an ink that keeps 4.5:1, so no colour sinks into the pill or the arena behind it.
TEST_F(GameInterfaceTest, RankingLinesReadInEveryPaletteColour)
{
    Build();
    RankingView& ranking = *RankingView::Instance();
    const std::vector<Color> palette = ColorSet::Load(ColorSet::c_FileName).m_Set;
    ASSERT_GE(palette.size(), 8u);
    ASSERT_GE(ranking.m_Slots.size(), palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
    {
        const bool isPlayer = i == 0;
        ranking.SetCharacterSlot(static_cast<int>(i), "Name", palette[i], isPlayer, false);
        const Text& text = *ranking.m_Slots[i]->m_Text;
        ASSERT_TRUE(text.hasOutline());
        EXPECT_GE(text.outlineWidth(), 2.0f);
        const Color ink = Readability::Over(text.outlineColor(), Color::white());
        const Color inkOverDark = Readability::Over(text.outlineColor(), Color::black());
        EXPECT_GE(Readability::ContrastRatio(text.color(), ink), Readability::c_MinContrast) << palette[i].ToHex();
        EXPECT_GE(Readability::ContrastRatio(text.color(), inkOverDark), Readability::c_MinContrast)
            << palette[i].ToHex();
    }
}

TEST_F(GameInterfaceTest, MarkerTemplatesMakeWorkingWarnings)
{
    Build();
    CustomPackages::ScreenMarkersManager* markers = CustomPackages::ScreenMarkersManager::Instance();
    ASSERT_NE(markers, nullptr);
    LogCapture log;
    GameObject& rock = world().CreateGameObject("Rock");
    markers->AddTarget(&rock.transform());
    ASSERT_EQ(markers->Markers().size(), 1u);
    const CustomPackages::ScreenMarker* marker = markers->Markers()[0].get();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->GetImage() && marker->Group() && marker->m_Text);
    markers->CreateSwipeTarget();
    ASSERT_NE(markers->swipeMarker(), nullptr);
    EXPECT_NE(RectTransform::Of(*markers->swipeMarker()), nullptr);
    driver->Step(3);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// A hazard marker runs along the edges of the margin rectangle, its disc centred on them; whatever
// lies within a disc's radius of those edges would be covered. A default match's ranking (8 lines),
// the counters and the settings cog keep clear, in any window shape.
TEST_F(GameInterfaceTest, HazardMarkersKeepClearOfTheRankingAndTheCounters)
{
    constexpr float c_MarkerDiameter = 96.0f; // the hazard marker's disc, in interface units
    const int sizes[][2] = {{540, 960}, {720, 1600}, {1600, 900}, {500, 500}};
    for (const auto& size : sizes)
    {
        Build(size[0], size[1]);
        Canvas::ForceUpdateCanvases();
        driver->Step();
        const CustomPackages::ScreenMarkersManager& markers = *CustomPackages::ScreenMarkersManager::Instance();
        const Rect m = markers.marginRect();
        const Canvas* canvas = world().FindObjectOfType<Canvas>();
        ASSERT_NE(canvas, nullptr);
        const float r = 0.5f * c_MarkerDiameter * canvas->transform().localScale().x;
        const Rect paths[] = {
            {m.xMin() - r, m.yMax() - r, m.width + 2.0f * r, 2.0f * r}, // top
            {m.xMin() - r, m.yMin() - r, m.width + 2.0f * r, 2.0f * r}, // bottom
            {m.xMin() - r, m.yMin() - r, 2.0f * r, m.height + 2.0f * r}, // left
            {m.xMax() - r, m.yMin() - r, 2.0f * r, m.height + 2.0f * r}, // right
        };
        std::vector<std::pair<std::string, Rect>> keep;
        for (int i = 0; i < 8; ++i)
            keep.emplace_back("Slot" + std::to_string(i),
                              ScreenRectOf(*Child<RankingView>("Slots/Slot" + std::to_string(i))));
        keep.emplace_back("coins", ScreenRectOf(*Child<CurrencyView>("Plate")));
        keep.emplace_back("kills", ScreenRectOf(*Child<KillView>("KillCount")));
        keep.emplace_back("settings", ScreenRectOf(*Child<SettingsView>("SettingsButton")));
        for (const auto& [name, rect] : keep)
            for (const Rect& path : paths)
                EXPECT_FALSE(Overlap(rect, path)) << name << " under a marker in " << size[0] << "x" << size[1];
    }
}

TEST_F(GameInterfaceTest, ButtonsStayOnScreenAndApartInAnyWindowShape)
{
    struct Shape
    {
        int width, height;
    };
    // Portrait as designed, a tall phone, a landscape window, a small square one.
    const Shape shapes[] = {{540, 960}, {720, 1600}, {1600, 900}, {500, 500}};
    for (const Shape& s : shapes)
    {
        Build(s.width, s.height);
        Canvas::ForceUpdateCanvases();
        std::vector<Button*> buttons;
        world().FindObjectsOfType(buttons, true);
        ASSERT_GE(buttons.size(), 6u);
        for (const Button* button : buttons)
        {
            const Rect r = ScreenRectOf(button->gameObject());
            const std::string what = button->gameObject().name() + " in " + std::to_string(s.width) + "x" +
                                     std::to_string(s.height);
            EXPECT_GE(r.x, 0.0f) << what;
            EXPECT_GE(r.y, 0.0f) << what;
            EXPECT_LE(r.x + r.width, static_cast<float>(s.width) + 0.01f) << what;
            EXPECT_LE(r.y + r.height, static_cast<float>(s.height) + 0.01f) << what;
            // Big enough for a thumb: at least 40 pixels of a 540 x 960 portrait screen.
            EXPECT_GE(std::min(r.width, r.height), 40.0f * std::min(s.width / 540.0f, s.height / 960.0f)) << what;
        }
        // The main menu's buttons do not overlap one another.
        const Rect play = ScreenRectOf(*Child<MainMenuView>("PlayButton"));
        const Rect shop = ScreenRectOf(*Child<MainMenuView>("ShopButton"));
        const Rect name = ScreenRectOf(*Child<MainMenuView>("PlayerNameField"));
        EXPECT_FALSE(Overlap(play, shop)) << s.width << "x" << s.height;
        EXPECT_FALSE(Overlap(play, name)) << s.width << "x" << s.height;
        EXPECT_FALSE(Overlap(ScreenRectOf(*Child<MainMenuView>("Title")), name)) << s.width << "x" << s.height;
        // The end header and the counters keep clear of a full ranking, which stays on at the end.
        const Rect ranking = ScreenRectOf(*Child<RankingView>("Slots"));
        const Rect header = ScreenRectOf(*Child<EndView>("Header"));
        const Rect coins = ScreenRectOf(*Child<CurrencyView>("Plate"));
        const Rect kills = ScreenRectOf(*Child<KillView>("KillCount"));
        EXPECT_FALSE(Overlap(ranking, header)) << s.width << "x" << s.height;
        EXPECT_FALSE(Overlap(ranking, coins)) << s.width << "x" << s.height;
        EXPECT_FALSE(Overlap(ranking, kills)) << s.width << "x" << s.height;
        EXPECT_FALSE(Overlap(coins, kills)) << s.width << "x" << s.height;
    }
}
