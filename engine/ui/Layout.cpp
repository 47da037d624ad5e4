/*
 * Measures UI rectangles and then sizes and places them, from the top of a tree down. Query is the
 * common source of minimum, preferred and flexible sizes; a group answers it by measuring its own
 * children, so a parent learns the needs of nested content before that content is laid out. Visit
 * then walks the tree, applying a node's size fitter first, its layout group second and its
 * children last. Groups work one axis at a time, with positions measured from the left and top
 * edges and turned into anchored positions in SetChildAlongAxis.
 */
#include "engine/ui/Layout.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// One axis of a rectangle's wishes: what it needs, what it would like, and its weight when spare
// space is shared out.
struct Sizes
{
    float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
};


// Takes the sizes from the first source found, in the order group, text, image, and then lets a
// LayoutElement replace them one value at a time. With none of these, all three are 0.
Sizes Query(const RectTransform& _Rect, RectAxis _Axis)
{
    Sizes s;
    const GameObject& go = _Rect.gameObject();
    const bool horizontal = _Axis == RectAxis::Horizontal;
    if (LayoutGroup* group = FirstUIComponent<LayoutGroup>(go, UIRole_LayoutGroup))
        s = {group->minSize(_Axis), group->preferredSize(_Axis), group->flexibleSize(_Axis)};
    else if (const Text* text = FirstUIComponent<Text>(go, UIRole_Text))
        s.preferred = horizontal ? text->preferredWidth() : text->preferredHeight();
    else if (const Image* image = FirstUIComponent<Image>(go, UIRole_Image))
        s = {image->minSize(_Axis), image->preferredSize(_Axis), 0.0f};
    if (const LayoutElement* e = FirstUIComponent<LayoutElement>(go, UIRole_LayoutElement))
    {
        const float min = horizontal ? e->minWidth() : e->minHeight();
        const float preferred = horizontal ? e->preferredWidth() : e->preferredHeight();
        const float flexible = horizontal ? e->flexibleWidth() : e->flexibleHeight();
        // A negative value means the element leaves that size as measured, while 0 is a real
        // override.
        if (min >= 0.0f)
            s.min = min;
        if (preferred >= 0.0f)
            s.preferred = preferred;
        if (flexible >= 0.0f)
            s.flexible = flexible;
    }
    // Keeps preferred from falling below min, which the interpolation in SetChildrenAlongAxis
    // relies on: a text preferring 30 under an element minimum of 50 reports 50.
    s.preferred = std::max(s.min, s.preferred);
    return s;
}

// A child's own size along an axis, as its size fitter is about to make it.
float CurrentSize(const RectTransform& _Rect, RectAxis _Axis)
{
    // The parent's group runs before the child's fitter, so the child's rectangle may still have
    // its old size here.
    if (const ContentSizeFitter* fitter = FirstUIComponent<ContentSizeFitter>(_Rect.gameObject(), UIRole_SizeFitter);
        fitter && fitter->Controls(_Axis))
        return fitter->FittedSize(_Axis);
    return AxisOf(_Rect.rect().size(), _Axis);
}

// Rounds up, so a partly filled row counts: 7 children in 3 columns take 3 rows. A divisor of 0 or
// less gives 0.
int CeilDiv(int _A, int _B) { return _B > 0 ? (_A + _B - 1) / _B : 0; }
} // namespace

// ---- LayoutUtility ----

float LayoutUtility::GetMinSize(const RectTransform& _Rect, RectAxis _Axis) { return Query(_Rect, _Axis).min; }

float LayoutUtility::GetPreferredSize(const RectTransform& _Rect, RectAxis _Axis)
{
    return Query(_Rect, _Axis).preferred;
}

float LayoutUtility::GetFlexibleSize(const RectTransform& _Rect, RectAxis _Axis) { return Query(_Rect, _Axis).flexible; }

// ---- LayoutGroup ----

const std::vector<RectTransform*>& LayoutGroup::Children()
{
    // The same list is refilled on each call, so a reference returned earlier shows the newest
    // contents. Inactive children, those without a RectTransform and those set to ignore layout
    // take no space and are not moved.
    m_Children.clear();
    for (Transform* child : transform().children())
    {
        const GameObject& go = child->gameObject();
        if (!go.activeSelf())
            continue;
        RectTransform* rt = RectTransform::Of(go);
        if (!rt)
            continue;
        if (const LayoutElement* e = FirstUIComponent<LayoutElement>(go, UIRole_LayoutElement); e && e->ignoreLayout())
            continue;
        m_Children.push_back(rt);
    }
    return m_Children;
}

