#pragma once
#include "engine/assets/JsonRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One loaded asset; its name is the file's stem ("Mohawk" for ShopItems/Mohawk.json).
template <class T>
struct Resource
{
    std::string name;
    T value;
};

// Data assets under <assets>/resources, one JSON file each.
class Resources
{
public:
    // Every <assets>/resources/<_Folder>/*.json in name order. A file that does not parse or has a
    // bad field is logged (file, field, value) and left out; the others still load.
    template <JsonFieldRecord T>
    static std::vector<Resource<T>> LoadAll(const std::string& _Folder)
    {
        std::vector<Resource<T>> loaded;
        for (const std::filesystem::path& path : ListFolder(_Folder))
        {
            const std::optional<File> file = Parse(path, "skipped");
            if (!file)
                continue;
            if (std::optional<T> value = FromJson<T>(*file))
                loaded.push_back({file->name, std::move(*value)});
        }
        return loaded;
    }

    // <assets>/resources/<_Path>.json, e.g. Load<ShopItemData>("ShopItems/Mohawk"); nothing (logged)
    // when it is missing or broken.
    template <JsonFieldRecord T>
    static std::optional<T> Load(const std::string& _Path)
    {
        const std::optional<File> file = Parse(Path(_Path + ".json"), "cannot load");
        return file ? FromJson<T>(*file) : std::nullopt;
    }

    // <assets>/resources/<_Relative>.
    static std::filesystem::path Path(const std::string& _Relative);

private:
    struct File
    {
        std::string name;
        std::filesystem::path path;
        nlohmann::json json;
    };

    // The folder's *.json files in name order.
    static std::vector<std::filesystem::path> ListFolder(const std::string& _Folder);
    // Logs "<_Failure> <file>: <why>" when the file cannot be read or parsed.
    static std::optional<File> Parse(const std::filesystem::path& _Path, const char* _Failure);
    static void ReportSkipped(const File& _File, const JsonReadReport& _Report);
    static void ReportUnknown(const File& _File, const JsonReadReport& _Report);

    template <class T>
    static std::optional<T> FromJson(const File& _File)
    {
        T value{};
        JsonReadReport report;
        const bool ok = JsonRecord::Read(_File.json, value, report);
        ReportUnknown(_File, report);
        if (!ok)
        {
            ReportSkipped(_File, report);
            return std::nullopt;
        }
        return value;
    }
};
