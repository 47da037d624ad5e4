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