float LayoutGroup::AlignmentOnAxis(RectAxis _Axis) const
{
    // The alignment is read as an index into a 3 by 3 grid, row by row from the top left: 5 gives
    // column 2 and row 1, so 1.0 horizontally and 0.5 vertically.
    const int a = static_cast<int>(m_ChildAlignment);
    return static_cast<float>(_Axis == RectAxis::Horizontal ? a % 3 : a / 3) * 0.5f;
}

// Where content begins, from the left or top edge. With a width of 200, padding of 10 on both
// sides, content of 100 and centre alignment, it is 10 + (200 - 120) * 0.5 = 50. Content too large
// for the space gives a negative remainder, so centred content spills over both sides.
float LayoutGroup::StartOffset(RectAxis _Axis, float _RequiredWithoutPadding) const
{
    const bool horizontal = _Axis == RectAxis::Horizontal;
    const float required = _RequiredWithoutPadding + (horizontal ? m_Padding.horizontal() : m_Padding.vertical());
    const float available = AxisOf(rectTransform().rect().size(), _Axis);
    return (horizontal ? m_Padding.left : m_Padding.top) + (available - required) * AlignmentOnAxis(_Axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& _Child, RectAxis _Axis, float _Position, float _Size)
{
    SetChildAlongAxis(_Child, _Axis, _Position, _Size, _Child.rect().size());
}

// Places the child's near edge at _Position from the parent's left or top and gives it _Size on
// that axis. _CurrentSize must be the size before the anchors change, because the other axis is
// written back from it.
void LayoutGroup::SetChildAlongAxis(RectTransform& _Child, RectAxis _Axis, float _Position, float _Size,
                                    Vector2 _CurrentSize)
{
    // Anchor at the top-left corner, keeping the size the child had on the other axis.
    const Vector2 before = _CurrentSize;
    _Child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    Vector2 size = before;
    SetAxisOf(size, _Axis, _Size);
    // With both anchors on one point, the size delta is the size itself.
    _Child.SetSizeDelta(size);
    Vector2 position = _Child.anchoredPosition();
    const float pivot = AxisOf(_Child.pivot(), _Axis);
    // Moves from the near edge to the pivot. Vertical positions count downwards while anchored y
    // grows upwards, hence the negation: position 20, size 40 and pivot 0.25 give x = 30 but y =
    // -50.
    SetAxisOf(position, _Axis,
              _Axis == RectAxis::Horizontal ? _Position + _Size * pivot : -_Position - _Size * (1.0f - pivot));
    _Child.SetAnchoredPosition(position);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& _Child, RectAxis _Axis, float _Position)
{
    // Moves the child without resizing it, by passing its present size back in.
    SetChildAlongAxis(_Child, _Axis, _Position, AxisOf(_Child.rect().size(), _Axis));
}

// ---- Horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& _Child, RectAxis _Axis, float& _Min,
                                                 float& _Preferred, float& _Flexible) const
{
    const bool horizontal = _Axis == RectAxis::Horizontal;
    const bool control = horizontal ? m_ChildControlWidth : m_ChildControlHeight;
    const bool expand = horizontal ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    if (control)
    {
        const Sizes s = Query(_Child, _Axis);
        _Min = s.min;
        _Preferred = s.preferred;
        _Flexible = s.flexible;
    }
    else
    {
        // Equal minimum and preferred sizes keep an uncontrolled child from being squeezed or
        // stretched in the sums.
        _Min = _Preferred = CurrentSize(_Child, _Axis);
        _Flexible = 0.0f;
    }
    // Applies to uncontrolled children too: their slot grows, and they are aligned inside it at
    // their own size.
    if (expand)
        _Flexible = std::max(_Flexible, 1.0f);
}

