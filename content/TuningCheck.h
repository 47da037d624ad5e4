#pragma once
#include "engine/core/AnimationCurve.h"

#include <string>

// Checks designer values after a tuning file is read. A value out of its range goes back to the
// built-in one, with one error naming the file, the field, what was expected and what was found.
class TuningCheck
{
public:
    explicit TuningCheck(std::string _File) : m_File(std::move(_File)) {}

    // [_Min, _Max], or (_Min, _Max] when _MinIncluded is false; NaN and infinities never pass.
    void Range(const std::string& _Field, float& _Value, float _BuiltIn, float _Min, float _Max,
               bool _MinIncluded = true) const;
    void Range(const std::string& _Field, int& _Value, int _BuiltIn, int _Min, int _Max) const;
    // A curve over [0, 1]: keys with time and value from 0 to 1, tangents from -100 to 100, and no swing
    // between keys beyond [-1, 2] (a steep tangent can reach infinity there). Else the built-in curve.
    void Curve(const std::string& _Field, AnimationCurve& _Value, const AnimationCurve& _BuiltIn) const;
    // Any other rule that failed: "<file>: <field>: expected <expected>, got <found>; keeping <kept>".
    void Fail(const std::string& _Field, const std::string& _Expected, const std::string& _Found,
              const std::string& _Kept) const;

    // A rule between fields that does not hold; the fields named go back to their built-in values.
    void Relation(const std::string& _What, const std::string& _Found) const;

    const std::string& file() const { return m_File; }
    static std::string Describe(float _Value);

private:
    std::string m_File;
};
