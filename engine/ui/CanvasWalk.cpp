/*
 * Flattens each active root canvas's hierarchy into a list, either of graphics to draw or of
 * targets the pointer may hit. One recursive walk serves both, so the two lists share their order;
 * which output pointers are set decides what it gathers. Group, mask and squash state builds up on
 * the way down each branch. A walk for hits also records its masks, each entry holding the index
 * of the one enclosing it. RefreshUIClips can then recompute the rectangles without another walk,
 * because outer masks stand before inner ones.
 */
#include "engine/ui/CanvasWalk.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace
{
// Passed by value: what a node changes reaches its own graphics and its descendants, but not its
// siblings.
struct WalkState
{
    CanvasGroupState group;
    bool clipped = false;
    Rect clipRect;
    int clip = -1; // the innermost mask's place in WalkOutput::clips
    UISquash squash;
};

// What a walk gathers: every graphic for drawing, or only what the pointer may hit, with its masks.
struct WalkOutput
{
    std::vector<UIElement>* elements = nullptr;
    std::vector<UIHitTarget>* targets = nullptr;
    std::vector<UIClip>* clips = nullptr;
};

void Walk(const Transform& _Node, WalkState _State, const Canvas& _Canvas, const WalkOutput& _Out)
{
    const GameObject& go = _Node.gameObject();
    if (!go.activeSelf())
        return;
    if (const RectTransform* rt = RectTransform::Of(go))
    {
        const std::vector<UIBehaviour*>& components = rt->uiComponents();
        // The state is settled before the second loop emits graphics, so a group or mask affects
        // graphics on its own object whatever the component order.
        for (const UIBehaviour* c : components)
        {
            if (!c->IsAlive() || !c->enabled())
                continue;
            if (c->HasRole(UIRole_CanvasGroup))
                _State.group = static_cast<const CanvasGroup*>(c)->Apply(_State.group);
            else if (c->HasRole(UIRole_Mask))
            {
                const Rect r = c->rectTransform().GetScreenRect();
                _State.clipRect = _State.clipped ? IntersectRects(_State.clipRect, r) : r;
                _State.clipped = true;
                if (_Out.clips)
                {
                    // The entry takes the enclosing mask's index, -1 for none, before this mask
                    // becomes the innermost.
                    _Out.clips->push_back({c, _State.clip, _State.clipRect});
                    _State.clip = static_cast<int>(_Out.clips->size()) - 1;
                }
            }
            else if (c->HasRole(UIRole_Selectable) && _Out.elements)
            {
                // Only drawing squashes: a pressed control still takes the pointer over its whole rectangle.
                const float s = static_cast<const Selectable*>(c)->visualScale();
                if (s != 1.0f)
                {
                    const Vector2 center = c->rectTransform().GetScreenRect().center();
                    // The offset keeps the centre fixed: at scale 0.9 and centre 100 it is 10, so
                    // 100 stays 100 and 150 becomes 145. The ancestors' squashes apply afterwards.
                    _State.squash = UISquash{s, center - center * s}.Then(_State.squash);
                }
            }
        }
        for (UIBehaviour* c : components)
            if (c->HasRole(UIRole_Graphic) && c->IsAlive() && c->enabled())
            {
                auto* graphic = static_cast<Graphic*>(c);
                if (_Out.elements)
                    _Out.elements->push_back(
                        {graphic, &_Canvas, _State.group, _State.clipped, _State.clipRect, _State.squash});
                else if (graphic->raycastTarget() && _State.group.blocksRaycasts)
                    _Out.targets->push_back({graphic, &_Canvas, _State.clip});
            }
    }
    // Children follow their parent's graphics in the list, so they draw over them.
    for (const Transform* child : _Node.children())
        Walk(*child, _State, _Canvas, _Out);
}
} // namespace

Rect IntersectRects(const Rect& _A, const Rect& _B)
{
    const float x0 = std::max(_A.xMin(), _B.xMin()), y0 = std::max(_A.yMin(), _B.yMin());
    const float x1 = std::min(_A.xMax(), _B.xMax()), y1 = std::min(_A.yMax(), _B.yMax());
    // Spans 0 to 10 and 20 to 30 give x0 = 20 and x1 = 10; the clamp makes the width 0 instead of
    // -10.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void CollectUIElements(World& _World, std::vector<UIElement>& _Out, std::vector<Canvas*>& _CanvasScratch)
{
    _Out.clear();
    Canvas::GetRootCanvases(_World, _CanvasScratch);
    const WalkOutput out{&_Out, nullptr, nullptr};
    for (const Canvas* canvas : _CanvasScratch)
        Walk(canvas->transform(), WalkState{}, *canvas, out);
}

void CollectUIHitTargets(World& _World, std::vector<UIHitTarget>& _Out, std::vector<UIClip>& _Clips,
                         std::vector<Canvas*>& _CanvasScratch)
{
    _Out.clear();
    _Clips.clear();
    Canvas::GetRootCanvases(_World, _CanvasScratch);
    const WalkOutput out{nullptr, &_Out, &_Clips};
    for (const Canvas* canvas : _CanvasScratch)
        if (!canvas->isWorldSpace())
            Walk(canvas->transform(), WalkState{}, *canvas, out);
}

bool RefreshUIClips(std::vector<UIClip>& _Clips)
{
    // In walk order, so that each outer mask is up to date before the masks inside it.
    for (UIClip& clip : _Clips)
    {
        // Stopping here leaves this rectangle and the later ones as they were, so the list is only
        // partly refreshed.
        if (!clip.mask->IsAlive())
            return false;
        const Rect r = clip.mask->rectTransform().GetScreenRect();
        clip.rect = clip.outer >= 0 ? IntersectRects(_Clips[static_cast<size_t>(clip.outer)].rect, r) : r;
    }
    return true;
}
