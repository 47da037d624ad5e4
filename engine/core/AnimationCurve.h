#pragma once
#include <vector>

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// Keys interpolated cubic Hermite; outside the keys the curve holds its end values.
class AnimationCurve
{
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> _Keys);

    static AnimationCurve Linear(float _TimeStart, float _ValueStart, float _TimeEnd, float _ValueEnd);
    static AnimationCurve EaseInOut(float _TimeStart, float _ValueStart, float _TimeEnd, float _ValueEnd);
    static AnimationCurve Constant(float _TimeStart, float _TimeEnd, float _Value);

    float Evaluate(float _Time) const;
    void AddKey(const Keyframe& _Key);
    const std::vector<Keyframe>& keys() const { return m_Keys; }
    int length() const { return static_cast<int>(m_Keys.size()); }

private:
    std::vector<Keyframe> m_Keys; // sorted by time
};
