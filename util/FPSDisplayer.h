#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/TextAnchor.h"
#include "engine/overlay/GUI.h"

#include <string>

namespace CustomPackages
{
// Frame-time counter on the overlay: smoothed milliseconds and frames per second. It draws only while
// DebugSwitches::frameCounter is on (F1, or a setting); it keeps measuring while hidden.
class FPSDisplayer : public Behaviour
{
public:
    TextAnchor textAnchor = TextAnchor::LowerRight;
    Color color = Color::white();

    float deltaTime() const { return m_DeltaTime; }

    // "16.7 ms (60 fps)" for a smoothed frame time of 1/60 s.
    static std::string FrameTimeText(float _DeltaTime);
    // A strip along the bottom of the screen, shifted left by 2% of the width, so that right-anchored text
    // keeps that margin from the edge. Pixels from the top-left corner.
    static Rect OverlayRect(int _ScreenWidth, int _ScreenHeight);
    static int OverlayFontSize(int _ScreenHeight) { return _ScreenHeight * 2 / 100; }
    // A single-precision value with a fixed number of decimals, rounded the way the overlay has always
    // shown it: to 7 significant digits first, then half away from zero ("0.0" and "0." number formats).
    static std::string FormatFixed(float _Value, int _Decimals);

protected:
    void Awake() override;
    void Update() override;
    void OnGUI() override;

private:
    float m_DeltaTime = 0.0f;
    GUIStyle m_Style;
};
} // namespace CustomPackages
