#include "engine/core/AnimationCurve.h"

#include <algorithm>

AnimationCurve::AnimationCurve(std::vector<Keyframe> _Keys) : m_Keys(std::move(_Keys))
{
    std::stable_sort(m_Keys.begin(), m_Keys.end(), [](const Keyframe& _A, const Keyframe& _B) { return _A.time < _B.time; });
}

AnimationCurve AnimationCurve::Linear(float _TimeStart, float _ValueStart, float _TimeEnd, float _ValueEnd)
{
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
    const auto at = std::upper_bound(m_Keys.begin(), m_Keys.end(), _Key.time,
                                     [](float _T, const Keyframe& _K) { return _T < _K.time; });
    m_Keys.insert(at, _Key);
}

float AnimationCurve::Evaluate(float _Time) const
{
    if (m_Keys.empty())
        return 0.0f;
    if (_Time <= m_Keys.front().time)
        return m_Keys.front().value;
    if (_Time >= m_Keys.back().time)
        return m_Keys.back().value;
    const auto next = std::upper_bound(m_Keys.begin(), m_Keys.end(), _Time,
                                       [](float _T, const Keyframe& _K) { return _T < _K.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.0f)
        return b.value;
    const float t = (_Time - a.time) / span;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}
