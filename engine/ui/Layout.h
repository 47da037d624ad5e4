#pragma once
#include "engine/core/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

#include <vector>

// Overrides the sizes that layout groups read from an object. Negative values are unset.
// Every setter marks the canvas above for a layout rebuild.
class LayoutElement : public UIBehaviour
{
public:
    LayoutElement() : UIBehaviour(UIRole_LayoutElement) {}

    bool ignoreLayout() const { return m_IgnoreLayout; }
    void SetIgnoreLayout(bool _Ignore) { SetLayoutInput(m_IgnoreLayout, _Ignore); }
    float minWidth() const { return m_MinWidth; }
    void SetMinWidth(float _Size) { SetLayoutInput(m_MinWidth, _Size); }
    float minHeight() const { return m_MinHeight; }
    void SetMinHeight(float _Size) { SetLayoutInput(m_MinHeight, _Size); }
    float preferredWidth() const { return m_PreferredWidth; }
    void SetPreferredWidth(float _Size) { SetLayoutInput(m_PreferredWidth, _Size); }
    float preferredHeight() const { return m_PreferredHeight; }
    void SetPreferredHeight(float _Size) { SetLayoutInput(m_PreferredHeight, _Size); }
    float flexibleWidth() const { return m_FlexibleWidth; }
    void SetFlexibleWidth(float _Size) { SetLayoutInput(m_FlexibleWidth, _Size); }
    float flexibleHeight() const { return m_FlexibleHeight; }
    void SetFlexibleHeight(float _Size) { SetLayoutInput(m_FlexibleHeight, _Size); }

private:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1.0f, m_MinHeight = -1.0f;
    float m_PreferredWidth = -1.0f, m_PreferredHeight = -1.0f;
    float m_FlexibleWidth = -1.0f, m_FlexibleHeight = -1.0f;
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

    // Every setter here and in the groups below marks the canvas above for a layout rebuild.
    const RectOffset& padding() const { return m_Padding; }
    void SetPadding(const RectOffset& _Padding) { SetLayoutInput(m_Padding, _Padding); }
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor _Alignment) { SetLayoutInput(m_ChildAlignment, _Alignment); }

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

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;

private:
    std::vector<RectTransform*> m_Children;
};

// A row or a column of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    float spacing() const { return m_Spacing; }
    void SetSpacing(float _Spacing) { SetLayoutInput(m_Spacing, _Spacing); }
    // Sets the children's sizes from their layout sizes, instead of keeping their own.
    bool childControlWidth() const { return m_ChildControlWidth; }
    void SetChildControlWidth(bool _On) { SetLayoutInput(m_ChildControlWidth, _On); }
    bool childControlHeight() const { return m_ChildControlHeight; }
    void SetChildControlHeight(bool _On) { SetLayoutInput(m_ChildControlHeight, _On); }
    // Gives every child a share of the space left over.
    bool childForceExpandWidth() const { return m_ChildForceExpandWidth; }
    void SetChildForceExpandWidth(bool _On) { SetLayoutInput(m_ChildForceExpandWidth, _On); }
    bool childForceExpandHeight() const { return m_ChildForceExpandHeight; }
    void SetChildForceExpandHeight(bool _On) { SetLayoutInput(m_ChildForceExpandHeight, _On); }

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
    float m_Spacing = 0.0f;
    bool m_ChildControlWidth = false;
    bool m_ChildControlHeight = false;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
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

    Vector2 cellSize() const { return m_CellSize; }
    void SetCellSize(Vector2 _Size) { SetLayoutInput(m_CellSize, _Size); }
    Vector2 spacing() const { return m_Spacing; }
    void SetSpacing(Vector2 _Spacing) { SetLayoutInput(m_Spacing, _Spacing); }
    Axis startAxis() const { return m_StartAxis; }
    void SetStartAxis(Axis _Axis) { SetLayoutInput(m_StartAxis, _Axis); }
    Constraint constraint() const { return m_Constraint; }
    void SetConstraint(Constraint _Constraint) { SetLayoutInput(m_Constraint, _Constraint); }
    int constraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int _Count) { SetLayoutInput(m_ConstraintCount, _Count); }

    float minSize(RectAxis _Axis) override;
    float preferredSize(RectAxis _Axis) override;
    float flexibleSize(RectAxis /*_Axis*/) override { return 0.0f; }
    void SetLayout() override;

private:
    Vector2 m_CellSize{100.0f, 100.0f};
    Vector2 m_Spacing;
    Axis m_StartAxis = Axis::Horizontal;
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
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
    // Each setter marks the canvas above for a layout rebuild.
    FitMode horizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode _Mode) { SetLayoutInput(m_HorizontalFit, _Mode); }
    FitMode verticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode _Mode) { SetLayoutInput(m_VerticalFit, _Mode); }

    // The size it gives the rectangle along an axis it controls.
    bool Controls(RectAxis _Axis) const;
    float FittedSize(RectAxis _Axis) const;
    void SetLayout();

private:
    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
};

// Runs the layout components of a hierarchy, parents before children.
class LayoutRebuilder
{
public:
    static void Rebuild(RectTransform& _Root);
};
