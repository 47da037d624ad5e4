/*
 * Works out a rectangle from anchors, pivot, size delta and the parent's rectangle, and keeps the
 * Transform's local x and y at the anchor point plus the anchored position. Sizes are not stored:
 * rect() derives them by walking up the parents. Edits of anchors, pivot or size go through
 * Change, which settles positions written straight to the Transforms, applies the edit and
 * rewrites the local positions below. Reconcile notices such outside writes by comparing with what
 * was last written, so it runs before the anchored position is read or replaced.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

#include <algorithm>

RectTransform* RectTransform::Of(const GameObject& _Object) { return _Object.GetComponent<RectTransform>(); }

const std::vector<UIBehaviour*>& RectTransform::uiComponents() const
{
    const GameObject& go = gameObject();
    if (m_SeenVersion != go.componentsVersion())
    {
        m_SeenVersion = go.componentsVersion();
        m_UIComponents.clear();
        m_UIRoles = 0;
        for (const auto& c : go.components())
            if (auto* ui = dynamic_cast<UIBehaviour*>(c.get()))
            {
                m_UIComponents.push_back(ui);
                m_UIRoles |= ui->uiRoles();
            }
    }
    return m_UIComponents;
}

// Looks at the direct parent only, so a parent without a RectTransform ends the chain and this
// rectangle is laid out as if it had none.
RectTransform* RectTransform::parentRect() const
{
    const Transform* parent = transform().parent();
    if (!parent)
        return nullptr;
    // Only a found rectangle is cached: one added to the parent later is still seen.
    if (m_ParentRectOf == parent && m_ParentRect)
        return m_ParentRect.get();
    RectTransform* found = Of(parent->gameObject());
    m_ParentRect = found;
    m_ParentRectOf = found ? parent : nullptr;
    return found;
}

RectTransform& RectTransform::Require(GameObject& _Object)
{
    if (RectTransform* rt = Of(_Object))
        return *rt;
    return _Object.AddComponent<RectTransform>();
}

Vector2 RectTransform::ParentSize() const
{
    const RectTransform* parent = parentRect();
    return parent ? parent->rect().size() : Vector2::zero();
}

// The point between the anchors at the pivot's fraction, in the parent's local space. In a parent
// 200 wide with a centred pivot, anchors 0 and 1 with a pivot of 0.25 give -100 + 200 * 0.25 =
// -50.
Vector2 RectTransform::AnchorReference() const
{
    const RectTransform* parent = parentRect();
    if (!parent)
        return Vector2::zero();
    const Rect pr = parent->rect();
    const Vector2 anchor{Mathf::LerpUnclamped(m_AnchorMin.x, m_AnchorMax.x, m_Pivot.x),
                         Mathf::LerpUnclamped(m_AnchorMin.y, m_AnchorMax.y, m_Pivot.y)};
    return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

Rect RectTransform::rect() const { return RectWithin(ParentSize()); }

// A negative size delta insets a stretched rectangle: anchors 0 to 1 in a parent 200 wide with a
// delta of -20 give a width of 180, and a pivot of 0.5 puts x at -90.
Rect RectTransform::RectWithin(Vector2 _ParentSize) const
{
    const Vector2 parentSize = _ParentSize;
    const Vector2 size{(m_AnchorMax.x - m_AnchorMin.x) * parentSize.x + m_SizeDelta.x,
                       (m_AnchorMax.y - m_AnchorMin.y) * parentSize.y + m_SizeDelta.y};
    return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

RectTransform::~RectTransform()
{
    ++s_SizesVersion;
    CanvasGroup::MarkChainsChanged();
}

void RectTransform::OnEnable() { Canvas::MarkLayoutForRebuild(transform()); }

void RectTransform::OnDisable() { Canvas::MarkLayoutForRebuild(transform()); }

void RectTransform::OnDestroy()
{
    ++s_SizesVersion;
    CanvasGroup::MarkChainsChanged();
}

// A local position that differs from the last one written was set elsewhere, and the anchored
// position is derived from it: with the anchor point at -50, a local x of 10 becomes an anchored x
// of 60. Before the first sync the Transform's position counts as moved, so it wins.
void RectTransform::Reconcile() const
{
    const Vector2 local = transform().localPosition().xy();
    const Transform* parent = transform().parent();
    const bool moved = !m_Synced || local.x != m_WrittenLocal.x || local.y != m_WrittenLocal.y;
    if (moved)
        m_AnchoredPosition = local - AnchorReference();
    // A new parent may hold a layout group or size this rectangle differently.
    if (m_Synced && parent != m_WrittenParent)
        Canvas::MarkLayoutForRebuild(transform());
    // Re-parented without keeping the world pose (Instantiate under a parent): the anchored position
    // stays, as a template laid out for its container expects, and the local position follows.
    if (moved || parent != m_WrittenParent)
        WriteLocal();
}

// Keeps z, and leaves the Transform alone when x and y already fit. The position and parent are
// recorded in either case, since Reconcile compares against them.
void RectTransform::WriteLocal() const
{
    Transform& t = transform();
    const Vector2 local = AnchorReference() + m_AnchoredPosition;
    const Vector3 old = t.localPosition();
    if (old.x != local.x || old.y != local.y)
        t.SetLocalPosition({local.x, local.y, old.z});
    m_WrittenLocal = local;
    m_WrittenParent = t.parent();
    m_Synced = true;
}

void RectTransform::ReconcileChildren() const
{
    for (Transform* child : transform().children())
        if (RectTransform* rt = Of(child->gameObject()))
        {
            rt->Reconcile();
            rt->ReconcileChildren();
        }
}

void RectTransform::WriteChildren() const
{
    for (Transform* child : transform().children())
        if (RectTransform* rt = Of(child->gameObject()))
        {
            rt->WriteLocal();
            rt->WriteChildren();
        }
}

// Every layout change: settle what was moved by hand first, then move the pivot and the children
// whose anchor points depend on this rectangle.
template <class Edit>
void RectTransform::Change(Edit&& _Edit)
{
    Reconcile();
    // Children must settle against the old rectangle. One anchored to the right edge of a centred
    // parent 100 wide and moved by hand to 60 has an anchored x of 10; widening the parent to 200
    // puts it at 110. Settled after the edit, it would get 60 - 100 = -40.
    ReconcileChildren();
    _Edit();
    ++s_SizesVersion;
    WriteLocal();
    WriteChildren();
    Canvas::MarkLayoutForRebuild(transform());
}

Vector2 RectTransform::anchoredPosition() const
{
    Reconcile();
    return m_AnchoredPosition;
}

void RectTransform::SetAnchorMin(Vector2 _V)
{
    if (_V == m_AnchorMin)
        return;
    Change([&] { m_AnchorMin = _V; });
}

void RectTransform::SetAnchorMax(Vector2 _V)
{
    if (_V == m_AnchorMax)
        return;
    Change([&] { m_AnchorMax = _V; });
}

void RectTransform::SetAnchors(Vector2 _Min, Vector2 _Max)
{
    if (_Min == m_AnchorMin && _Max == m_AnchorMax)
        return;
    Change([&] {
        m_AnchorMin = _Min;
        m_AnchorMax = _Max;
    });
}

void RectTransform::SetPivot(Vector2 _V)
{
    if (_V == m_Pivot)
        return;
    Change([&] { m_Pivot = _V; });
}

void RectTransform::SetSizeDelta(Vector2 _V)
{
    // Without this exit a layout pass that hands out unchanged sizes would mark yet another
    // rebuild.
    if (_V.x == m_SizeDelta.x && _V.y == m_SizeDelta.y)
        return;
    Change([&] { m_SizeDelta = _V; });
}

void RectTransform::SetAnchoredPosition(Vector2 _V)
{
    // Settling first matters for the comparison: after a hand move, setting the old anchored
    // position again must still move the Transform back.
    Reconcile();
    if (_V.x == m_AnchoredPosition.x && _V.y == m_AnchoredPosition.y)
        return;
    // Bypasses Change because the size stays and children are placed relative to this rectangle,
    // so neither they nor the sizes version need an update.
    m_AnchoredPosition = _V;
    WriteLocal();
    // A place moves no other rectangle, except that a layout group puts its children back in theirs.
    const RectTransform* parent = parentRect();
    if (parent && FirstUIComponent<LayoutGroup>(*parent, UIRole_LayoutGroup))
        Canvas::MarkLayoutForRebuild(transform());
    else
        Canvas::MarkInterfaceChanged();
}

// The anchors go first, then each offset setter keeps the other corner in place. Offsets of 10 and
// -20 leave a size delta of -30: 170 wide in a parent of 200.
void RectTransform::Stretch(Vector2 _OffsetMin, Vector2 _OffsetMax)
{
    SetAnchors(Vector2::zero(), Vector2::one());
    SetOffsetMin(_OffsetMin);
    SetOffsetMax(_OffsetMax);
}

Vector2 RectTransform::offsetMin() const
{
    return anchoredPosition() - Vector2{m_SizeDelta.x * m_Pivot.x, m_SizeDelta.y * m_Pivot.y};
}

Vector2 RectTransform::offsetMax() const
{
    return anchoredPosition() + Vector2{m_SizeDelta.x * (1.0f - m_Pivot.x), m_SizeDelta.y * (1.0f - m_Pivot.y)};
}

// Moves one corner and keeps the opposite one. From offsets -50 and 50 with a centred pivot, a new
// minimum of -30 cuts the size delta to 80 and shifts the position by 10, so offsetMax stays at 10
// + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 _V)
{
    const Vector2 offset = _V - offsetMin();
    const Vector2 size = m_SizeDelta - offset;
    const Vector2 position = anchoredPosition() + Vector2{offset.x * (1.0f - m_Pivot.x), offset.y * (1.0f - m_Pivot.y)};
    SetSizeDelta(size);
    SetAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(Vector2 _V)
{
    const Vector2 offset = _V - offsetMax();
    const Vector2 size = m_SizeDelta + offset;
    const Vector2 position = anchoredPosition() + Vector2{offset.x * m_Pivot.x, offset.y * m_Pivot.y};
    SetSizeDelta(size);
    SetAnchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis _Axis, float _Size)
{
    const float parentSize = AxisOf(ParentSize(), _Axis);
    Vector2 size = m_SizeDelta;
    // Reverses RectWithin by taking off what the anchors already span: a size of 150 with anchors
    // 0 to 1 in a parent of 200 needs a delta of -50.
    SetAxisOf(size, _Axis, _Size - parentSize * (AxisOf(m_AnchorMax, _Axis) - AxisOf(m_AnchorMin, _Axis)));
    SetSizeDelta(size);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge _Edge, float _Inset, float _Size)
{
    const RectAxis axis = (_Edge == RectEdge::Top || _Edge == RectEdge::Bottom) ? RectAxis::Vertical
                                                                                 : RectAxis::Horizontal;
    const bool fromEnd = _Edge == RectEdge::Top || _Edge == RectEdge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 anchorMin = m_AnchorMin, anchorMax = m_AnchorMax, size = m_SizeDelta;
    Vector2 position = anchoredPosition();
    SetAxisOf(anchorMin, axis, anchor);
    SetAxisOf(anchorMax, axis, anchor);
    SetAxisOf(size, axis, _Size);
    const float pivot = AxisOf(m_Pivot, axis);
    // Places the pivot, not the side. For the right edge, an inset of 10, a size of 50 and a pivot
    // of 0.5 give -10 - 25 = -35, which leaves the right side 10 inside the parent.
    SetAxisOf(position, axis, fromEnd ? -_Inset - _Size * (1.0f - pivot) : _Inset + _Size * pivot);
    SetAnchors(anchorMin, anchorMax);
    SetSizeDelta(size);
    SetAnchoredPosition(position);
}

void RectTransform::GetLocalCorners(Vector3 _Out[4]) const
{
    const Rect r = rect();
    _Out[0] = {r.xMin(), r.yMin(), 0.0f};
    _Out[1] = {r.xMin(), r.yMax(), 0.0f};
    _Out[2] = {r.xMax(), r.yMax(), 0.0f};
    _Out[3] = {r.xMax(), r.yMin(), 0.0f};
}

// Ancestors settle first, since the world matrix is built through their local positions.
void RectTransform::SyncTransform() const
{
    if (const RectTransform* parent = parentRect())
        parent->SyncTransform();
    Reconcile();
}

void RectTransform::GetWorldCorners(Vector3 _Out[4]) const
{
    SyncTransform();
    GetLocalCorners(_Out);
    const Matrix4x4 m = transform().localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        _Out[i] = m.MultiplyPoint3x4(_Out[i]);
}

// The box is axis-aligned, so a 100 by 100 rectangle turned by 45 degrees yields about 141 by 141.
Rect RectTransform::GetScreenRect() const
{
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i)
    {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

GameObject& CreateUIObject(World& _World, const std::string& _Name, Transform* _Parent)
{
    GameObject& go = _World.CreateGameObject(_Name, _Parent);
    go.SetLayer(LayerMask::NameToLayer("UI"));
    go.AddComponent<RectTransform>();
    return go;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& _Rect, Vector2 _ScreenPoint,
                                                              const Camera* /*_Camera*/, Vector2& _LocalPoint)
{
    // An overlay canvas puts world x, y on screen pixels; look along +z through the point.
    _Rect.SyncTransform();
    const Transform& t = _Rect.transform();
    const Plane plane = Plane::FromNormalPoint(t.forward(), t.position());
    const Vector3 origin{_ScreenPoint.x, _ScreenPoint.y, 0.0f};
    const Vector3 direction = Vector3::forward();
    const float denom = Vector3::Dot(plane.normal, direction);
    if (std::fabs(denom) < 1e-6f)
    {
        _LocalPoint = Vector2::zero();
        return false;
    }
    // Solves normal . point + distance = 0 along the ray: a plane facing +z at z = 5 has distance
    // -5, so enter is 5. Negative results are accepted, so rectangles at negative z are found too.
    const float enter = -(Vector3::Dot(plane.normal, origin) + plane.distance) / denom;
    _LocalPoint = t.InverseTransformPoint(origin + direction * enter).xy();
    return true;
}

// Testing in local space respects rotation and scale, unlike a test against the box from
// GetScreenRect.
bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& _Rect, Vector2 _ScreenPoint,
                                                        const Camera* _Camera)
{
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(_Rect, _ScreenPoint, _Camera, local) && _Rect.rect().Contains(local);
}
