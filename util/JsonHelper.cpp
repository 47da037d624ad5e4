#include "util/JsonHelper.h"

#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"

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

bool JsonHelper::ReadText(const std::string& _Path, std::string& _Text)
{
    std::error_code error;
    if (!std::filesystem::exists(_Path, error))
        return false;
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
