#pragma once
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// Keys interpolated cubic Hermite; outside the keys the curve holds its end values. A curve of up to
// c_InlineKeys keys keeps them inside itself, so making and copying one allocates nothing (effects and
// blows copy their curves all through a match).
class AnimationCurve
{
public:
    static constexpr size_t c_InlineKeys = 4;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> _Keys);
    explicit AnimationCurve(std::initializer_list<Keyframe> _Keys);

    static AnimationCurve Linear(float _TimeStart, float _ValueStart, float _TimeEnd, float _ValueEnd);
    static AnimationCurve EaseInOut(float _TimeStart, float _ValueStart, float _TimeEnd, float _ValueEnd);
    static AnimationCurve Constant(float _TimeStart, float _TimeEnd, float _Value);

    float Evaluate(float _Time) const;
    void AddKey(const Keyframe& _Key);
    // Sorted by time.
    std::span<const Keyframe> keys() const { return {data(), m_Count}; }
    int length() const { return static_cast<int>(m_Count); }

private:
    const Keyframe* data() const { return m_Count > c_InlineKeys ? m_More.data() : m_Inline.data(); }
    void SortKeys();

    std::array<Keyframe, c_InlineKeys> m_Inline{};
    std::vector<Keyframe> m_More; // every key, once there are more than c_InlineKeys
    size_t m_Count = 0;
};
