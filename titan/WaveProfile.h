#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Mathf.h"
#include "engine/core/Vector.h"
#include "titan/ShockwaveData.h"

#include <cfloat>
#include <vector>

// What the wave tiles and the ground wave mesh share about their rings.

// The ring's cross-section as both lift their vertices: what a wave looks like at one moment, worked out
// once per mesh refresh, then asked for the lift at each point.
struct WaveProfile
{
    Vector3 center;    // the wave's centre, in the coordinates of the points asked about
    float radius;
    float halfWidth;
    float height;      // crest height times the flattening
    float outerSquared; // beyond this squared distance the ring cannot touch a point
    float innerSquared; // below it neither (negative when the ring reaches the centre)
    const AnimationCurve* startCurve;
    const AnimationCurve* endCurve;

    // The wave of centre _Center and radius _Radius, born at _Time, seen at _Now.
    static WaveProfile Make(Vector3 _Center, float _Radius, float _Time, const ShockwaveData& _Data, float _Now)
    {
        // Relative slack of the squared-distance pre-test, far above float rounding.
        constexpr float c_EdgeMargin = 1e-3f;
        const float growth = Mathf::Clamp01((_Now - _Time) / _Data.m_MaxHeightDuration);
        const float crest = _Data.m_HeightRange.x + growth * (_Data.m_HeightRange.y - _Data.m_HeightRange.x);
        const float flatten =
            1.0f - Mathf::Clamp01((_Radius - _Data.m_EndRange.x) / (_Data.m_EndRange.y - _Data.m_EndRange.x));
        const float halfWidth = _Data.m_Radius / 2.0f;
        const float outer = (_Radius + halfWidth) * (1.0f + c_EdgeMargin);
        const float inner = (_Radius - halfWidth) * (1.0f - c_EdgeMargin);
        WaveProfile profile;
        profile.center = _Center;
        profile.radius = _Radius;
        profile.halfWidth = halfWidth;
        profile.height = crest * flatten;
        profile.outerSquared = outer * outer;
        profile.innerSquared = inner > 0.0f ? inner * inner : -1.0f;
        profile.startCurve = &_Data.m_StartCurve;
        profile.endCurve = &_Data.m_EndCurve;
        return profile;
    }

    // The ring's lift at _Point (distances in x and z only); false, with _Lift untouched, when the ring
    // does not reach it.
    bool Lift(Vector3 _Point, float& _Lift) const
    {
        // Most points lie well inside or outside a ring: skip those without the square root. The
        // margins keep every point near an edge for the exact test below.
        const float dx = _Point.x - center.x;
        const float dz = _Point.z - center.z;
        const float squared = dx * dx + dz * dz;
        if (squared > outerSquared || squared < innerSquared)
            return false;
        const float s = Mathf::Sqrt(squared) - radius;
        const float a = Mathf::Abs(s);
        if (a > halfWidth)
            return false;
        // 1 on the crest, 0 on both edges of the ring.
        const AnimationCurve& profile = s < 0.0f ? *startCurve : *endCurve;
        _Lift = profile.Evaluate(1.0f - a / halfWidth) * height;
        return true;
    }
};

// The slot of a new wave in a list of at most _Max: a fresh one while there is room, then the slots in turn
// from the first, so the oldest wave gives way. _NextSlot advances at every creation.
template <class Wave>
Wave& TakeWaveSlot(std::vector<Wave>& _Waves, int& _NextSlot, int _Max)
{
    Wave& wave = static_cast<int>(_Waves.size()) < _Max ? _Waves.emplace_back() : _Waves[static_cast<size_t>(_NextSlot)];
    _NextSlot = (_NextSlot + 1) % _Max;
    return wave;
}

// Of the waves' crests (each a circle of its m_Radius round _CentreOf(wave)), the point nearest _From and
// its distance; false, with both untouched, when there is no wave. The first of equally near crests wins.
template <class Wave, class CentreOf>
bool NearestCrest(const std::vector<Wave>& _Waves, CentreOf _CentreOf, Vector3 _From, Vector3& _Position,
                  float& _Distance)
{
    if (_Waves.empty())
        return false;
    _Distance = FLT_MAX;
    for (const Wave& wave : _Waves)
    {
        const Vector3 centre = _CentreOf(wave);
        const Vector3 q = centre + (_From - centre).normalized() * wave.m_Radius;
        const float distance = (q - _From).magnitude();
        if (distance < _Distance)
        {
            _Distance = distance;
            _Position = q;
        }
    }
    return true;
}

// The points of a wave's ring (its crest circle of _Radius round _Centre, _Width across) nearest _From
// on its inner and on its outer edge.
struct RingEdges
{
    Vector3 inner;
    Vector3 outer;
};

inline RingEdges RingEdgesToward(Vector3 _Centre, float _Radius, float _Width, Vector3 _From)
{
    const Vector3 u = (_From - _Centre).normalized();
    const float halfWidth = _Width / 2.0f;
    return {_Centre + u * (_Radius - halfWidth), _Centre + u * (_Radius + halfWidth)};
}
