#include "titan/ShockwaveData.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/JsonRecord.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <cmath>

namespace
{
std::string Number(float _Value)
{
    return JsonDetail::Describe(JsonDetail::WriteLeaf(_Value));
}

void RequireFinite(std::vector<std::string>& _Errors, const char* _Field, float _Value)
{
    if (!std::isfinite(_Value))
        _Errors.push_back(std::string(_Field) + ": must be a finite number, got " + Number(_Value));
}

void RequirePositive(std::vector<std::string>& _Errors, const char* _Field, float _Value)
{
    if (!(_Value > 0.0f))
        _Errors.push_back(std::string(_Field) + ": must be above 0, got " + Number(_Value));
}
} // namespace

std::vector<std::string> ShockwaveData::Validate() const
{
    std::vector<std::string> errors;
    // A wave that does not grow never reaches its end radius and would stay on the floor for good.
    RequirePositive(errors, "m_Speed", m_Speed);
    RequirePositive(errors, "m_MaxHeightDuration", m_MaxHeightDuration);
    RequirePositive(errors, "m_Radius", m_Radius);
    if (!(m_AOERadius >= 0.0f))
        errors.push_back("m_AOERadius: must be 0 or above, got " + Number(m_AOERadius));
    RequireFinite(errors, "m_HeightRange.x", m_HeightRange.x);
    RequireFinite(errors, "m_HeightRange.y", m_HeightRange.y);
    RequireFinite(errors, "m_EndRange.x", m_EndRange.x);
    // The crest flattens over [x, y] of the end range: an empty span divides by zero.
    if (!(m_EndRange.y > m_EndRange.x))
        errors.push_back("m_EndRange: y (" + Number(m_EndRange.y) + ") must be greater than x (" +
                         Number(m_EndRange.x) + ")");
    if (m_StartCurve.length() == 0)
        errors.push_back("m_StartCurve: needs at least one key");
    if (m_EndCurve.length() == 0)
        errors.push_back("m_EndCurve: needs at least one key");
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
