/*
 * Moves a content rectangle behind a viewport by dragging, inertia and a pull back to the ends.
 * UpdateBounds measures both in the viewport's local space, and CalculateOffset turns that into
 * the correction which dragging and LateUpdate apply. A drag needs a successful OnBeginDrag; until
 * then OnDrag and OnEndDrag do nothing. While dragging, LateUpdate measures the velocity it later
 * uses to glide, and it reports position changes whatever caused them.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Time.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <cmath>

namespace
{
// Returns a reference so that an axis can be assigned; temporaries such as a size() result bind to
// the const overload.
float& Along(Vector2& _V, int _Axis) { return _Axis == 0 ? _V.x : _V.y; }
float Along(const Vector2& _V, int _Axis) { return _Axis == 0 ? _V.x : _V.y; }

void EnsureMask(RectTransform& _Rect)
{
    if (!_Rect.gameObject().GetComponent<RectMask2D>())
        _Rect.gameObject().AddComponent<RectMask2D>();
}

// Critically damped spring towards the target (the elastic pull-back).
float SmoothDamp(float _Current, float _Target, float& _Velocity, float _SmoothTime, float _DeltaTime)
{
    const float smooth = std::max(0.0001f, _SmoothTime);
    const float omega = 2.0f / smooth;
    const float x = omega * _DeltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = _Current - _Target;
    const float temp = (_Velocity + omega * change) * _DeltaTime;
    _Velocity = (_Velocity - omega * temp) * exp;
    float result = _Target + (change + temp) * exp;
    // A step that would pass the target ends on it with no speed, so the spring does not swing to
    // the other side.
    if ((_Target - _Current > 0.0f) == (result > _Target))
    {
        result = _Target;
        _Velocity = 0.0f;
    }
    return result;
}
} // namespace

void ScrollRect::Start()
{
    // Without a viewport of its own the area clips to itself.
    if (!m_Viewport)
        EnsureMask(rectTransform());
}

RectTransform& ScrollRect::viewport() const
{
    if (RectTransform* v = m_Viewport.get())
        return *v;
    return rectTransform();
}

void ScrollRect::SetViewport(RectTransform* _Viewport)
{
    m_Viewport = _Viewport;
    if (_Viewport)
        EnsureMask(*_Viewport);
}

void ScrollRect::UpdateBounds(Bounds2& _View, Bounds2& _Content) const
{
    const RectTransform& view = viewport();
    const RectTransform* content = m_Content.get();
    // Unchanged sizes and poses give the same bounds; the content's corners brought its rectangles up to
    // date when they were last read, so reading them again would change nothing either.
    if (content && m_BoundsFrom == BoundsFrom{&view, content, RectTransform::sizesVersion(),
                                              view.transform().changeCount(), content->transform().changeCount()})
    {
        _View = m_LastView;
        _Content = m_LastContent;
        return;
    }
    const Rect vr = view.rect();
    _View = {{vr.xMin(), vr.yMin()}, {vr.xMax(), vr.yMax()}};
    if (!content)
    {
        _Content = _View;
        return;
    }
    Vector3 corners[4];
    // This can write Transforms through SyncTransform, so the key of the cached bounds is taken
    // after it, not before.
    content->GetWorldCorners(corners);
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{-Mathf::Infinity, -Mathf::Infinity};
    for (const Vector3& c : corners)
    {
        const Vector2 p = view.transform().InverseTransformPoint(c).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    _Content = {lo, hi};
    const Vector2 pivot = content->pivot();
    for (int axis = 0; axis < 2; ++axis)
    {
        // Content smaller than the view is padded to the view's size, keeping the side its pivot
        // is on. In a view of 100, content from 20 to 60 with a pivot of 1 gives a shift of -30
        // and a centre of 10, hence -40 to 60: the top stays.
        const float excess = Along(_View.size(), axis) - Along(_Content.size(), axis);
        if (excess > 0.0f)
        {
            const float shift = -excess * (Along(pivot, axis) - 0.5f);
            const float center = (Along(_Content.min, axis) + Along(_Content.max, axis)) * 0.5f + shift;
            const float half = Along(_View.size(), axis) * 0.5f;
            Along(_Content.min, axis) = center - half;
            Along(_Content.max, axis) = center + half;
        }
    }
    // As things stand once the corners were read.
    m_BoundsFrom = {&view, content, RectTransform::sizesVersion(), view.transform().changeCount(),
                    content->transform().changeCount()};
    m_LastView = _View;
    m_LastContent = _Content;
}

// The correction that makes the content cover the view again after moving by _Delta. With a view
// of 0 to 100 and content of 0 to 300, a delta of 20 gives -20 and a delta of -230 gives 30. As
// UpdateBounds makes the content at least as large as the view, both ends cannot be open at once.
Vector2 ScrollRect::CalculateOffset(Vector2 _Delta) const
{
    Vector2 offset;
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    Bounds2 view, content;
    UpdateBounds(view, content);
    for (int axis = 0; axis < 2; ++axis)
    {
        if ((axis == 0 && !m_Horizontal) || (axis == 1 && !m_Vertical))
            continue;
        const float lo = Along(content.min, axis) + Along(_Delta, axis);
        const float hi = Along(content.max, axis) + Along(_Delta, axis);
        const float maxOffset = Along(view.max, axis) - hi;
        const float minOffset = Along(view.min, axis) - lo;
        if (minOffset < -0.001f)
            Along(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            Along(offset, axis) = maxOffset;
    }
    return offset;
}

// The result keeps the sign and levels off towards the view size: 100 past the end of a view of
// 200 gives about 43.
float ScrollRect::RubberDelta(float _OverStretching, float _ViewSize)
{
    if (_ViewSize <= 0.0f)
        return 0.0f;
    return (1.0f - 1.0f / (std::fabs(_OverStretching) * 0.55f / _ViewSize + 1.0f)) * _ViewSize *
           Mathf::Sign(_OverStretching);
}

void ScrollRect::SetContentPosition(Vector2 _Position)
{
    RectTransform* content = m_Content.get();
    if (!content)
        return;
    Vector2 p = content->anchoredPosition();
    if (m_Horizontal)
        p.x = _Position.x;
    if (m_Vertical)
        p.y = _Position.y;
    content->SetAnchoredPosition(p);
}

// 0 shows the content's left or bottom end, 1 the right or top. A view of 0 to 100 over content
// from -50 to 250 gives 50 / 200 = 0.25. With nothing hidden the division is skipped and the
// answer is 0 or 1.
float ScrollRect::NormalizedAlong(int _Axis) const
{
    Bounds2 view, content;
    UpdateBounds(view, content);
    const float contentSize = Along(content.size(), _Axis), viewSize = Along(view.size(), _Axis);
    if (contentSize <= viewSize)
        return Along(view.min, _Axis) > Along(content.min, _Axis) ? 1.0f : 0.0f;
    return (Along(view.min, _Axis) - Along(content.min, _Axis)) / (contentSize - viewSize);
}

Vector2 ScrollRect::normalizedPosition() const { return {NormalizedAlong(0), NormalizedAlong(1)}; }

void ScrollRect::SetNormalizedPosition(Vector2 _Position)
{
    SetNormalizedAlong(0, _Position.x);
    SetNormalizedAlong(1, _Position.y);
}

// Solves NormalizedAlong for the content's position. It writes the position directly, so it also
// works on an axis closed to dragging, and clears that axis's velocity so that a glide does not
// carry the content on.
void ScrollRect::SetNormalizedAlong(int _Axis, float _Value)
{
    RectTransform* content = m_Content.get();
    if (!content)
        return;
    Bounds2 view, bounds;
    UpdateBounds(view, bounds);
    const float hidden = Along(bounds.size(), _Axis) - Along(view.size(), _Axis);
    const float targetMin = Along(view.min, _Axis) - _Value * hidden;
    const float shift = targetMin - Along(bounds.min, _Axis);
    if (std::fabs(shift) <= 0.01f)
        return;
    // The shift is measured in viewport space; the content is the viewport's child.
    Vector2 p = content->anchoredPosition();
    Along(p, _Axis) += shift;
    content->SetAnchoredPosition(p);
    Along(m_Velocity, _Axis) = 0.0f;
}

void ScrollRect::OnInitializePotentialDrag(const PointerEventData& /*_Event*/) { m_Velocity = Vector2::zero(); }

