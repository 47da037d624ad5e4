/*
 * Holds the parts of the JSON helper that need no template: reading and writing files, parsing
 * text, checking numbers and logging. A load passes through ReadText, Parse and the number check
 * before the record is converted; a save turns the record into JSON, then text, then a file. No
 * state is kept between calls.
 */
#include "util/JsonHelper.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/JsonRecord.h"
#include "engine/core/Log.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace CustomPackages
{
namespace
{
constexpr int c_Indent = 4;
}

std::string JsonHelper::Dump(const nlohmann::json& _Json) { return _Json.dump(c_Indent); }

std::optional<nlohmann::json> JsonHelper::Parse(const std::string& _Text, const std::string& _Source)
{
    std::string error;
    std::optional<nlohmann::json> json = ParseJsonText(_Text, error);
    if (!json)
        LogError(_Source, "is not valid JSON: " + error);
    return json;
}

std::string JsonHelper::FindNumberBeyondFields(const nlohmann::json& _Json)
{
    // Walked with a list instead of recursion: the parser caps the depth, but this need not rely on it.
    std::vector<const nlohmann::json*> pending{&_Json};
    while (!pending.empty())
    {
        // Taken from the back, so the last child pushed is looked at first: in [3e9, 4e9] the
        // answer describes 4e9.
        const nlohmann::json* value = pending.back();
        pending.pop_back();
        if (value->is_number_float())
        {
            const double number = value->get<double>();
            // Negated so that a NaN, for which every comparison is false, would be reported too.
            // 2147483647.5 passes and truncates to the largest int; 2147483648.0 is reported.
            if (!(std::fabs(number) < 2147483648.0))
                return JsonDetail::Describe(*value);
        }
        else if (value->is_structured())
        {
            for (const nlohmann::json& child : *value)
                pending.push_back(&child);
        }
    }
    return {};
}

bool JsonHelper::ReadText(const std::string& _Path, std::string& _Text)
{
    std::error_code error;
    // The error_code overloads answer false on a failed query instead of throwing.
    if (!std::filesystem::exists(_Path, error))
        return false;
    // Tested before opening, as some platforms open a folder like a file and fail only on reading.
    if (std::filesystem::is_directory(_Path, error))
    {
        LogError(FileSource(_Path), "is a folder, not a file");
        return false;
    }
    std::ifstream file(_Path, std::ios::binary);
    if (!file)
    {
        LogError(FileSource(_Path), "cannot be opened for reading");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    _Text = text.str();
    return true;
}

bool JsonHelper::WriteText(const std::string& _Path, const std::string& _Text, bool _Append)
{
    std::ofstream file(_Path, std::ios::binary | (_Append ? std::ios::app : std::ios::trunc));
    if (file)
        file << _Text;
    // A failed open leaves the stream in a failed state, so this test covers it as well as a
    // failed insertion.
    if (!file)
    {
        LogError(FileSource(_Path), "cannot be written");
        return false;
    }
    return true;
}

std::string JsonHelper::FileSource(const std::string& _Path) { return "file \"" + _Path + "\""; }

void JsonHelper::LogError(const std::string& _Source, const std::string& _Problem)
{
    Log::Error("JsonHelper: " + _Source + " " + _Problem);
}
} // namespace CustomPackages
