#pragma once
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

// The whole text is a number of that type (no sign for unsigned types, no trailing characters, so no
// fraction for an integer type); a floating-point number must be finite ("nan" and "inf" are refused).
template <class T>
bool ParseNumber(const std::string& _Text, T& _Out)
{
    const char* end = _Text.data() + _Text.size();
    T value{};
    const auto result = std::from_chars(_Text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    if constexpr (std::is_floating_point_v<T>)
    {
        if (!std::isfinite(value))
            return false;
    }
    _Out = value;
    return true;
}
