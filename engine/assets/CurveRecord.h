#pragma once
// Curves in data files: a list of keys {"time", "value", "inTangent", "outTangent"}.
#include "engine/core/AnimationCurve.h"

#include <vector>

struct CurveKeyRecord
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    template <class V>
    void Fields(V& _V)
    {
        _V("time", time);
        _V("value", value);
        _V("inTangent", inTangent);
        _V("outTangent", outTangent);
    }
};

// Visits a curve as its key list inside a record's Fields; a list that fails to read leaves the curve
// as it was.
template <class V>
void CurveField(V& _V, const char* _Name, AnimationCurve& _Curve)
{
    std::vector<CurveKeyRecord> keys;
    keys.reserve(_Curve.keys().size());
    for (const Keyframe& k : _Curve.keys())
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    _V(_Name, keys);
    std::vector<Keyframe> frames;
    frames.reserve(keys.size());
    for (const CurveKeyRecord& k : keys)
        frames.push_back({k.time, k.value, k.inTangent, k.outTangent});
    _Curve = AnimationCurve(std::move(frames));
}
