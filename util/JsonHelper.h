#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CustomPackages
{
// JSON files and arrays for any record with nlohmann's to_json / from_json. Output is indented.
// Malformed JSON, a record of the wrong shape or an unwritable path is logged as an error naming the file
// and answered with an empty result (or false): the safe choice, as a damaged file must not bring the game
// down.
class JsonHelper
{
public:
    template <class T>
    struct Wrapper
    {
        std::vector<T> array;
    };

    // Replaces the file, or appends the text to it.
    template <class T>
    static bool Save(const std::string& _filePath, const T& _item, bool append)
    {
        const std::optional<nlohmann::json> json = ToJson(_item, FileSource(_filePath));
        return json && WriteText(_filePath, Dump(*json), append);
    }
    template <class T>
    static bool SaveArray(const std::string& _filePath, const std::vector<T>& _item, bool append)
    {
        const std::optional<nlohmann::json> json = ToJson(Wrapper<T>{_item}, FileSource(_filePath));
        return json && WriteText(_filePath, Dump(*json), append);
    }

    // No record when the file does not exist or cannot be read as one.
    template <class T>
    static std::optional<T> Load(const std::string& _filePath)
    {
        std::string text;
        if (!ReadText(_filePath, text))
            return std::nullopt;
        const std::optional<nlohmann::json> json = Parse(text, FileSource(_filePath));
        return json ? FromJson<T>(*json, FileSource(_filePath)) : std::nullopt;
    }
    // Reads a file written by SaveArray; an empty list when it does not exist.
    template <class T>
    static std::vector<T> LoadArray(const std::string& _filePath)
    {
        std::string text;
        if (!ReadText(_filePath, text))
            return {};
        return ArrayOfWrapper<T>(text, FileSource(_filePath));
    }

    // {"array": [...]}, indented.
    template <class T>
    static std::string ToJsonArray(const std::vector<T>& array)
    {
        const std::optional<nlohmann::json> json = ToJson(Wrapper<T>{array}, "an array");
        return json ? Dump(*json) : std::string();
    }
    template <class T>
    static std::vector<T> FromJsonArrayWithWrapper(const std::string& json)
    {
        return ArrayOfWrapper<T>(json, "JSON text");
    }
    // A bare array, read by wrapping it first.
    template <class T>
    static std::vector<T> FromJsonArray(const std::string& json)
    {
        return ArrayOfWrapper<T>("{ \"array\": " + json + "}", "JSON text");
    }

private:
    template <class T>
    static std::optional<nlohmann::json> ToJson(const T& _Value, const std::string& _Target)
    {
        try
        {
            return nlohmann::json(_Value);
        }
        catch (const nlohmann::json::exception& _Error)
        {
            LogError(_Target, std::string("cannot be written as JSON: ") + _Error.what());
            return std::nullopt;
        }
    }
    template <class T>
    static std::optional<T> FromJson(const nlohmann::json& _Json, const std::string& _Source)
    {
        // The library converts a number into an int or a float field with a plain cast, undefined
        // beyond their range: such a number is refused before any field is read.
        if (const std::string huge = FindNumberBeyondFields(_Json); !huge.empty())
        {
            LogError(_Source, "holds a number no int or float field can take: " + huge);
            return std::nullopt;
        }
        try
        {
            return _Json.get<T>();
        }
        catch (const nlohmann::json::exception& _Error)
        {
            LogError(_Source, std::string("does not hold the expected record: ") + _Error.what());
            return std::nullopt;
        }
    }
    template <class T>
    static std::vector<T> ArrayOfWrapper(const std::string& _Text, const std::string& _Source)
    {
        const std::optional<nlohmann::json> json = Parse(_Text, _Source);
        if (!json)
            return {};
        if (!json->is_object() || !json->contains("array") || !(*json)["array"].is_array())
        {
            LogError(_Source, "is not an object with an \"array\" member");
            return {};
        }
        std::optional<Wrapper<T>> wrapper = FromJson<Wrapper<T>>(*json, _Source);
        return wrapper ? std::move(wrapper->array) : std::vector<T>();
    }

    static std::string Dump(const nlohmann::json& _Json);
    // The first number with a fraction or exponent beyond an int's range (so beyond a float's too), as
    // written; empty when there is none.
    static std::string FindNumberBeyondFields(const nlohmann::json& _Json);
    static std::optional<nlohmann::json> Parse(const std::string& _Text, const std::string& _Source);
    // False (quietly) when the file does not exist; false with an error when it exists but cannot be read.
    static bool ReadText(const std::string& _Path, std::string& _Text);
    static bool WriteText(const std::string& _Path, const std::string& _Text, bool _Append);
    static std::string FileSource(const std::string& _Path);
    static void LogError(const std::string& _Source, const std::string& _Problem);
};

template <class T>
void to_json(nlohmann::json& _Json, const JsonHelper::Wrapper<T>& _Wrapper)
{
    _Json = nlohmann::json{{"array", _Wrapper.array}};
}
template <class T>
void from_json(const nlohmann::json& _Json, JsonHelper::Wrapper<T>& _Wrapper)
{
    _Json.at("array").get_to(_Wrapper.array);
}
} // namespace CustomPackages