void ScrollRect::OnBeginDrag(const PointerEventData& _Event)
{
    RectTransform* content = m_Content.get();
    if (!content)
        return;
    // From where the finger went down, so that the content keeps under it past the drag threshold.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), _Event.pressPosition, nullptr,
                                                                  m_PointerStartLocal))
        return;
    m_ContentStartPosition = content->anchoredPosition();
    // Set last, so a press that misses the viewport's plane leaves the drag unstarted.
    m_Dragging = true;
    onBeginDrag.Raise(_Event.position);
}

void ScrollRect::OnDrag(const PointerEventData& _Event)
{
    RectTransform* content = m_Content.get();
    if (!m_Dragging || !content)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), _Event.position, nullptr, local))
        return;
    // Measured from the start of the drag, not added up per event, so rounding and resistance do
    // not accumulate.
    Vector2 position = m_ContentStartPosition + (local - m_PointerStartLocal);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // Puts the content exactly at the end. Elastic movement then gives part of the excess back: an
    // offset of -100 in a view of 200 leaves it about 43 past the end.
    position += offset;
    if (m_MovementType == MovementType::Elastic)
    {
        Bounds2 view, bounds;
        UpdateBounds(view, bounds);
        // Past an end the content follows the finger less and less.
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, view.size().x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, view.size().y);
    }
    SetContentPosition(position);
    onDrag.Raise(_Event.position);
}

