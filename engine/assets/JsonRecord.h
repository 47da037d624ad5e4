#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Records read from and written to JSON by field name. A record declares its fields once:
//
//   struct ShopItemData
//   {
//       int m_Price = 0;
//       std::string m_Name;
//       template <class V> void Fields(V& _V) { _V("m_Price", m_Price); _V("m_Name", m_Name); }
//   };
//
// Field types: int, float, bool, std::string, Vector2 and Vector3 ([x, y, z]), Color ("#RRGGBB",
// "#RRGGBBAA" or [r, g, b, a] from 0 to 1), enums (their integer), nested records and std::vector of
// any of these. An enum can limit its values by declaring `constexpr int JsonEnumCount(MyEnum)` beside it.
// Colours are written as hex, to the nearest byte; floats in their shortest form.

// What a read found wrong. A field with an error, or missing, keeps the record's value.
struct JsonReadReport
{
    // Values that could not be used, each naming the field and the value: m_Price: expected an integer, got "ten".
    std::vector<std::string> errors;
    // Keys of the JSON that no field reads (usually a misspelt name).
    std::vector<std::string> unknown;
    // Fields absent from the JSON with the value they keep; only filled by strict reads.
    std::vector<std::string> missing;

    bool ok() const { return errors.empty(); }
};

enum class JsonReadMode
{
    // Missing fields keep their defaults without comment.
    Lenient,
    // Missing fields are listed too.
    Strict,
};

namespace JsonDetail
{
struct FieldProbe
{
    template <class T>
    void operator()(const char*, T&)
    {
    }
};
} // namespace JsonDetail

template <class T>
concept JsonFieldRecord = requires(T& _Record, JsonDetail::FieldProbe& _Probe) { _Record.Fields(_Probe); };

namespace JsonDetail
{
template <class T>
struct IsVector : std::false_type
{
};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type
{
};

// The value as it appears in the file, shortened for a log line.
std::string Describe(const nlohmann::json& _Value);
std::string FieldPath(const std::string& _Parent, const std::string& _Name);

// Leaf values: false with _Error set (it names the value) when the JSON does not fit.
bool ReadLeaf(const nlohmann::json& _Json, int& _Out, std::string& _Error);
bool ReadLeaf(const nlohmann::json& _Json, float& _Out, std::string& _Error);
bool ReadLeaf(const nlohmann::json& _Json, bool& _Out, std::string& _Error);
bool ReadLeaf(const nlohmann::json& _Json, std::string& _Out, std::string& _Error);
bool ReadLeaf(const nlohmann::json& _Json, Vector2& _Out, std::string& _Error);
bool ReadLeaf(const nlohmann::json& _Json, Vector3& _Out, std::string& _Error);
bool ReadLeaf(const nlohmann::json& _Json, Color& _Out, std::string& _Error);
bool ReadEnumValue(const nlohmann::json& _Json, int _Count, int& _Out, std::string& _Error);

nlohmann::json WriteLeaf(int _Value);
nlohmann::json WriteLeaf(float _Value);
nlohmann::json WriteLeaf(bool _Value);
nlohmann::json WriteLeaf(const std::string& _Value);
nlohmann::json WriteLeaf(const Vector2& _Value);
nlohmann::json WriteLeaf(const Vector3& _Value);
nlohmann::json WriteLeaf(const Color& _Value);

template <class T>
nlohmann::json WriteValue(const T& _Value);

class Writer
{
public:
    explicit Writer(nlohmann::json& _Object) : m_Object(_Object) {}
    template <class T>
    void operator()(const char* _Name, T& _Field)
    {
        m_Object[_Name] = WriteValue(_Field);
    }

private:
    nlohmann::json& m_Object;
};

template <class T>
nlohmann::json WriteValue(const T& _Value)
{
    if constexpr (JsonFieldRecord<T>)
    {
        nlohmann::json object = nlohmann::json::object();
        Writer writer(object);
        // Fields() hands out mutable references, but the writer only reads them.
        const_cast<T&>(_Value).Fields(writer);
        return object;
    }
    else if constexpr (IsVector<T>::value)
    {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& element : _Value)
            array.push_back(WriteValue(element));
        return array;
    }
    else if constexpr (std::is_enum_v<T>)
        return static_cast<int64_t>(_Value);
    else
        return WriteLeaf(_Value);
}

