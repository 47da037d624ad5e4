/*
 * Each check leaves a passing value alone and logs nothing; a failing one is described to Fail
 * first and only then overwritten with the built-in value. That order matters, because the message
 * quotes the value as found. Fail and Relation only write to the log and change no field, so code
 * calling them directly must restore the values itself.
 */
#include "content/TuningCheck.h"

#include "engine/core/Log.h"

#include <cmath>
#include <sstream>

std::string TuningCheck::Describe(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}

void TuningCheck::Range(const std::string& _Field, float& _Value, float _BuiltIn, float _Min, float _Max,
                        bool _MinIncluded) const
{
    // With _Min 0 and _MinIncluded false, 0 is refused while 0.001 passes.
    const bool aboveMin = _MinIncluded ? _Value >= _Min : _Value > _Min;
    if (std::isfinite(_Value) && aboveMin && _Value <= _Max)
        return;
    Fail(_Field, std::string("a value ") + (_MinIncluded ? "from " : "above ") + Describe(_Min) + " to " + Describe(_Max),
         Describe(_Value), "the built-in value " + Describe(_BuiltIn));
    _Value = _BuiltIn;
}

void TuningCheck::Range(const std::string& _Field, int& _Value, int _BuiltIn, int _Min, int _Max) const
{
    if (_Value >= _Min && _Value <= _Max)
        return;
    Fail(_Field, "a whole number from " + std::to_string(_Min) + " to " + std::to_string(_Max), std::to_string(_Value),
         "the built-in value " + std::to_string(_BuiltIn));
    _Value = _BuiltIn;
}

void TuningCheck::Curve(const std::string& _Field, AnimationCurve& _Value, const AnimationCurve& _BuiltIn) const
{
    constexpr float c_MaxTangent = 100.0f;
    constexpr int c_Samples = 64;
    const auto within = [](float _X, float _Min, float _Max) { return std::isfinite(_X) && _X >= _Min && _X <= _Max; };
    std::string found;
    // An empty found means no fault yet, so the first bad key ends this loop and also skips the
    // sampling below: one curve gives one error.
    for (size_t i = 0; i < _Value.keys().size() && found.empty(); ++i)
    {
        const Keyframe& k = _Value.keys()[i];
        if (!within(k.time, 0.0f, 1.0f) || !within(k.value, 0.0f, 1.0f) || !within(k.inTangent, -c_MaxTangent, c_MaxTangent) ||
            !within(k.outTangent, -c_MaxTangent, c_MaxTangent))
            found = "key " + std::to_string(i) + " (time " + Describe(k.time) + ", value " + Describe(k.value) +
                    ", tangents " + Describe(k.inTangent) + " and " + Describe(k.outTangent) + ")";
    }
    // The end is included, so 65 samples 1/64 apart cover both time 0 and time 1. Keys that pass
    // one by one can still swing too far between them, which only evaluating the curve shows.
    for (int i = 0; i <= c_Samples && found.empty(); ++i)
    {
        const float time = static_cast<float>(i) / c_Samples;
        const float value = _Value.Evaluate(time);
        if (!within(value, -1.0f, 2.0f))
            found = Describe(value) + " at time " + Describe(time);
    }
    if (found.empty())
        return;
    Fail(_Field, "keys from 0 to 1 in time and value, tangents from -100 to 100 and values between them from -1 to 2",
         found, "the built-in curve");
    _Value = _BuiltIn;
}

void TuningCheck::Fail(const std::string& _Field, const std::string& _Expected, const std::string& _Found,
                       const std::string& _Kept) const
{
    Log::Error("Tuning file " + m_File + ": " + _Field + ": expected " + _Expected + ", got " + _Found + "; keeping " +
               _Kept);
}

void TuningCheck::Relation(const std::string& _What, const std::string& _Found) const
{
    Log::Error("Tuning file " + m_File + ": " + _What + ", got " + _Found + "; keeping the built-in values");
}