void ScrollRect::OnEndDrag(const PointerEventData& _Event)
{
    if (!m_Dragging)
        return;
    m_Dragging = false;
    onEndDrag.Raise(_Event.position);
}

void ScrollRect::LateUpdate()
{
    RectTransform* content = m_Content.get();
    if (!content)
        return;
    // Real time, like the rest of the interface.
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero());
    if (!m_Dragging && dt > 0.0f && (offset.sqrMagnitude() > 0.0f || m_Velocity.sqrMagnitude() > 0.0f))
    {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            if ((axis == 0 && !m_Horizontal) || (axis == 1 && !m_Vertical))
            {
                Along(m_Velocity, axis) = 0.0f;
                continue;
            }
            float& v = Along(m_Velocity, axis);
            if (m_MovementType == MovementType::Elastic && Along(offset, axis) != 0.0f)
            {
                const float p = Along(position, axis);
                Along(position, axis) = SmoothDamp(p, p + Along(offset, axis), v, m_Elasticity, dt);
                if (std::fabs(v) < 1.0f)
                    v = 0.0f;
            }
            else if (m_Inertia)
            {
                // The rate is the share of speed kept after one second, whatever the frame rate:
                // at 0.25, a speed of 800 falls to 400 in half a second.
                v *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(v) < 1.0f)
                    v = 0.0f;
                Along(position, axis) += v * dt;
            }
            else
            {
                v = 0.0f;
            }
        }
        if (m_MovementType == MovementType::Clamped)
        {
            // Checks the position before it is applied, so clamped content is not placed past an
            // end, and the speed on that axis is dropped.
            const Vector2 clamp = CalculateOffset(position - content->anchoredPosition());
            position += clamp;
            if (clamp.x != 0.0f)
                m_Velocity.x = 0.0f;
            if (clamp.y != 0.0f)
                m_Velocity.y = 0.0f;
        }
        SetContentPosition(position);
    }
    const Vector2 now = content->anchoredPosition();
    if (m_Dragging && m_Inertia && dt > 0.0f && m_HasPrevious)
    {
        const Vector2 measured = (now - m_PreviousPosition) / dt;
        // Blends the measured speed in, a fifth of the way for a step of 0.02, so one uneven frame
        // does not decide the glide after release.
        m_Velocity = Vector2::Lerp(m_Velocity, measured, dt * 10.0f);
    }
    if (!m_HasPrevious || !(now == m_PreviousPosition))
    {
        if (m_HasPrevious)
            onValueChanged.Raise(normalizedPosition());
        // Holds the position read before the event was raised, so a move made by a listener is
        // reported on the next update.
        m_PreviousPosition = now;
        m_HasPrevious = true;
    }
}
