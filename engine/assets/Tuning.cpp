/*
 * Reads one tuning file and logs what is wrong with it, on behalf of Tuning::Load. Load calls
 * Path, ReadFile and Report in that order and fills the record between the last two; when ReadFile
 * fails it stops there, leaving the record untouched.
 */
#include "engine/assets/Tuning.h"

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

fs::path Tuning::Path(const std::string& _FileName) { return Assets::Root() / "tuning" / _FileName; }

bool Tuning::ReadFile(const fs::path& _Path, nlohmann::json& _Json)
{
    std::string error;
    std::optional<nlohmann::json> json = ReadJsonFile(_Path, error);
    if (!json)
    {
        Log::Error("Tuning file " + _Path.string() + ": " + error + "; using built-in values");
        return false;
    }
    _Json = std::move(*json);
    return true;
}

bool Tuning::Report(const fs::path& _Path, const JsonReadReport& _Report)
{
    const std::string file = "Tuning file " + _Path.string() + ": ";
    for (const std::string& error : _Report.errors)
        Log::Error(file + error + "; keeping the built-in value");
    for (const std::string& key : _Report.unknown)
        Log::Warning(file + "unknown field " + key + " (ignored)");
    for (const std::string& missing : _Report.missing)
        Log::Warning(file + "missing field " + missing);
    // Warnings do not count: a file with two unknown fields and a missing one can still return
    // true.
    return _Report.ok();
}
