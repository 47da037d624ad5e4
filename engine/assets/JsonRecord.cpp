/*
 * Converts single JSON values to and from the leaf types a record can hold, and builds the texts
 * used in read reports. The Reader template picks a ReadLeaf overload by field type; one that does
 * not accept the value returns false with a message quoting it, and Reader puts the field path in
 * front. Writing goes the other way through WriteLeaf, where floats pass through Clean and colours
 * become hex strings.
 */
#include "engine/assets/JsonRecord.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdlib>

using nlohmann::json;

namespace JsonDetail
{
namespace
{
constexpr size_t c_MaxDescribed = 80;

// A number a float can hold: beyond its range the conversion is undefined, and the value is no
// tuning anyone meant.
bool FitsFloat(const json& _Json)
{
    // Integers need no range test: the largest 64-bit one, about 1.8e19, is far below FLT_MAX,
    // about 3.4e38.
    if (!_Json.is_number_float())
        return _Json.is_number();
    const double value = _Json.get<double>();
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(FLT_MAX);
}

// The length must match exactly. A failure part way leaves earlier elements written ([1, "a"] sets
// _Out[0]), so callers pass a scratch array and copy it only on success.
bool ReadNumbers(const json& _Json, float* _Out, size_t _Count)
{
    if (!_Json.is_array() || _Json.size() != _Count)
        return false;
    for (size_t i = 0; i < _Count; ++i)
    {
        if (!FitsFloat(_Json[i]))
            return false;
        _Out[i] = _Json[i].get<float>();
    }
    return true;
}

// Doubles that print as the float's shortest form: 0.1f is written 0.1, not 0.10000000149011612.
double Clean(float _Value)
{
    char buffer[32];
    // to_chars writes no terminator; the byte held back leaves room for the one strtod needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, _Value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}
} // namespace

std::string Describe(const json& _Value)
{
    // The replace handler substitutes invalid UTF-8, where the default one would throw while an
    // error is being reported.
    std::string text = _Value.dump(-1, ' ', false, json::error_handler_t::replace);
    // The limit includes the dots: 77 bytes of text plus three.
    if (text.size() > c_MaxDescribed)
        text = text.substr(0, c_MaxDescribed - 3) + "...";
    return text;
}

std::string FieldPath(const std::string& _Parent, const std::string& _Name)
{
    return _Parent.empty() ? _Name : _Parent + "." + _Name;
}

bool ReadLeaf(const json& _Json, int& _Out, std::string& _Error)
{
    bool inRange = false;
    // Unsigned goes first because is_number_integer is true for it as well, and reading
    // 18446744073709551615 as int64_t would give -1 and pass the range test. A value written 3.0
    // is a float and is refused.
    if (_Json.is_number_unsigned())
        inRange = _Json.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    else if (_Json.is_number_integer())
        inRange = _Json.get<int64_t>() >= INT_MIN && _Json.get<int64_t>() <= INT_MAX;
    else
    {
        _Error = "expected an integer, got " + Describe(_Json);
        return false;
    }
    if (!inRange)
    {
        _Error = "integer out of range: " + Describe(_Json);
        return false;
    }
    _Out = _Json.get<int>();
    return true;
}

bool ReadLeaf(const json& _Json, float& _Out, std::string& _Error)
{
    if (!_Json.is_number())
    {
        _Error = "expected a number, got " + Describe(_Json);
        return false;
    }
    if (!FitsFloat(_Json))
    {
        _Error = "number out of range: " + Describe(_Json);
        return false;
    }
    _Out = _Json.get<float>();
    return true;
}

bool ReadLeaf(const json& _Json, bool& _Out, std::string& _Error)
{
    if (!_Json.is_boolean())
    {
        _Error = "expected true or false, got " + Describe(_Json);
        return false;
    }
    _Out = _Json.get<bool>();
    return true;
}

bool ReadLeaf(const json& _Json, std::string& _Out, std::string& _Error)
{
    if (!_Json.is_string())
    {
        _Error = "expected a string, got " + Describe(_Json);
        return false;
    }
    _Out = _Json.get<std::string>();
    return true;
}

bool ReadLeaf(const json& _Json, Vector2& _Out, std::string& _Error)
{
    float v[2];
    if (!ReadNumbers(_Json, v, 2))
    {
        _Error = "expected [x, y], got " + Describe(_Json);
        return false;
    }
    _Out = {v[0], v[1]};
    return true;
}

bool ReadLeaf(const json& _Json, Vector3& _Out, std::string& _Error)
{
    float v[3];
    if (!ReadNumbers(_Json, v, 3))
    {
        _Error = "expected [x, y, z], got " + Describe(_Json);
        return false;
    }
    _Out = {v[0], v[1], v[2]};
    return true;
}

bool ReadLeaf(const json& _Json, Color& _Out, std::string& _Error)
{
    // A string that is not a hex colour falls through; ReadNumbers refuses it as no array, so it
    // ends at the last error below.
    if (_Json.is_string() && Color::TryParseHex(_Json.get<std::string>(), _Out))
        return true;
    // Alpha starts at 1 and stays so for a three-element array, since the four-element attempt
    // fails on length before writing anything.
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (ReadNumbers(_Json, c, 4) || ReadNumbers(_Json, c, 3))
    {
        // Byte values such as [255, 128, 0] are the usual slip; they would make a glaring colour.
        for (const float component : c)
        {
            if (component < 0.0f || component > 1.0f)
            {
                _Error = "colour components go from 0 to 1, got " + Describe(_Json);
                return false;
            }
        }
        _Out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    _Error = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], got " + Describe(_Json);
    return false;
}

bool ReadEnumValue(const json& _Json, int _Count, int& _Out, std::string& _Error)
{
    int value = 0;
    if (!ReadLeaf(_Json, value, _Error))
        return false;
    // A negative count means no limit; Reader passes -1 for enums without JsonEnumCount. With a
    // count of 3, values 0 to 2 pass.
    if (_Count >= 0 && (value < 0 || value >= _Count))
    {
        _Error = "expected a value from 0 to " + std::to_string(_Count - 1) + ", got " + Describe(_Json);
        return false;
    }
    _Out = value;
    return true;
}

json WriteLeaf(int _Value) { return _Value; }
json WriteLeaf(float _Value) { return Clean(_Value); }
json WriteLeaf(bool _Value) { return _Value; }
json WriteLeaf(const std::string& _Value) { return _Value; }
json WriteLeaf(const Vector2& _Value) { return json::array({Clean(_Value.x), Clean(_Value.y)}); }
json WriteLeaf(const Vector3& _Value) { return json::array({Clean(_Value.x), Clean(_Value.y), Clean(_Value.z)}); }

json WriteLeaf(const Color& _Value)
{
    // In the nine-character form the alpha digits sit at 7 and 8: "#FF8000FF" shortens to
    // "#FF8000", while "#FF800080" stays whole.
    std::string hex = _Value.ToHex();
    // Opaque colours read better without their alpha.
    if (hex.size() == 9 && hex.compare(7, 2, "FF") == 0)
        hex.resize(7);
    return hex;
}
} // namespace JsonDetail
