#include "engine/assets/JsonFile.h"

#include <fstream>
#include <sstream>

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& _Path, std::string& _Error)
{
    std::ifstream in(_Path, std::ios::binary);
    if (!in)
    {
        std::error_code ec;
        _Error = std::filesystem::exists(_Path, ec) ? "cannot read the file" : "no such file";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try
    {
        return nlohmann::json::parse(text.str());
    }
    catch (const nlohmann::json::parse_error& _Parse)
    {
        // Drop the library's "[json.exception.parse_error.101] " prefix; the rest has line and column.
        const std::string what = _Parse.what();
        const size_t start = what.find("] ");
        _Error = start == std::string::npos ? what : what.substr(start + 2);
        return std::nullopt;
    }
}

std::string JoinErrors(const std::vector<std::string>& _Errors)
{
    std::string joined;
    for (const std::string& error : _Errors)
        joined += (joined.empty() ? "" : "; ") + error;
    return joined;
}
