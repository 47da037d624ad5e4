/*
 * Tests the frame rate display from its number formatting up to the label it draws. The first
 * tests call the static helpers for text, rectangle and font size directly. The last one steps a
 * headless world, checks the smoothed frame time, then draws the overlay and inspects the recorded
 * GUI commands. That test relies on a global switch, which it turns on and puts back at the end.
 */
#include "engine/core/Screen.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/overlay/GUI.h"
#include "util/FPSDisplayer.h"

#include "engine/overlay/Gizmos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using CustomPackages::FPSDisplayer;

TEST(FPSDisplayerTest, FrameTimeText)
{
    struct Case
    {
        float deltaTime;
        const char* text;
    };
    const Case cases[] = {
        {1.0f / 60.0f, "16.7 ms (60 fps)"},
        {0.02f, "20.0 ms (50 fps)"},
        {1.0f / 30.0f, "33.3 ms (30 fps)"},
        {0.1f, "100.0 ms (10 fps)"},
        {0.008f, "8.0 ms (125 fps)"},
        {0.4f, "400.0 ms (3 fps)"}, // 2.5 fps: halves round away from zero
        {0.0f, "0.0 ms (Infinity fps)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FPSDisplayer::FrameTimeText(c.deltaTime), c.text) << c.deltaTime;
}

TEST(FPSDisplayerTest, FixedDecimalsRoundHalfAwayFromZeroAtSevenDigits)
{
    struct Case
    {
        float value;
        int decimals;
        const char* text;
    };
    // Rounding starts from seven significant digits, not from the exact binary value. 16.65f is
    // stored slightly below 16.65, yet becomes 16.65000 first and then 16.7; 123456789 keeps seven
    // digits and prints as 123456800. A negative value that rounds to zero loses its sign.
    const Case cases[] = {
        {2.5f, 0, "3"},           {3.5f, 0, "4"},   {1.25f, 1, "1.3"},  {0.05f, 1, "0.1"},
        {0.04f, 1, "0.0"},        {9.96f, 1, "10.0"}, {0.0f, 1, "0.0"}, {0.0f, 0, "0"},
        {1234567.0f, 0, "1234567"}, {123456789.0f, 0, "123456800"}, {16.65f, 1, "16.7"}, {-2.5f, 0, "-3"},
        {-0.01f, 1, "0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FPSDisplayer::FormatFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

TEST(FPSDisplayerTest, OverlayBoxSitsAlongTheBottomShiftedLeft)
{
    // The box is offset by 2% of the width to the left, starts at 96% of the height and is 2% of
    // the height tall: 0.96 * 960 = 921.6.
    const Rect rect = FPSDisplayer::OverlayRect(540, 960);
    EXPECT_FLOAT_EQ(rect.x, -10.8f);
    EXPECT_FLOAT_EQ(rect.y, 921.6f);
    EXPECT_FLOAT_EQ(rect.width, 540.0f);
    EXPECT_FLOAT_EQ(rect.height, 19.2f);
    EXPECT_EQ(FPSDisplayer::OverlayFontSize(960), 19);
    EXPECT_EQ(FPSDisplayer::OverlayFontSize(1920), 38);
    // 2% of 149 is 2.98, and the font size is cut down to 2, not rounded.
    EXPECT_EQ(FPSDisplayer::OverlayFontSize(149), 2);
}

TEST(FPSDisplayerTest, SmoothsTheFrameTimeAndDrawsItOnTheOverlay)
{
    HeadlessDriver driver(1, 0.02f, 1080, 1920);
    FPSDisplayer& counter = driver.world().CreateGameObject("FPS").AddComponent<FPSDisplayer>();
    EXPECT_EQ(counter.deltaTime(), 0.0f);
    driver.Step();
    // Each step moves the value a tenth of the way to the real frame time: from 0 towards 0.02
    // gives 0.002.
    EXPECT_FLOAT_EQ(counter.deltaTime(), 0.002f);
    driver.Step(9);
    // After ten steps the remaining gap is 0.9 to the 10th, about 0.349, so the value is near
    // 0.0130.
    EXPECT_NEAR(counter.deltaTime(), 0.02f * (1.0f - std::pow(0.9f, 10.0f)), 1e-6f);

    // Off in the shipped game: it keeps measuring but draws nothing until switched on.
    ASSERT_FALSE(DebugSwitches::frameCounter);
    GUI::BeginFrame();
    driver.world().CallOnGUI();
    EXPECT_TRUE(GUI::Commands().empty());

    DebugSwitches::frameCounter = true;
    GUI::BeginFrame();
    driver.world().CallOnGUI();
    ASSERT_EQ(GUI::Commands().size(), 1u);
    const GUICommand& label = GUI::Commands().front();
    EXPECT_EQ(label.kind, GUICommand::Kind::Label);
    EXPECT_EQ(label.text, FPSDisplayer::FrameTimeText(counter.deltaTime()));
    EXPECT_FLOAT_EQ(label.rect.x, -21.6f);
    EXPECT_FLOAT_EQ(label.rect.y, 1843.2f);
    EXPECT_EQ(label.style.alignment, TextAnchor::LowerRight);
    EXPECT_EQ(label.style.fontSize, 38);
    EXPECT_EQ(label.style.textColor, Color::white());

    counter.textAnchor = TextAnchor::UpperLeft;
    counter.color = Color{1, 0, 0, 1};
    // Starts a fresh command list; without it the label drawn before would still be counted.
    GUI::BeginFrame();
    driver.world().CallOnGUI();
    ASSERT_EQ(GUI::Commands().size(), 1u);
    EXPECT_EQ(GUI::Commands().front().style.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(GUI::Commands().front().style.textColor, (Color{1, 0, 0, 1}));
    // The switch outlives this test, so it is put back to the off state that the assertion above
    // expects.
    DebugSwitches::frameCounter = false;
    GUI::BeginFrame();
}
