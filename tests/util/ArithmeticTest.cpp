/*
 * Checks integer powers and linear range mapping, on input that has a true answer and on input
 * that has none. Cases sit in tables that a loop runs through, and the failing values are streamed
 * into the assertion message. Where no true answer exists, the tests hold the returned fallback
 * and the logged error text together, so changing either one breaks them.
 */
#include "engine/core/Log.h"
#include "util/Arithmetic.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using CustomPackages::Arithmetic;

TEST(Arithmetic, IntPowerTruncatesTowardsZero)
{
    struct Case
    {
        int value, power, expected;
    };
    // Reaches the edges of int: 46340 squared stays just under the maximum of 2147483647, and -2
    // to the 31 is exactly the minimum, so neither may log. 2 to the -1 is 0.5 and truncates to 0.
    const Case cases[] = {
        {2, 10, 1024}, {-2, 3, -8}, {-3, 2, 9}, {5, 0, 1},  {0, 0, 1},   {0, 5, 0},
        {2, -1, 0},    {1, -5, 1},  {-1, -3, -1}, {-1, 4, 1}, {46340, 2, 2147395600},
        {-2, 31, std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Arithmetic::IntPower(c.value, c.power), c.expected) << c.value << " ^ " << c.power;
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    }
}

TEST(Arithmetic, IntPowerBeyondAnIntIsLoggedAndAnsweredWithTheNearestInt)
{
    struct Case
    {
        int value, power, expected;
        const char* message;
    };
    // -10 to the 11 is negative because the power is odd, so the nearest int is the minimum.
    const Case cases[] = {
        {2, 31, std::numeric_limits<int>::max(),
         "Arithmetic.IntPower: 2 to the power 31 does not fit an int; the answer is the nearest int"},
        {-10, 11, std::numeric_limits<int>::min(),
         "Arithmetic.IntPower: -10 to the power 11 does not fit an int; the answer is the nearest int"},
        {0, -2, 0, "Arithmetic.IntPower: 0 has no negative power, got _Power -2; the answer is 0"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Arithmetic::IntPower(c.value, c.power), c.expected) << c.message;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
    }
}

TEST(Arithmetic, RemapIsLinearAndNotClamped)
{
    struct Case
    {
        float value, minIn, maxIn, minOut, maxOut, expected;
    };
    // Either range may run backwards: 2 from [4, 0] is (2 - 4) / (0 - 4) = 0.5 of the way.
    const Case cases[] = {
        {5, 0, 10, 0, 100, 50},    {15, 0, 10, 0, 100, 150}, {-5, 0, 10, 0, 100, -50},
        {0.25f, 0, 1, 10, 0, 7.5f}, {2, 4, 0, 0, 1, 0.5f},    {-1, -2, 0, 100, 200, 150},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Arithmetic::Remap(c.value, c.minIn, c.maxIn, c.minOut, c.maxOut), c.expected)
            << c.value << " from [" << c.minIn << ", " << c.maxIn << "] to [" << c.minOut << ", " << c.maxOut << "]";
}

TEST(Arithmetic, RemapFromAnEmptyRangeIsLoggedAndAnsweredWithTheOutputStart)
{
    LogCapture log;
    // The input width is 2 - 2 = 0, so there is no fraction to compute.
    EXPECT_EQ(Arithmetic::Remap(3, 2, 2, 7, 9), 7.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Arithmetic.Remap: the input range is empty (_MinIn and _MaxIn are both "
                                              "2); the answer is _MinOut, 7"));
}
