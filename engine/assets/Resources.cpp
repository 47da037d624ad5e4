/*
 * Finds and reads the JSON assets under the resources folder for the templates in the header.
 * LoadAll takes its paths from ListFolder and passes each to Parse, Load hands over a single path,
 * and both then turn the parsed file into a record through FromJson, which calls ReportUnknown
 * and, on failure, ReportSkipped. Problems end as log lines and empty results.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/Assets.h"
#include "engine/assets/JsonFile.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

fs::path Resources::Path(const std::string& _Relative) { return Assets::Root() / "resources" / _Relative; }

std::vector<fs::path> Resources::ListFolder(const std::string& _Folder)
{
    const fs::path folder = Path(_Folder);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        Log::Error("Resources: no folder " + folder.string());
        return {};
    }
    std::vector<fs::path> paths;
    // Stepping with increment(ec) reports a failure through ec, where ++ would throw; the loop
    // test then ends the walk.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        // The match is case-sensitive, so a file ending in .JSON is passed over without a log
        // line.
        if (it->path().extension() != ".json")
            continue;
        if (it->is_regular_file(ec))
            paths.push_back(it->path());
        else if (it->is_directory(ec))
            Log::Error("Resources: skipped " + it->path().string() + ": is a folder, not a file");
    }
    // Paths gathered before the failure are dropped too, so a caller gets the whole folder or
    // nothing.
    if (ec)
    {
        Log::Error("Resources: cannot list " + folder.string() + ": " + ec.message());
        return {};
    }
    // Directory order is whatever the file system likes; name order is the same everywhere.
    std::sort(paths.begin(), paths.end(),
              [](const fs::path& _A, const fs::path& _B) { return _A.filename().string() < _B.filename().string(); });
    return paths;
}

std::optional<Resources::File> Resources::Parse(const fs::path& _Path, const char* _Failure)
{
    std::string error;
    std::optional<nlohmann::json> json = ReadJsonFile(_Path, error);
    if (!json)
    {
        Log::Error(std::string("Resources: ") + _Failure + " " + _Path.string() + ": " + error);
        return std::nullopt;
    }
    return File{_Path.stem().string(), _Path, std::move(*json)};
}

void Resources::ReportSkipped(const File& _File, const JsonReadReport& _Report)
{
    Log::Error("Resources: skipped " + _File.path.string() + ": " + JoinErrors(_Report.errors));
}

void Resources::ReportUnknown(const File& _File, const JsonReadReport& _Report)
{
    // Usually a misspelt field, whose real field then silently keeps its default.
    for (const std::string& key : _Report.unknown)
        Log::Warning("Resources: " + _File.path.string() + ": unknown field " + key + " (ignored)");
}
