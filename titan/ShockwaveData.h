#pragma once
#include "engine/assets/CurveRecord.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector.h"

#include <memory>
#include <string>
#include <vector>

// Tuning of one kind of ground wave (normal or charged), shared by the wave tiles and the ground wave
// mesh. Files live in resources/ShockwaveData/. The defaults are deliberately unusable, so that a file
// that forgets a field is refused by Validate instead of playing a wave nobody tuned.
struct ShockwaveData
{
    float m_Speed = 0.0f; // units per second the radius grows
    float m_HalfAngleHeightReduction = 0.0f; // kept for the data files; no wave reads it
    AnimationCurve m_HeightReductionCurve;   // the same
    Vector2 m_HeightRange;  // crest height at birth (x) and once grown (y); y is also the hit height
    Vector2 m_EndRange;     // radius where the crest starts to flatten (x) and where the wave ends (y)
    float m_MaxHeightDuration = 0.0f; // seconds for the crest to grow from x to y of m_HeightRange
    float m_Radius = 0.0f;    // full width of the ring
    float m_AOERadius = 0.0f; // impact zone around the centre while the wave is young
    AnimationCurve m_StartCurve; // inner half of the ring: 0 at the inner edge, 1 at the crest
    AnimationCurve m_EndCurve;   // outer half: 0 at the outer edge, 1 at the crest

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Speed", m_Speed);
        _V("m_HalfAngleHeightReduction", m_HalfAngleHeightReduction);
        CurveField(_V, "m_HeightReductionCurve", m_HeightReductionCurve);
        _V("m_HeightRange", m_HeightRange);
        _V("m_EndRange", m_EndRange);
        _V("m_MaxHeightDuration", m_MaxHeightDuration);
        _V("m_Radius", m_Radius);
        _V("m_AOERadius", m_AOERadius);
        CurveField(_V, "m_StartCurve", m_StartCurve);
        CurveField(_V, "m_EndCurve", m_EndCurve);
    }

    // What would break the wave maths (a zero span, a wave that never ends, an empty profile), or is
    // outside any sane range (every number has one; curve keys lie in [0, 1]), one message per problem
    // naming the field and its value. Empty when the data can be played.
    std::vector<std::string> Validate() const;

    // Reads resources/ShockwaveData/<_Name>.json. Null, with every problem logged (file, field, value),
    // when the file is missing, does not parse or holds data that Validate refuses.
    static std::shared_ptr<const ShockwaveData> Load(const std::string& _Name);
    // The same, read once a run and shared by every level, scene and panel that asks for it.
    static std::shared_ptr<const ShockwaveData> Shared(const std::string& _Name);

};

using ShockwaveDataPtr = std::shared_ptr<const ShockwaveData>;
