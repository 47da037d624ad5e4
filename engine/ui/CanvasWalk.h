#pragma once
#include "engine/core/Geometry.h"
#include "engine/ui/CanvasGroup.h"

#include <vector>

class Canvas;
class Graphic;
class UIBehaviour;
class World;

// A screen-space scale about a point, p' = p * scale + offset: how a pressed button squashes its branch.
struct UISquash
{
    float scale = 1.0f;
    Vector2 offset;

    Vector2 Apply(Vector2 _P) const { return _P * scale + offset; }
    // This squash first, then _Outer.
    UISquash Then(const UISquash& _Outer) const { return {scale * _Outer.scale, offset * _Outer.scale + _Outer.offset}; }
};

// One graphic as the canvases present it: in draw order, with what its ancestors make of it.
struct UIElement
{
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr; // the root canvas
    CanvasGroupState group;
    bool clipped = false;
    Rect clipRect; // screen pixels
    UISquash squash;
};

// Every enabled graphic of the world's active canvases, back to front: canvases by sorting order, then
// the hierarchy depth-first in sibling order. Drawing and raycasts both read this order.
void CollectUIElements(World& _World, std::vector<UIElement>& _Out, std::vector<Canvas*>& _CanvasScratch);

// A mask over raycast targets: its screen rectangle cut by the masks above it (outer).
struct UIClip
{
    const UIBehaviour* mask = nullptr;
    int outer = -1;
    Rect rect; // screen pixels
};

// A graphic the pointer may hit, as the event system keeps it between changes of the hit targets.
struct UIHitTarget
{
    Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr; // the root canvas
    int clip = -1;                  // its innermost mask in the clips, if any
};

// The elements of CollectUIElements that can take the pointer (raycast targets whose groups block
// raycasts, on screen-space canvases), in the same order, with the masks that clip them. What it
// finds changes only with Canvas::hitTargetsCount(); the masks' rectangles move with any layout
// change, which RefreshUIClips reads again.
void CollectUIHitTargets(World& _World, std::vector<UIHitTarget>& _Out, std::vector<UIClip>& _Clips,
                         std::vector<Canvas*>& _CanvasScratch);
// False when a mask has died since it was collected: then collect again.
bool RefreshUIClips(std::vector<UIClip>& _Clips);

// The overlap of two rectangles (empty when they do not meet).
Rect IntersectRects(const Rect& _A, const Rect& _B);
