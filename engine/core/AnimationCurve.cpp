/*
 * Builds a curve from time-sorted keys and reads a value from it at a given time. The
 * constructors, which the factory functions also go through, store the keys and then sort them,
 * and AddKey inserts in place, so Evaluate can rely on a binary search. The key count alone
 * decides whether the inline array or the vector holds the live keys.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>

namespace
{
bool Earlier(const Keyframe& _A, const Keyframe& _B) { return _A.time < _B.time; }
} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> _Keys) : m_Count(_Keys.size())
{
    if (m_Count > c_InlineKeys)
        m_More = std::move(_Keys);
    else
        std::copy(_Keys.begin(), _Keys.end(), m_Inline.begin());
    SortKeys();
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> _Keys) : m_Count(_Keys.size())
{
    if (m_Count > c_InlineKeys)
        m_More.assign(_Keys.begin(), _Keys.end());
    else
        std::copy(_Keys.begin(), _Keys.end(), m_Inline.begin());
    SortKeys();
}

void AnimationCurve::SortKeys()
{
    // Keys made in order (nearly all of them) need no sort, and no sort's scratch buffer.
    Keyframe* first = m_Count > c_InlineKeys ? m_More.data() : m_Inline.data();
    // Stable, so keys sharing a time keep the order they were given in, just as AddKey places a
    // new key after its equals.
    if (!std::is_sorted(first, first + m_Count, Earlier))
        std::stable_sort(first, first + m_Count, Earlier);
}

AnimationCurve AnimationCurve::Linear(float _TimeStart, float _ValueStart, float _TimeEnd, float _ValueEnd)
{
    // Two equal times get a flat slope instead of a division by zero; (0, 0) to (2, 10) gives 5.
    const float slope = _TimeEnd != _TimeStart ? (_ValueEnd - _ValueStart) / (_TimeEnd - _TimeStart) : 0.0f;
    return AnimationCurve({{_TimeStart, _ValueStart, slope, slope}, {_TimeEnd, _ValueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float _TimeStart, float _ValueStart, float _TimeEnd, float _ValueEnd)
{
    return AnimationCurve({{_TimeStart, _ValueStart, 0.0f, 0.0f}, {_TimeEnd, _ValueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float _TimeStart, float _TimeEnd, float _Value)
{
    return AnimationCurve({{_TimeStart, _Value, 0.0f, 0.0f}, {_TimeEnd, _Value, 0.0f, 0.0f}});
}

void AnimationCurve::AddKey(const Keyframe& _Key)
{
    // The inline array is full, so its keys move to the vector before the fifth goes in; raising
    // the count afterwards makes readers switch over.
    if (m_Count == c_InlineKeys)
        m_More.assign(m_Inline.begin(), m_Inline.end());
    if (m_Count >= c_InlineKeys)
    {
        const auto at = std::upper_bound(m_More.begin(), m_More.end(), _Key.time,
                                         [](float _T, const Keyframe& _K) { return _T < _K.time; });
        m_More.insert(at, _Key);
    }
    else
    {
        const auto end = m_Inline.begin() + static_cast<std::ptrdiff_t>(m_Count);
        const auto at = std::upper_bound(m_Inline.begin(), end, _Key.time,
                                         [](float _T, const Keyframe& _K) { return _T < _K.time; });
        // Fewer than four keys are held here, so the slot at end is free; shifting from the back
        // overwrites nothing unread.
        std::move_backward(at, end, end + 1);
        *at = _Key;
    }
    ++m_Count;
}

float AnimationCurve::Evaluate(float _Time) const
{
    const std::span<const Keyframe> keys = this->keys();
    if (keys.empty())
        return 0.0f;
    if (_Time <= keys.front().time)
        return keys.front().value;
    if (_Time >= keys.back().time)
        return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), _Time,
                                       [](float _T, const Keyframe& _K) { return _T < _K.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f)
        return b.value;
    // Tangents are slopes per unit of time while t runs from 0 to 1, hence the factor span below.
    // EaseInOut from (0, 0) to (1, 10) at 0.25 gives h01 = 0.15625, so 1.5625.
    const float t = (_Time - a.time) / span;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}