// Adds the children up along the group's direction and takes the largest across it. With 20 of
// padding, spacing 10 and preferred sizes 100 and 50, the group prefers 180 along its direction
// and 120 across it.
HorizontalOrVerticalLayoutGroup::Totals HorizontalOrVerticalLayoutGroup::CalcAlongAxis(RectAxis _Axis)
{
    const bool horizontal = _Axis == RectAxis::Horizontal;
    const float pad = horizontal ? m_Padding.horizontal() : m_Padding.vertical();
    // True when the axis runs across the group's direction: horizontal for a vertical group,
    // vertical for a horizontal one.
    const bool alongOther = m_Vertical == horizontal;
    Totals t{pad, pad, 0.0f};
    const auto& children = Children();
    for (const RectTransform* child : children)
    {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, _Axis, min, preferred, flexible);
        if (alongOther)
        {
            t.min = std::max(min + pad, t.min);
            t.preferred = std::max(preferred + pad, t.preferred);
            t.flexible = std::max(flexible, t.flexible);
        }
        else
        {
            t.min += min + m_Spacing;
            t.preferred += preferred + m_Spacing;
            t.flexible += flexible;
        }
    }
    // The loop added a spacing after the last child as well. An empty group added none, so it must
    // keep its bare padding.
    if (!alongOther && !children.empty())
    {
        t.min -= m_Spacing;
        t.preferred -= m_Spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

float HorizontalOrVerticalLayoutGroup::minSize(RectAxis _Axis) { return CalcAlongAxis(_Axis).min; }
float HorizontalOrVerticalLayoutGroup::preferredSize(RectAxis _Axis) { return CalcAlongAxis(_Axis).preferred; }
float HorizontalOrVerticalLayoutGroup::flexibleSize(RectAxis _Axis) { return CalcAlongAxis(_Axis).flexible; }

// Across the group's direction each child is fitted by itself; along it the children share the
// space and follow one another.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(RectAxis _Axis)
{
    const bool horizontal = _Axis == RectAxis::Horizontal;
    const float size = AxisOf(rectTransform().rect().size(), _Axis);
    const bool control = horizontal ? m_ChildControlWidth : m_ChildControlHeight;
    const float alignment = AlignmentOnAxis(_Axis);
    const bool alongOther = m_Vertical == horizontal;
    const Totals totals = CalcAlongAxis(_Axis);
    const std::vector<RectTransform*>& children = Children();
    if (alongOther)
    {
        const float inner = size - (horizontal ? m_Padding.horizontal() : m_Padding.vertical());
        for (RectTransform* child : children)
        {
            float min = 0, preferred = 0, flexible = 0;
            ChildSizes(*child, _Axis, min, preferred, flexible);
            // A flexible child fills the inner space and others stop at their preferred size;
            // neither goes below its minimum. With 180 inside, a minimum of 50 and a preferred
            // size of 100, the result is 180 or 100.
            const float required = Mathf::Clamp(inner, min, flexible > 0.0f ? size : preferred);
            const float start = StartOffset(_Axis, required);
            // A child whose size is not controlled is only shifted within its slot: 100 wide in a
            // slot of 180, centred, it moves 40 further.
            if (control)
                SetChildAlongAxis(*child, _Axis, start, required);
            else
                SetChildAlongAxis(*child, _Axis, start + (required - AxisOf(child->rect().size(), _Axis)) * alignment);
        }
        return;
    }
    float position = horizontal ? m_Padding.left : m_Padding.top;
    float flexibleShare = 0.0f;
    const float surplus = size - totals.preferred;
    if (surplus > 0.0f)
    {
        // With nobody to take the surplus, the children are aligned as one block. StartOffset adds
        // the padding itself, so it is taken out of the total first.
        if (totals.flexible == 0.0f)
            position = StartOffset(_Axis, totals.preferred - (horizontal ? m_Padding.horizontal() : m_Padding.vertical()));
        else
            flexibleShare = surplus / totals.flexible;
    }
    // Between their minimum and preferred sizes when the space falls short.
    const float minToPreferred =
        totals.min != totals.preferred ? Mathf::Clamp01((size - totals.min) / (totals.preferred - totals.min)) : 0.0f;
    // Too little space shrinks all children by the same fraction: a size of 150 between totals of
    // 100 and 200 puts each halfway between its own minimum and preferred size. Below the total
    // minimum they stay at their minimum and overflow.
    for (RectTransform* child : children)
    {
        float min = 0, preferred = 0, flexible = 0;
        ChildSizes(*child, _Axis, min, preferred, flexible);
        // The flexible part is nonzero only with a surplus, when the fraction is 1 or the two
        // sizes are equal. A surplus of 120 over weights 1 and 2 adds 40 and 80.
        const float childSize = Mathf::LerpUnclamped(min, preferred, minToPreferred) + flexible * flexibleShare;
        if (control)
            SetChildAlongAxis(*child, _Axis, position, childSize);
        else
            SetChildAlongAxis(*child, _Axis, position + (childSize - AxisOf(child->rect().size(), _Axis)) * alignment);
        // Steps by the slot, not by the child's own size, so uncontrolled children still spread
        // out.
        position += childSize + m_Spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout()
{
    // Widths must be final before the vertical pass measures again: the height of a nested
    // unconstrained grid, for one, is worked out from its current width.
    SetChildrenAlongAxis(RectAxis::Horizontal);
    SetChildrenAlongAxis(RectAxis::Vertical);
}

// ---- Grid ----

float GridLayoutGroup::minSize(RectAxis _Axis)
{
    const int n = static_cast<int>(Children().size());
    if (_Axis == RectAxis::Horizontal)
    {
        int columns = 1;
        if (m_Constraint == Constraint::FixedColumnCount)
            columns = m_ConstraintCount;
        else if (m_Constraint == Constraint::FixedRowCount)
            columns = CeilDiv(n, m_ConstraintCount);
        // The last column has no spacing after it; with no columns the sum would be minus one
        // spacing, which the max turns into 0.
        return m_Padding.horizontal() + std::max(0.0f, (m_CellSize.x + m_Spacing.x) * static_cast<float>(columns) - m_Spacing.x);
    }
    return preferredSize(_Axis);
}

float GridLayoutGroup::preferredSize(RectAxis _Axis)
{
    const int n = static_cast<int>(Children().size());
    if (_Axis == RectAxis::Horizontal)
    {
        // Without a constraint it asks for a roughly square grid: 10 children prefer 4 columns.
        int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        if (m_Constraint == Constraint::FixedColumnCount)
            columns = m_ConstraintCount;
        else if (m_Constraint == Constraint::FixedRowCount)
            columns = CeilDiv(n, m_ConstraintCount);
        return m_Padding.horizontal() + std::max(0.0f, (m_CellSize.x + m_Spacing.x) * static_cast<float>(columns) - m_Spacing.x);
    }
    int rows = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        rows = CeilDiv(n, m_ConstraintCount);
    else if (m_Constraint == Constraint::FixedRowCount)
        rows = m_ConstraintCount;
    else
    {
        // The row count follows from the columns that fit the present width, so the width has to
        // be settled before this height is asked for.
        const float width = rectTransform().rect().width;
        // Adding one spacing makes up for the last column having none: three cells of 100 with
        // spacing 10 fill 320, and 330 / 110 = 3. The 0.001 keeps a rounding error from dropping
        // that to 2.
        const int columns = std::max(1, static_cast<int>(std::floor((width - m_Padding.horizontal() + m_Spacing.x + 0.001f) /
                                                                    (m_CellSize.x + m_Spacing.x))));
        rows = CeilDiv(n, columns);
    }
    return m_Padding.vertical() + std::max(0.0f, (m_CellSize.y + m_Spacing.y) * static_cast<float>(rows) - m_Spacing.y);
}

void GridLayoutGroup::SetLayout()
{
    const std::vector<RectTransform*>& children = Children();
    const int n = static_cast<int>(children.size());
    // Also keeps the clamps below valid: with n = 0 their upper bound would be 0, under the lower
    // bound of 1, which std::clamp does not allow.
    if (n == 0)
        return;
    const Rect r = rectTransform().rect();
    auto fit = [](float _Space, float _Cell, float _Spacing) {
        return _Cell + _Spacing <= 0.0f ? INT_MAX
                                        : std::max(1, static_cast<int>(std::floor((_Space + _Spacing + 0.001f) / (_Cell + _Spacing))));
    };
    int columns = 1, rows = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        columns = std::max(1, m_ConstraintCount);
        rows = CeilDiv(n, columns);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        rows = std::max(1, m_ConstraintCount);
        columns = CeilDiv(n, rows);
    }
    else
    {
        columns = fit(r.width - m_Padding.horizontal(), m_CellSize.x, m_Spacing.x);
        rows = fit(r.height - m_Padding.vertical(), m_CellSize.y, m_Spacing.y);
    }
    // perMainAxis is how many cells are placed before wrapping. The actual counts drop unused
    // cells, so alignment sees the occupied block: 3 children with room for 5 columns count as 3
    // columns and 1 row.
    int perMainAxis = 0, actualColumns = 0, actualRows = 0;
    if (m_StartAxis == Axis::Horizontal)
    {
        perMainAxis = columns;
        actualColumns = std::clamp(columns, 1, n);
        actualRows = std::clamp(rows, 1, CeilDiv(n, perMainAxis));
    }
    else
    {
        perMainAxis = rows;
        actualRows = std::clamp(rows, 1, n);
        actualColumns = std::clamp(columns, 1, CeilDiv(n, perMainAxis));
    }
    const Vector2 required{static_cast<float>(actualColumns) * m_CellSize.x + static_cast<float>(actualColumns - 1) * m_Spacing.x,
                           static_cast<float>(actualRows) * m_CellSize.y + static_cast<float>(actualRows - 1) * m_Spacing.y};
    const Vector2 start{StartOffset(RectAxis::Horizontal, required.x), StartOffset(RectAxis::Vertical, required.y)};
    // A child's size within this rectangle, whose size r placing the children leaves alone.
    const RectTransform* self = &rectTransform();
    auto sizeNow = [&](const RectTransform& _Child) {
        return _Child.parentRect() == self ? _Child.RectWithin(r.size()).size() : _Child.rect().size();
    };
    for (int i = 0; i < n; ++i)
    {
        // With 4 cells per line, child 6 lands in column 2, row 1 when rows fill first, and in
        // column 1, row 2 when columns do.
        const int column = m_StartAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        const int row = m_StartAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        RectTransform& child = *children[static_cast<size_t>(i)];
        SetChildAlongAxis(child, RectAxis::Horizontal, start.x + (m_CellSize.x + m_Spacing.x) * static_cast<float>(column),
                          m_CellSize.x, sizeNow(child));
        // The size is read again because this call writes both axes: the earlier value would undo
        // the width just set.
        SetChildAlongAxis(child, RectAxis::Vertical, start.y + (m_CellSize.y + m_Spacing.y) * static_cast<float>(row),
                          m_CellSize.y, sizeNow(child));
    }
}

// ---- ContentSizeFitter ----

bool ContentSizeFitter::Controls(RectAxis _Axis) const
{
    return (_Axis == RectAxis::Horizontal ? m_HorizontalFit : m_VerticalFit) != FitMode::Unconstrained;
}

float ContentSizeFitter::FittedSize(RectAxis _Axis) const
{
    // Any mode but MinSize yields the preferred size, Unconstrained included, so callers ask
    // Controls() first.
    const FitMode mode = _Axis == RectAxis::Horizontal ? m_HorizontalFit : m_VerticalFit;
    return mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rectTransform(), _Axis)
                                    : LayoutUtility::GetPreferredSize(rectTransform(), _Axis);
}

void ContentSizeFitter::SetLayout()
{
    // Width first: a wrapping text's preferred height depends on it.
    for (RectAxis axis : {RectAxis::Horizontal, RectAxis::Vertical})
        if (Controls(axis))
            rectTransform().SetSizeWithCurrentAnchors(axis, FittedSize(axis));
}

// ---- LayoutRebuilder ----

namespace
{
// Parents before children, so below the top only the node itself needs settling: the layout moves
// rectangles through their own setters, which leave them settled.
void Visit(const Transform& _Node, bool _Top)
{
    const GameObject& go = _Node.gameObject();
    // Skips the whole subtree, not just this node.
    if (!go.activeSelf())
        return;
    if (const RectTransform* rt = RectTransform::Of(go))
    {
        if (_Top)
            rt->SyncTransform();
        else
            rt->SyncTransformBelowSynced();
        // Most rectangles carry neither.
        const uint32_t roles = rt->uiRoles();
        // The fitter goes before the group on the same object, so the group arranges its children
        // inside the fitted rectangle.
        if (roles & UIRole_SizeFitter)
            if (ContentSizeFitter* fitter = FirstUIComponent<ContentSizeFitter>(*rt, UIRole_SizeFitter))
                fitter->SetLayout();
        if (roles & UIRole_LayoutGroup)
            if (LayoutGroup* group = FirstUIComponent<LayoutGroup>(*rt, UIRole_LayoutGroup))
                group->SetLayout();
    }
    // Children come after the group has placed them, so a nested group divides its new size. Nodes
    // without a RectTransform are still walked through.
    for (const Transform* child : _Node.children())
        Visit(*child, false);
}
} // namespace

void LayoutRebuilder::Rebuild(RectTransform& _Root) { Visit(_Root.transform(), true); }
