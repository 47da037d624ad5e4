#pragma once
#include "engine/core/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

#include <vector>

// Overrides the sizes that layout groups read from an object. Negative values are unset.
class LayoutElement : public UIBehaviour
{
public:
    LayoutElement() : UIBehaviour(UIRole_LayoutElement) {}

    bool ignoreLayout = false;
    float minWidth = -1.0f, minHeight = -1.0f;
    float preferredWidth = -1.0f, preferredHeight = -1.0f;
    float flexibleWidth = -1.0f, flexibleHeight = -1.0f;
};

// Sizes an object offers to a layout group (or a size fitter), in reference units: what it needs at
// least, what it would like, and its share of any space left over. Taken from a LayoutElement where it
// sets a value, otherwise from the object's layout group, text or image.
class LayoutUtility
{
public:
    static float GetMinSize(const RectTransform& _Rect, RectAxis _Axis);
    static float GetPreferredSize(const RectTransform& _Rect, RectAxis _Axis);
    static float GetFlexibleSize(const RectTransform& _Rect, RectAxis _Axis);
};

struct RectOffset
{
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Places the active children (those not ignoring layout) of its object. The canvas runs every layout
// group, parents first, each time it updates; children get anchors at the top-left corner.
class LayoutGroup : public UIBehaviour
{
public:
    LayoutGroup() : UIBehaviour(UIRole_LayoutGroup) {}

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Totals over the children, for the parent's layout and for size fitters.
    virtual float minSize(RectAxis _Axis) = 0;
    virtual float preferredSize(RectAxis _Axis) = 0;
    virtual float flexibleSize(RectAxis _Axis) = 0;
    virtual void SetLayout() = 0;

protected:
    // The children laid out, in sibling order (refreshed on each call).
    const std::vector<RectTransform*>& Children();
    float AlignmentOnAxis(RectAxis _Axis) const;
    // Where content of that size starts so that the alignment holds in the rectangle.
    float StartOffset(RectAxis _Axis, float _RequiredWithoutPadding) const;
    static void SetChildAlongAxis(RectTransform& _Child, RectAxis _Axis, float _Position, float _Size);
    static void SetChildAlongAxis(RectTransform& _Child, RectAxis _Axis, float _Position);
    // The same for a child whose current size is known (from the group's rectangle, saving the walk up).
    static void SetChildAlongAxis(RectTransform& _Child, RectAxis _Axis, float _Position, float _Size,
                                  Vector2 _CurrentSize);

private:
    std::vector<RectTransform*> m_Children;
};

// A row or a column of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    float spacing = 0.0f;
    // Sets the children's sizes from their layout sizes, instead of keeping their own.
    bool childControlWidth = false;
    bool childControlHeight = false;
    // Gives every child a share of the space left over.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    float minSize(RectAxis _Axis) override;
    float preferredSize(RectAxis _Axis) override;
    float flexibleSize(RectAxis _Axis) override;
    void SetLayout() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool _Vertical) : m_Vertical(_Vertical) {}

private:
    struct Totals
    {
        float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
    };
    Totals CalcAlongAxis(RectAxis _Axis);
    void ChildSizes(const RectTransform& _Child, RectAxis _Axis, float& _Min, float& _Preferred, float& _Flexible) const;
    void SetChildrenAlongAxis(RectAxis _Axis);

    bool m_Vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Children in cells of one size, row by row from the top-left.
class GridLayoutGroup : public LayoutGroup
{
public:
    enum class Axis
    {
        Horizontal, // fill a row, then the next
        Vertical,   // fill a column, then the next
    };
    enum class Constraint
    {
        Flexible,
        FixedColumnCount,
        FixedRowCount,
    };

    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    float minSize(RectAxis _Axis) override;
    float preferredSize(RectAxis _Axis) override;
    float flexibleSize(RectAxis /*_Axis*/) override { return 0.0f; }
    void SetLayout() override;
};

// Resizes its own rectangle to its content: the layout group or text on the same object.
class ContentSizeFitter : public UIBehaviour
{
public:
    ContentSizeFitter() : UIBehaviour(UIRole_SizeFitter) {}

    enum class FitMode
    {
        Unconstrained,
        MinSize,
        PreferredSize,
    };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // The size it gives the rectangle along an axis it controls.
    bool Controls(RectAxis _Axis) const;
    float FittedSize(RectAxis _Axis) const;
    void SetLayout();
};

// Runs the layout components of a hierarchy, parents before children.
class LayoutRebuilder
{
public:
    static void Rebuild(RectTransform& _Root);
};
