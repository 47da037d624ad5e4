#pragma once
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class GameObject;
class Transform;
class UIBehaviour;
class World;

enum class RectAxis
{
    Horizontal,
    Vertical,
};

enum class RectEdge
{
    Left,
    Right,
    Top,
    Bottom,
};

inline float AxisOf(Vector2 _V, RectAxis _Axis) { return _Axis == RectAxis::Horizontal ? _V.x : _V.y; }
inline void SetAxisOf(Vector2& _V, RectAxis _Axis, float _Value)
{
    (_Axis == RectAxis::Horizontal ? _V.x : _V.y) = _Value;
}

// The rectangle of an interface object, beside its Transform. Anchors are fractions of the parent's
// rectangle, the pivot a fraction of this one; anchoredPosition places the pivot relative to the
// anchor point. The Transform keeps the resulting local position (x, y), so scale, rotation, sibling
// order and world position come from it as for any object. Writing the Transform's local position
// directly is allowed: the anchored position follows it. A re-parenting that keeps the local position
// (Instantiate under a parent) keeps the anchored layout; one that keeps the world pose keeps the
// place on screen.
class RectTransform : public Component
{
public:
    // Room for the interface components a piece of interface carries (a graphic, a layout, a control):
    // the first look at them, which may come in play (a screen shown for the first time), allocates nothing.
    RectTransform()
    {
        m_UIComponents.reserve(c_ReservedUIComponents);
        ++s_SizesVersion;
    }

    Vector2 anchorMin() const { return m_AnchorMin; }
    Vector2 anchorMax() const { return m_AnchorMax; }
    Vector2 pivot() const { return m_Pivot; }
    Vector2 sizeDelta() const { return m_SizeDelta; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 _V);
    void SetAnchorMax(Vector2 _V);
    void SetAnchors(Vector2 _Min, Vector2 _Max);
    void SetPivot(Vector2 _V);
    void SetSizeDelta(Vector2 _V);
    void SetAnchoredPosition(Vector2 _V);
    // Stretches over the whole parent with the given insets (left, bottom) and (right, top).
    void Stretch(Vector2 _OffsetMin = Vector2::zero(), Vector2 _OffsetMax = Vector2::zero());

    // Corner offsets from the anchor corners, as in the editor's stretch fields.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 _V);
    void SetOffsetMax(Vector2 _V);

    void SetSizeWithCurrentAnchors(RectAxis _Axis, float _Size);
    // Anchors the rectangle to one edge of the parent, _Inset from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(RectEdge _Edge, float _Inset, float _Size);

    // In local space: the pivot is the origin.
    Rect rect() const;
    // rect() for a parent rectangle of that size (the parent's rect().size(), when the caller has it).
    Rect RectWithin(Vector2 _ParentSize) const;
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 _Out[4]) const;
    void GetWorldCorners(Vector3 _Out[4]) const;
    // Screen pixels of the bounding box of the world corners (an overlay canvas maps world to screen).
    Rect GetScreenRect() const;

    RectTransform* parentRect() const;
    // Brings the Transform's local position (and its ancestors') up to date after a re-parenting
    // that kept the local position. Reads of corners do it themselves; the canvas does it each frame.
    void SyncTransform() const;
    // SyncTransform for a walk from the top down, which has brought every ancestor up to date already.
    void SyncTransformBelowSynced() const { Reconcile(); }
    // The RectTransform of an object, added when it has none.
    static RectTransform& Require(GameObject& _Object);
    // The RectTransform of an object, or null.
    static RectTransform* Of(const GameObject& _Object);
    // The object's toolkit components, in component order (kept until its component list changes).
    const std::vector<UIBehaviour*>& uiComponents() const;
    // Every role of those components (UIRole bits), live or not: a quick no for the walks.
    uint32_t uiRoles() const
    {
        uiComponents();
        return m_UIRoles;
    }

    ~RectTransform() override;

    // Grows whenever a rectangle's anchors, pivot or size change, or a rectangle comes or goes: the
    // sizes of every rectangle (rect()) stay as they were while it does not.
    static uint64_t sizesVersion() { return s_SizesVersion; }

protected:
    // Showing or hiding a rectangle changes the layout of its parent's group and what the pointer hits.
    void OnEnable() override;
    void OnDisable() override;
    // The canvas groups on the object are found through its rectangle.
    void OnDestroy() override;

private:
    struct Layout
    {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta;
    };
    Vector2 AnchorReference() const;
    Vector2 ParentSize() const;
    // Takes over a local position written to the Transform behind our back.
    void Reconcile() const;
    void WriteLocal() const;
    void ReconcileChildren() const;
    void WriteChildren() const;
    template <class Edit>
    void Change(Edit&& _Edit);

    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_SizeDelta{100.0f, 100.0f};
    mutable Vector2 m_AnchoredPosition;
    mutable Vector2 m_WrittenLocal;
    mutable const Transform* m_WrittenParent = nullptr;
    mutable bool m_Synced = false;
    mutable Ref<RectTransform> m_ParentRect;
    mutable const Transform* m_ParentRectOf = nullptr;
    mutable uint64_t m_SeenVersion = 0; // the object's component list the list below was made from
    static constexpr size_t c_ReservedUIComponents = 4;
    mutable std::vector<UIBehaviour*> m_UIComponents;
    mutable uint32_t m_UIRoles = 0;
    static inline uint64_t s_SizesVersion = 1;
};

// An object ready for a canvas: a RectTransform and the "UI" layer.
GameObject& CreateUIObject(World& _World, const std::string& _Name, Transform* _Parent = nullptr);

class RectTransformUtility
{
public:
    // The point of the rectangle's plane under a screen point, in the rectangle's local space.
    // Canvases are screen-space overlays, so the camera is not used; false when the plane is edge-on.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& _Rect, Vector2 _ScreenPoint,
                                                   const Camera* _Camera, Vector2& _LocalPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& _Rect, Vector2 _ScreenPoint,
                                             const Camera* _Camera = nullptr);
};
