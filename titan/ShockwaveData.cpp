#include "titan/ShockwaveData.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

namespace
{
// The widest values a playable wave takes, well past anything tuned: beyond them the ring outgrows
// every arena, lasts for ever or shoots through the camera.
constexpr float c_MaxSpeed = 200.0f;
constexpr float c_MaxSeconds = 30.0f;
constexpr float c_MaxWidth = 50.0f;
constexpr float c_MaxHeight = 20.0f;
constexpr float c_MaxReach = 500.0f;
constexpr float c_MaxAngle = 180.0f;
// Curve keys run over [0, 1] in time and value; tangents and the overshoot between keys stay mild.
constexpr float c_MaxTangent = 100.0f;
constexpr float c_MinCurveValue = -1.0f;
constexpr float c_MaxCurveValue = 2.0f;
constexpr int c_CurveSamples = 64;

// A value as the file would hold it (0.5, 1e+38); NaN and the infinities as nan and inf.
std::string Number(float _Value)
{
    if (!std::isfinite(_Value))
        return std::isnan(_Value) ? "nan" : (_Value > 0.0f ? "inf" : "-inf");
    return JsonDetail::Describe(JsonDetail::WriteLeaf(_Value));
}

// A limit as a designer writes it: 0, 200, 0.5.
std::string Limit(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}

// [_Min, _Max], or (_Min, _Max] when _MinIncluded is false; NaN and infinities never pass.
void RequireRange(std::vector<std::string>& _Errors, const std::string& _Field, float _Value, float _Min, float _Max,
                  bool _MinIncluded = true)
{
    const std::string got = ", got " + Number(_Value);
    if (!std::isfinite(_Value))
        _Errors.push_back(_Field + ": must be a finite number" + got);
    else if (_MinIncluded ? _Value < _Min : _Value <= _Min)
        _Errors.push_back(_Field + ": must be " + (_MinIncluded ? Limit(_Min) + " or above" : "above " + Limit(_Min)) + got);
    else if (_Value > _Max)
        _Errors.push_back(_Field + ": must be at most " + Limit(_Max) + got);
}

// _Required: a curve the waves read must have a key; the others may be empty.
void RequireCurve(std::vector<std::string>& _Errors, const std::string& _Field, const AnimationCurve& _Curve,
                  bool _Required = true)
{
    if (_Curve.length() == 0)
    {
        if (_Required)
            _Errors.push_back(_Field + ": needs at least one key");
        return;
    }
    const size_t before = _Errors.size();
    for (size_t i = 0; i < _Curve.keys().size(); ++i)
    {
        const Keyframe& key = _Curve.keys()[i];
        const std::string at = _Field + "[" + std::to_string(i) + "].";
        RequireRange(_Errors, at + "time", key.time, 0.0f, 1.0f);
        RequireRange(_Errors, at + "value", key.value, 0.0f, 1.0f);
        RequireRange(_Errors, at + "inTangent", key.inTangent, -c_MaxTangent, c_MaxTangent);
        RequireRange(_Errors, at + "outTangent", key.outTangent, -c_MaxTangent, c_MaxTangent);
    }
    if (_Errors.size() != before)
        return;
    // Keys that pass one by one can still swing far between them.
    for (int i = 0; i <= c_CurveSamples; ++i)
    {
        const float time = static_cast<float>(i) / c_CurveSamples;
        const float value = _Curve.Evaluate(time);
        if (!std::isfinite(value) || value < c_MinCurveValue || value > c_MaxCurveValue)
        {
            _Errors.push_back(_Field + ": must stay from " + Limit(c_MinCurveValue) + " to " +
                              Limit(c_MaxCurveValue) + ", got " + Number(value) + " at time " + Limit(time));
            return;
        }
    }
}
} // namespace

std::vector<std::string> ShockwaveData::Validate() const
{
    std::vector<std::string> errors;
    // A wave that does not grow never reaches its end radius and would stay on the floor for good.
    RequireRange(errors, "m_Speed", m_Speed, 0.0f, c_MaxSpeed, false);
    RequireRange(errors, "m_HalfAngleHeightReduction", m_HalfAngleHeightReduction, 0.0f, c_MaxAngle);
    RequireRange(errors, "m_MaxHeightDuration", m_MaxHeightDuration, 0.0f, c_MaxSeconds, false);
    RequireRange(errors, "m_Radius", m_Radius, 0.0f, c_MaxWidth, false);
    RequireRange(errors, "m_AOERadius", m_AOERadius, 0.0f, c_MaxWidth);
    RequireRange(errors, "m_HeightRange.x", m_HeightRange.x, 0.0f, c_MaxHeight);
    RequireRange(errors, "m_HeightRange.y", m_HeightRange.y, 0.0f, c_MaxHeight, false);
    RequireRange(errors, "m_EndRange.x", m_EndRange.x, 0.0f, c_MaxReach);
    RequireRange(errors, "m_EndRange.y", m_EndRange.y, 0.0f, c_MaxReach, false);
    // The crest flattens over [x, y] of the end range: an empty span divides by zero.
    if (!(m_EndRange.y > m_EndRange.x))
        errors.push_back("m_EndRange: y (" + Number(m_EndRange.y) + ") must be greater than x (" +
                         Number(m_EndRange.x) + ")");
    RequireCurve(errors, "m_HeightReductionCurve", m_HeightReductionCurve, false);
    RequireCurve(errors, "m_StartCurve", m_StartCurve);
    RequireCurve(errors, "m_EndCurve", m_EndCurve);
    return errors;
}

std::shared_ptr<const ShockwaveData> ShockwaveData::Load(const std::string& _Name)
{
    const std::filesystem::path path = Resources::Path("ShockwaveData/" + _Name + ".json");
    const std::string file = "ShockwaveData " + path.string() + ": ";
    std::string error;
    const std::optional<nlohmann::json> json = ReadJsonFile(path, error);
    if (!json)
    {
        Log::Error(file + error);
        return nullptr;
    }
    auto data = std::make_shared<ShockwaveData>();
    JsonReadReport report;
    JsonRecord::Read(*json, *data, report, JsonReadMode::Strict);
    for (const std::string& key : report.unknown)
        Log::Warning(file + "unknown field " + key + " (ignored)");
    for (const std::string& missing : report.missing)
        Log::Warning(file + "missing field " + missing);
    std::vector<std::string> errors = report.errors;
    if (errors.empty())
        errors = data->Validate();
    if (!errors.empty())
    {
        Log::Error(file + JoinErrors(errors) + "; the asset is not used");
        return nullptr;
    }
    return data;
}

std::shared_ptr<const ShockwaveData> ShockwaveData::Shared(const std::string& _Name)
{
    // A handful of names a run; a refused file stays refused, and is logged once.
    static std::map<std::string, std::shared_ptr<const ShockwaveData>> loaded;
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    const auto it = loaded.find(_Name);
    if (it != loaded.end())
        return it->second;
    return loaded[_Name] = Load(_Name);
}
