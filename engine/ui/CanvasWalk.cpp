#include "engine/ui/CanvasWalk.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace
{
struct WalkState
{
    CanvasGroupState group;
    bool clipped = false;
    Rect clipRect;
    UISquash squash;
};

void Walk(const Transform& _Node, WalkState _State, const Canvas& _Canvas, std::vector<UIElement>& _Out)
{
    const GameObject& go = _Node.gameObject();
    if (!go.activeSelf())
        return;
    if (const RectTransform* rt = RectTransform::Of(go))
    {
        const std::vector<UIBehaviour*>& components = rt->uiComponents();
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
            }
            else if (c->HasRole(UIRole_Selectable))
            {
                const float s = static_cast<const Selectable*>(c)->visualScale();
                if (s != 1.0f)
                {
                    const Vector2 center = c->rectTransform().GetScreenRect().center();
                    _State.squash = UISquash{s, center - center * s}.Then(_State.squash);
                }
            }
        }
        for (UIBehaviour* c : components)
            if (c->HasRole(UIRole_Graphic) && c->IsAlive() && c->enabled())
                _Out.push_back({static_cast<Graphic*>(c), &_Canvas, _State.group, _State.clipped, _State.clipRect,
                                _State.squash});
    }
    for (const Transform* child : _Node.children())
        Walk(*child, _State, _Canvas, _Out);
}
} // namespace

Rect IntersectRects(const Rect& _A, const Rect& _B)
{
    const float x0 = std::max(_A.xMin(), _B.xMin()), y0 = std::max(_A.yMin(), _B.yMin());
    const float x1 = std::min(_A.xMax(), _B.xMax()), y1 = std::min(_A.yMax(), _B.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void CollectUIElements(World& _World, std::vector<UIElement>& _Out, std::vector<Canvas*>& _CanvasScratch)
{
    _Out.clear();
    Canvas::GetRootCanvases(_World, _CanvasScratch);
    for (const Canvas* canvas : _CanvasScratch)
        Walk(canvas->transform(), WalkState{}, *canvas, _Out);
}
