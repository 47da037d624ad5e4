#pragma once

namespace CustomPackages
{
// Small numeric helpers of the utility packages.
class Arithmetic
{
public:
    // _Value to the power _Power, worked out in double precision and truncated towards zero (so a
    // negative power of anything but 1 or -1 gives 0). A result beyond the int range is logged and
    // answered as the nearest int; 0 to a negative power is logged and answered as 0.
    static int IntPower(int _Value, int _Power);

    // Maps _Value from [_MinIn, _MaxIn] onto [_MinOut, _MaxOut], without clamping: values outside the
    // input range land outside the output range. An empty input range (_MinIn equal to _MaxIn) maps
    // nothing: it is logged and answered as _MinOut.
    static float Remap(float _Value, float _MinIn, float _MaxIn, float _MinOut, float _MaxOut);
};
} // namespace CustomPackages
