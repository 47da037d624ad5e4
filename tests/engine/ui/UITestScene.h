/*
 * Gives UI tests a small world with a fixed screen size and helpers to fill it. A test makes a
 * canvas, hangs rectangles or images under its transform, and then inspects layout, drawing or
 * events. The objects live in the driver's world and the helpers hand out references into it, so
 * those must not be used once the driver is gone.
 */
#pragma once
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

// A headless 540 x 960 screen: the canvas scale is 0.5, so one screen pixel is two reference units.
class UITestScene : public ::testing::Test
{
protected:
    // ScreenOf adds (270, 480), half of this screen size, so the two have to change together.
    HeadlessDriver driver{1, 1.0f / 60.0f, 540, 960};

    World& world() { return driver.world(); }

    Canvas& MakeCanvas(const std::string& _Name = "Canvas", int _SortingOrder = 0)
    {
        GameObject& go = CreateUIObject(world(), _Name);
        Canvas& canvas = go.AddComponent<Canvas>();
        canvas.SetSortingOrder(_SortingOrder);
        return canvas;
    }

    // The fixture creates no event system by itself; a test that sends pointer events or raycasts
    // calls this first.
    EventSystem& MakeEventSystem() { return world().CreateGameObject("EventSystem").AddComponent<EventSystem>(); }

    // A point-anchored rectangle at the parent's centre, offset by _Position (reference units).
    static RectTransform& Place(GameObject& _Object, Vector2 _Position, Vector2 _Size)
    {
        RectTransform& rt = RectTransform::Require(_Object);
        rt.SetSizeDelta(_Size);
        rt.SetAnchoredPosition(_Position);
        return rt;
    }

    // The parent is given at creation, before placing, so _Position counts from that parent's
    // centre and not from the screen's.
    GameObject& MakeRect(const std::string& _Name, Transform& _Parent, Vector2 _Position, Vector2 _Size)
    {
        GameObject& go = CreateUIObject(world(), _Name, &_Parent);
        Place(go, _Position, _Size);
        return go;
    }

    Image& MakeImage(const std::string& _Name, Transform& _Parent, Vector2 _Position, Vector2 _Size,
                     Color _Color = Color::white())
    {
        GameObject& go = MakeRect(_Name, _Parent, _Position, _Size);
        Image& image = go.AddComponent<Image>();
        image.SetColor(_Color);
        return image;
    }

    // The screen point of a reference-unit offset from the screen centre.
    static Vector2 ScreenOf(Vector2 _CanvasOffset) { return Vector2{270.0f, 480.0f} + _CanvasOffset * 0.5f; }
};

// Compares the four fields separately with non-fatal checks, so one failure reports every field
// that is off.
inline void ExpectRectNear(const Rect& _Actual, const Rect& _Expected, float _Tolerance = 1e-3f)
{
    EXPECT_NEAR(_Actual.x, _Expected.x, _Tolerance);
    EXPECT_NEAR(_Actual.y, _Expected.y, _Tolerance);
    EXPECT_NEAR(_Actual.width, _Expected.width, _Tolerance);
    EXPECT_NEAR(_Actual.height, _Expected.height, _Tolerance);
}
