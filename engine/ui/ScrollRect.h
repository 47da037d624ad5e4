#pragma once
#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

enum class MovementType
{
    Unrestricted,
    // The content can be pulled past its ends and springs back.
    Elastic,
    // The content stops at its ends.
    Clamped,
};

// A scroll area: its content (a child of the viewport) follows drags, with optional inertia. The
// viewport (the object's own rectangle when none is set) clips the content through a RectMask2D that
// SetViewport (or Start, without a viewport) adds. The normalised position runs from 0 (content at its
// left or bottom end) to 1.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler
{
public:
    RectTransform* content() const { return m_Content.get(); }
    void SetContent(RectTransform* _Content) { m_Content = _Content; }
    RectTransform& viewport() const;
    void SetViewport(RectTransform* _Viewport);
    bool horizontal() const { return m_Horizontal; }
    void SetHorizontal(bool _On) { m_Horizontal = _On; }
    bool vertical() const { return m_Vertical; }
    void SetVertical(bool _On) { m_Vertical = _On; }
    MovementType movementType() const { return m_MovementType; }
    void SetMovementType(MovementType _Type) { m_MovementType = _Type; }
    float elasticity() const { return m_Elasticity; }
    void SetElasticity(float _Seconds) { m_Elasticity = _Seconds; }
    bool inertia() const { return m_Inertia; }
    void SetInertia(bool _On) { m_Inertia = _On; }
    // Fraction of the speed kept after one second of coasting.
    float decelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float _Rate) { m_DecelerationRate = Mathf::Clamp01(_Rate); }

    Vector2 normalizedPosition() const;
    // Setting the position from code stops any coasting along that axis.
    void SetNormalizedPosition(Vector2 _Position);
    float horizontalNormalizedPosition() const { return NormalizedAlong(0); }
    void SetHorizontalNormalizedPosition(float _Value) { SetNormalizedAlong(0, _Value); }
    float verticalNormalizedPosition() const { return NormalizedAlong(1); }
    void SetVerticalNormalizedPosition(float _Value) { SetNormalizedAlong(1, _Value); }
    Vector2 velocity() const { return m_Velocity; }
    void StopMovement() { m_Velocity = Vector2::zero(); }
    bool isDragging() const { return m_Dragging; }

    // The normalised position, whenever the content moved.
    Event<Vector2> onValueChanged;
    // The pointer's screen position at each step of a drag.
    Event<Vector2> onBeginDrag;
    Event<Vector2> onDrag;
    Event<Vector2> onEndDrag;

    void OnInitializePotentialDrag(const PointerEventData& _Event) override;
    void OnBeginDrag(const PointerEventData& _Event) override;
    void OnDrag(const PointerEventData& _Event) override;
    void OnEndDrag(const PointerEventData& _Event) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct Bounds2
    {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    // The content's and the viewport's rectangles in viewport space; a content smaller than the
    // viewport counts as filling it, around its pivot.
    void UpdateBounds(Bounds2& _View, Bounds2& _Content) const;
    Vector2 CalculateOffset(Vector2 _Delta) const;
    void SetContentPosition(Vector2 _Position);
    float NormalizedAlong(int _Axis) const;
    void SetNormalizedAlong(int _Axis, float _Value);
    static float RubberDelta(float _OverStretching, float _ViewSize);

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = false;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;

    Vector2 m_Velocity;
    bool m_Dragging = false;
    Vector2 m_PointerStartLocal;
    Vector2 m_ContentStartPosition;
    Vector2 m_PreviousPosition;
    bool m_HasPrevious = false;

    // The last bounds worked out, and what they were worked out from: the shop and the drag ask for them
    // several times a frame.
    struct BoundsFrom
    {
        const RectTransform* view = nullptr;
        const RectTransform* content = nullptr;
        uint64_t sizes = 0, viewPose = 0, contentPose = 0;
        bool operator==(const BoundsFrom&) const = default;
    };
    mutable BoundsFrom m_BoundsFrom;
    mutable Bounds2 m_LastView, m_LastContent;
};
