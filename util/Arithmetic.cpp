/*
 * Raises ints to a power and maps values between ranges; misuse is logged and answered with a
 * fallback value.
 */
#include "util/Arithmetic.h"

#include "engine/core/Log.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace CustomPackages
{
namespace
{
std::string Number(float _V)
{
    std::ostringstream text;
    text << _V;
    return text.str();
}
} // namespace

int Arithmetic::IntPower(int _Value, int _Power)
{
    // Caught first, because pow would give infinity and the case would be reported as an overflow.
    if (_Value == 0 && _Power < 0)
    {
        Log::Error("Arithmetic.IntPower: 0 has no negative power, got _Power " + std::to_string(_Power) +
                   "; the answer is 0");
        return 0;
    }
    const double result = std::trunc(std::pow(static_cast<double>(_Value), static_cast<double>(_Power)));
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Tested before the cast, since converting a double outside the int range is undefined. 2 to
    // the power 31 is one too high and becomes 2147483647.
    if (result < lowest || result > highest)
    {
        Log::Error("Arithmetic.IntPower: " + std::to_string(_Value) + " to the power " + std::to_string(_Power) +
                   " does not fit an int; the answer is the nearest int");
        return result < lowest ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(result);
}

float Arithmetic::Remap(float _Value, float _MinIn, float _MaxIn, float _MinOut, float _MaxOut)
{
    if (_MaxIn == _MinIn)
    {
        Log::Error("Arithmetic.Remap: the input range is empty (_MinIn and _MaxIn are both " + Number(_MinIn) +
                   "); the answer is _MinOut, " + Number(_MinOut));
        return _MinOut;
    }
    // From [0, 10] to [100, 200], 5 gives 150 and 15 gives 250.
    return (_Value - _MinIn) * (_MaxOut - _MinOut) / (_MaxIn - _MinIn) + _MinOut;
}
} // namespace CustomPackages
