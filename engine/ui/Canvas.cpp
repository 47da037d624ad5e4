#include "engine/ui/Canvas.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Enabled canvases of every world, in the order they were enabled.
std::vector<Canvas*>& Registry()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

void Canvas::Awake()
{
    UIBehaviour::Awake();
    UISystem::Ensure(world());
    WatchHierarchy();
    FitToScreen();
}

void Canvas::WatchHierarchy()
{
    // A rectangle moved to another parent or place among its siblings changes the layout above it, what
    // the pointer may hit there and which groups lie above the objects it carries.
    Transform::onHierarchyChanged = [](const Transform& _Moved) {
        MarkLayoutForRebuild(_Moved);
        MarkHitTargetsChanged(_Moved);
        CanvasGroup::MarkChainsChanged();
    };
}

void Canvas::OnEnable()
{
    Registry().push_back(this);
    MarkLayoutForRebuild(transform());
    MarkHitTargetsChanged();
}

void Canvas::OnDisable()
{
    std::erase(Registry(), this);
    MarkLayoutForRebuild(transform());
    MarkHitTargetsChanged();
}

void Canvas::MarkHitTargetsChanged(const Transform& _Node)
{
    // The top-most enabled canvas above the node is the root canvas that walks it, if any does.
    const Canvas* root = nullptr;
    for (const Transform* t = &_Node; t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled())
            root = c;
    if (root && root->m_RenderMode != CanvasRenderMode::WorldSpace)
        MarkHitTargetsChanged();
}

void Canvas::MarkLayoutForRebuild(const Transform& _Node)
{
    bool underCanvas = false;
    for (const Transform* t = &_Node; t; t = t->parent())
        if (Canvas* canvas = t->gameObject().GetComponent<Canvas>())
        {
            canvas->m_LayoutDirty = true;
            underCanvas = true;
        }
    // Objects outside every canvas (templates being built, the scene's own) change nothing on screen.
    if (underCanvas)
        ++s_ChangeCount;
}

bool Canvas::isRootCanvas() const
{
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled())
            return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const
{
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled())
            root = c;
    return *root;
}

float Canvas::ComputeScaleFactor(Vector2 _Screen, Vector2 _Reference, ScreenMatchMode _Mode, float _Match)
{
    if (_Screen.x <= 0.0f || _Screen.y <= 0.0f || _Reference.x <= 0.0f || _Reference.y <= 0.0f)
        return 1.0f;
    const float rx = _Screen.x / _Reference.x;
    const float ry = _Screen.y / _Reference.y;
    switch (_Mode)
    {
    case ScreenMatchMode::Expand: return std::min(rx, ry);
    case ScreenMatchMode::Shrink: return std::max(rx, ry);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // In log space, so that a half match of a screen twice as wide and half as tall gives 1.
    return std::exp2(Mathf::LerpUnclamped(std::log2(rx), std::log2(ry), Mathf::Clamp01(_Match)));
}

void Canvas::UpdateCanvas()
{
    FitToScreen();
    if (!m_LayoutDirty)
        return;
    // Cleared first: what the rebuild moves marks it again, for one more pass next frame.
    m_LayoutDirty = false;
    LayoutRebuilder::Rebuild(rectTransform());
}

void Canvas::SetRenderMode(CanvasRenderMode _Mode)
{
    m_RenderMode = _Mode;
    FitToScreen();
    MarkLayoutForRebuild(transform());
    MarkHitTargetsChanged();
}

Camera* Canvas::worldCamera() const
{
    const Canvas& root = rootCanvas();
    return root.m_WorldCamera ? root.m_WorldCamera.get() : Camera::main();
}

void Canvas::FitToScreen()
{
    const bool root = isRootCanvas();
    if (root && m_RenderMode == CanvasRenderMode::WorldSpace)
    {
        // Sized and placed by its own transform, like any object of the world.
        m_ScaleFactor = m_WorldPixelsPerUnit;
    }
    else if (root)
    {
        const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        // The same screen and settings give the same scale: worked out again only when one changes.
        const Fit fit{screen, m_ReferenceResolution, m_MatchMode, m_Match};
        if (!(fit == m_Fitted))
        {
            m_FittedScale = ComputeScaleFactor(screen, m_ReferenceResolution, m_MatchMode, m_Match);
            m_Fitted = fit;
        }
        m_ScaleFactor = m_FittedScale;
        RectTransform& rt = rectTransform();
        Transform& t = transform();
        const Vector3 scale{m_ScaleFactor, m_ScaleFactor, 1.0f};
        // A new scale or place moves every rectangle on screen, though none in canvas units.
        if (!(t.localScale() == scale))
        {
            t.SetLocalScale(scale);
            MarkInterfaceChanged();
        }
        if (!(t.localRotation() == Quaternion::identity()))
        {
            t.SetLocalRotation(Quaternion::identity());
            MarkInterfaceChanged();
        }
        rt.SetPivot({0.5f, 0.5f});
        rt.SetSizeDelta(screen / m_ScaleFactor);
        const Vector3 center{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
        if (!(t.position() == center))
        {
            t.SetPosition(center);
            MarkInterfaceChanged();
        }
    }
    else
    {
        m_ScaleFactor = rootCanvas().scaleFactor();
    }
}

void Canvas::UpdateCanvases(World& _World)
{
    for (Canvas* c : Registry())
        if (&c->world() == &_World && c->isActiveAndEnabled() && c->isRootCanvas())
            c->UpdateCanvas();
}

void Canvas::ForceUpdateCanvases()
{
    if (World* w = World::Active())
        UpdateCanvases(*w);
}

void Canvas::GetRootCanvases(World& _World, std::vector<Canvas*>& _Out)
{
    _Out.clear();
    for (Canvas* c : Registry())
        if (&c->world() == &_World && c->isActiveAndEnabled() && c->isRootCanvas())
        {
            // Insertion keeps equal orders in enabling order and needs no scratch memory.
            auto at = _Out.end();
            while (at != _Out.begin() && (*(at - 1))->sortingOrder() > c->sortingOrder())
                --at;
            _Out.insert(at, c);
        }
}
