#pragma once
#include "engine/ui/UIBehaviour.h"

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <vector>

class World;

// How the canvas scale follows the screen against the reference resolution.
enum class ScreenMatchMode
{
    // Blends (logarithmically) between the width ratio (0) and the height ratio (1).
    MatchWidthOrHeight,
    // The whole reference area stays on screen: the smaller ratio.
    Expand,
    // The reference area covers the screen: the larger ratio.
    Shrink,
};

// How a root canvas reaches the screen.
enum class CanvasRenderMode
{
    // Covers the screen; world x, y are screen pixels.
    ScreenSpaceOverlay,
    // Lies in the world like any object (a name label over a character) and is projected through a
    // camera, drawn over the scene; it takes no pointer events.
    WorldSpace,
};

// A screen-space overlay canvas: the root of an interface hierarchy. Its rectangle covers the screen
// at a scale that follows the screen size against a portrait reference of 1080 x 1920, so children
// are laid out in reference units while world x, y are screen pixels. Canvases draw in sortingOrder
// (then in the order they were enabled); a Canvas below another one is part of that one.
class Canvas : public UIBehaviour
{
public:
    static constexpr Vector2 c_ReferenceResolution{1080.0f, 1920.0f};

    CanvasRenderMode renderMode() const { return m_RenderMode; }
    void SetRenderMode(CanvasRenderMode _Mode);
    bool isWorldSpace() const { return rootCanvas().m_RenderMode == CanvasRenderMode::WorldSpace; }
    // The camera a world-space canvas is seen through; the main camera when none is set.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* _Camera) { m_WorldCamera = _Camera; }
    // Glyph pixels per canvas unit of a world-space canvas: how sharp its text is drawn.
    void SetWorldPixelsPerUnit(float _Pixels) { m_WorldPixelsPerUnit = _Pixels > 0.0f ? _Pixels : 1.0f; }

    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int _Order)
    {
        m_SortingOrder = _Order;
        MarkHitTargetsChanged();
    }
    Vector2 referenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 _Resolution) { m_ReferenceResolution = _Resolution; }
    ScreenMatchMode screenMatchMode() const { return m_MatchMode; }
    void SetScreenMatchMode(ScreenMatchMode _Mode) { m_MatchMode = _Mode; }
    // 1 matches the height (the default: portrait layouts keep their full height in any window).
    float matchWidthOrHeight() const { return m_Match; }
    void SetMatchWidthOrHeight(float _Match) { m_Match = Mathf::Clamp01(_Match); }

    // Screen pixels per reference unit, as last fitted to the screen.
    float scaleFactor() const { return m_ScaleFactor; }
    bool isRootCanvas() const;
    const Canvas& rootCanvas() const;

    static float ComputeScaleFactor(Vector2 _Screen, Vector2 _Reference, ScreenMatchMode _Mode, float _Match);

    // Fits the rectangle to the screen, then, when something below it has changed since, runs the layout
    // components below it.
    void UpdateCanvas();
    // Marks the canvases at and above _Node for a layout rebuild at their next update, and counts a change
    // of the interface. Layout inputs call it when they change (rectangles, layout settings, texts and
    // sprites, objects enabled or disabled); a rebuild that moves something marks its canvas again, so
    // the layout runs until it settles and then rests.
    static void MarkLayoutForRebuild(const Transform& _Node);
    // Counts a change of the interface that moves no layout (a rectangle's place).
    static void MarkInterfaceChanged() { ++s_ChangeCount; }
    // Grows with every change marked above: the event system casts the pointer again when it has grown.
    static uint64_t changeCount() { return s_ChangeCount; }
    // Counts a change of which raycast targets the screen-space canvases hold, in what order, and under
    // which groups and masks (a target shown, hidden or switched, a group's blocking, a canvas's order or
    // mode), as a change of the interface too. Moves, sizes and texts are no such change, nor anything
    // under a world-space canvas, which takes no pointer. The event system collects its targets again
    // only when this has grown.
    static void MarkHitTargetsChanged()
    {
        ++s_HitTargetsCount;
        ++s_ChangeCount;
    }
    // The same for a change at _Node: none when no screen-space canvas holds it.
    static void MarkHitTargetsChanged(const Transform& _Node);
    static uint64_t hitTargetsCount() { return s_HitTargetsCount; }
    // Has the interface hear of every re-parenting and sibling move from now on: they change layouts,
    // hit targets and the canvas groups above objects. The first Canvas or CanvasGroup asks for it.
    static void WatchHierarchy();
    bool layoutDirty() const { return m_LayoutDirty; }
    // Every root canvas of the world. The event system runs it before it routes the pointer and the
    // draw list before it draws; game code calls ForceUpdateCanvases to read fresh layout at once.
    static void UpdateCanvases(World& _World);
    static void ForceUpdateCanvases();
    // The world's active root canvases, back to front.
    static void GetRootCanvases(World& _World, std::vector<Canvas*>& _Out);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();

    CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_WorldCamera;
    float m_WorldPixelsPerUnit = 1.0f;
    int m_SortingOrder = 0;
    Vector2 m_ReferenceResolution = c_ReferenceResolution;
    ScreenMatchMode m_MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_Match = 1.0f;
    float m_ScaleFactor = 1.0f;
    // What the screen scale was last worked out for.
    struct Fit
    {
        Vector2 screen, reference;
        ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
        float match = -1.0f; // none yet
        bool operator==(const Fit& _Other) const
        {
            return screen.x == _Other.screen.x && screen.y == _Other.screen.y && reference.x == _Other.reference.x &&
                   reference.y == _Other.reference.y && mode == _Other.mode && match == _Other.match;
        }
    };
    Fit m_Fitted;
    float m_FittedScale = 1.0f;
    bool m_LayoutDirty = true;
    static inline uint64_t s_ChangeCount = 0;
    static inline uint64_t s_HitTargetsCount = 0;
};
