#pragma once
#include "engine/assets/JsonRecord.h"

#include <filesystem>
#include <string>

// Designer values in <assets>/tuning/*.json, read into a record at load time (no rebuild needed).
class Tuning
{
public:
    // Reads <assets>/tuning/<_FileName> into _Record. Every problem is logged with the file and the
    // field: bad values and a missing or unreadable file are errors, unknown and missing fields are
    // warnings. Returns false on any error; the fields that could not be read keep their values.
    template <JsonFieldRecord T>
    static bool Load(const std::string& _FileName, T& _Record)
    {
        const std::filesystem::path path = Path(_FileName);
        nlohmann::json json;
        if (!ReadFile(path, json))
            return false;
        JsonReadReport report;
        JsonRecord::Read(json, _Record, report, JsonReadMode::Strict);
        return Report(path, report);
    }

    static std::filesystem::path Path(const std::string& _FileName);

private:
    static bool ReadFile(const std::filesystem::path& _Path, nlohmann::json& _Json);
    // Logs the report; true when it holds no errors.
    static bool Report(const std::filesystem::path& _Path, const JsonReadReport& _Report);
};