class Reader
{
public:
    Reader(JsonReadReport& _Report, JsonReadMode _Mode) : m_Report(_Report), m_Mode(_Mode) {}

    template <class T>
    bool ReadValue(const nlohmann::json& _Json, T& _Out, const std::string& _Path)
    {
        if constexpr (JsonFieldRecord<T>)
            return ReadRecord(_Json, _Out, _Path);
        else if constexpr (IsVector<T>::value)
        {
            if (!_Json.is_array())
                return Error(_Path, "expected an array, got " + Describe(_Json));
            // All or nothing: a list with one bad element keeps its default.
            T values(_Json.size());
            bool ok = true;
            for (size_t i = 0; i < values.size(); ++i)
                ok = ReadValue(_Json[i], values[i], _Path + "[" + std::to_string(i) + "]") && ok;
            if (ok)
                _Out = std::move(values);
            return ok;
        }
        else if constexpr (std::is_enum_v<T>)
        {
            int count = -1;
            if constexpr (requires { JsonEnumCount(T{}); })
                count = JsonEnumCount(T{});
            int value = 0;
            std::string error;
            if (!ReadEnumValue(_Json, count, value, error))
                return Error(_Path, error);
            _Out = static_cast<T>(value);
            return true;
        }
        else
        {
            std::string error;
            if (!ReadLeaf(_Json, _Out, error))
                return Error(_Path, error);
            return true;
        }
    }

    template <class T>
    bool ReadRecord(const nlohmann::json& _Json, T& _Record, const std::string& _Path)
    {
        if (!_Json.is_object())
            return Error(_Path.empty() ? std::string("(top level)") : _Path,
                         "expected an object, got " + Describe(_Json));
        const size_t errorsBefore = m_Report.errors.size();
        FieldVisitor visitor{*this, _Json, _Path, {}};
        _Record.Fields(visitor);
        for (const auto& item : _Json.items())
        {
            bool known = false;
            for (const std::string& name : visitor.seen)
                known = known || name == item.key();
            if (!known)
                m_Report.unknown.push_back(FieldPath(_Path, item.key()));
        }
        return m_Report.errors.size() == errorsBefore;
    }

private:
    struct FieldVisitor
    {
        Reader& reader;
        const nlohmann::json& object;
        const std::string& path;
        std::vector<std::string> seen;

        template <class T>
        void operator()(const char* _Name, T& _Field)
        {
            seen.emplace_back(_Name);
            const auto it = object.find(_Name);
            if (it != object.end())
                reader.ReadValue(*it, _Field, FieldPath(path, _Name));
            else if (reader.m_Mode == JsonReadMode::Strict)
                reader.m_Report.missing.push_back(FieldPath(path, _Name) + " (keeps " +
                                                  Describe(WriteValue(_Field)) + ")");
        }
    };

    bool Error(const std::string& _Path, const std::string& _Message)
    {
        m_Report.errors.push_back(_Path + ": " + _Message);
        return false;
    }

    JsonReadReport& m_Report;
    JsonReadMode m_Mode;
};
} // namespace JsonDetail

class JsonRecord
{
public:
    // Reads the fields present in _Json into _Record; true when nothing was wrong. Fields that are
    // missing or bad keep their values.
    template <JsonFieldRecord T>
    static bool Read(const nlohmann::json& _Json, T& _Record, JsonReadReport& _Report,
                     JsonReadMode _Mode = JsonReadMode::Lenient)
    {
        JsonDetail::Reader reader(_Report, _Mode);
        return reader.ReadRecord(_Json, _Record, "");
    }

    // The short form: only the errors matter.
    template <JsonFieldRecord T>
    static bool Read(const nlohmann::json& _Json, T& _Record, std::vector<std::string>& _Errors)
    {
        JsonReadReport report;
        const bool ok = Read(_Json, _Record, report);
        _Errors.insert(_Errors.end(), report.errors.begin(), report.errors.end());
        return ok;
    }

    template <JsonFieldRecord T>
    static nlohmann::json Write(const T& _Record)
    {
        return JsonDetail::WriteValue(_Record);
    }
};
