/*
 * Pins down the in-place list helpers: swapping, shuffling, rotating and exchanging blocks. A
 * typical test builds a small list, passes its address to a helper, then compares the whole list
 * with the expected one and looks at the captured log. Refused calls must log an error and leave
 * the list as it was. The shuffle tests also depend on the shared Random state, so they seed it
 * before drawing.
 */
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "util/ExtensionMethodsList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using CustomPackages::ExtensionMethodsList;

namespace
{
using Strings = std::vector<std::string>;

// Answers 0, 1, ... _Count - 1, so an element's value is also its starting index and any move
// shows up in a comparison.
std::vector<int> Iota(int _Count)
{
    std::vector<int> values(_Count);
    std::iota(values.begin(), values.end(), 0);
    return values;
}
} // namespace

TEST(ExtensionMethodsListTest, EveryHelperRefusesANullList)
{
    LogCapture log;
    std::vector<int>* none = nullptr;
    ExtensionMethodsList::Swap(none, 0, 1);
    ExtensionMethodsList::Shuffle(none, 0);
    ExtensionMethodsList::Shift(none, 1);
    ExtensionMethodsList::SwapRange(none, 0, 0, 1, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't swap indexes, the list is null"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't shuffle, the list is null"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't shift, the list is null"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't swap index range, the list is null"));
    // One error per call: a helper that logged twice, or went on after the null check, would
    // change this total.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 4);
}

TEST(ExtensionMethodsListTest, SwapExchangesTwoElements)
{
    Strings list{"a", "b", "c"};
    ExtensionMethodsList::Swap(&list, 0, 2);
    EXPECT_EQ(list, (Strings{"c", "b", "a"}));
    // Swapping an index with itself is allowed and changes nothing.
    ExtensionMethodsList::Swap(&list, 1, 1);
    EXPECT_EQ(list, (Strings{"c", "b", "a"}));
}

TEST(ExtensionMethodsListTest, SwapOutOfRangeNamesTheLargerIndexAndTheCount)
{
    struct Case
    {
        int first, second;
    };
    // The pairs put the bad index first and second. The last one, 5 in a list of 5, shows that an
    // index equal to the count is already out of range, and its message reads "5 > 5".
    for (const Case c : {Case{2, 7}, Case{7, 2}, Case{5, 0}})
    {
        SCOPED_TRACE(std::to_string(c.first) + "," + std::to_string(c.second));
        LogCapture log;
        std::vector<int> list = Iota(5);
        ExtensionMethodsList::Swap(&list, c.first, c.second);
        const int larger = std::max(c.first, c.second);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't swap indexes, the list is out of range : " +
                                                      std::to_string(larger) + " > 5"));
        EXPECT_EQ(list, Iota(5));
    }
}

TEST(ExtensionMethodsListTest, ShuffleFromTheLastIndexOrBeyondChangesNothing)
{
    // With 10 elements, index 9 is the last, so a shuffle starting there has nothing to exchange
    // it with. Starts past the end are accepted quietly as well, unlike a negative start, which is
    // an error.
    for (const int min : {9, 10, 11, 50})
    {
        SCOPED_TRACE(min);
        Random::InitState(3);
        LogCapture log;
        std::vector<int> list = Iota(10);
        ExtensionMethodsList::Shuffle(&list, min);
        EXPECT_EQ(list, Iota(10));
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST(ExtensionMethodsListTest, ShuffleKeepsTheElementsAndThePlacesBeforeMin)
{
    // The fixed seed makes the inequality check below repeatable, since a random shuffle could by
    // chance return the original order.
    Random::InitState(11);
    std::vector<int> list = Iota(20);
    ExtensionMethodsList::Shuffle(&list, 4);
    EXPECT_EQ(std::vector<int>(list.begin(), list.begin() + 4), Iota(4));
    EXPECT_NE(list, Iota(20));
    // Sorting undoes the shuffle, so equality here proves that no element was lost or duplicated.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, Iota(20));
}

// The match's spawn order depends on this exact sequence of draws: for each i, j over the whole range.
TEST(ExtensionMethodsListTest, ShuffleDrawsOverTheWholeRangeForEveryIndexAndRepeatsWithTheSeed)
{
    for (const int min : {0, 1, 3})
    {
        SCOPED_TRACE(min);
        Random::InitState(42);
        std::vector<int> expected = Iota(12);
        // Reference version of the shuffle. The second index is drawn from min up to 11 for each
        // i, not from i upwards, and there is one draw per index: nine when min is 3. Another
        // shuffle could be just as random and still fail here, because the number, order and
        // bounds of the draws are part of the contract.
        for (int i = min; i < 12; ++i)
            std::swap(expected[i], expected[Random::Range(min, 12)]);

        // Random keeps one state for the whole program, so it is seeded again before each run to
        // replay the same draws.
        Random::InitState(42);
        std::vector<int> first = Iota(12);
        ExtensionMethodsList::Shuffle(&first, min);
        Random::InitState(42);
        std::vector<int> second = Iota(12);
        ExtensionMethodsList::Shuffle(&second, min);
        EXPECT_EQ(first, expected);
        EXPECT_EQ(second, first);
    }
}

TEST(ExtensionMethodsListTest, ShuffleRefusesANegativeStart)
{
    LogCapture log;
    std::vector<int> list = Iota(4);
    ExtensionMethodsList::Shuffle(&list, -1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(list, Iota(4));
}

TEST(ExtensionMethodsListTest, ShiftRotatesOrRefusesTooLargeOffsets)
{
    struct Case
    {
        // Positive offsets move elements towards the end and wrap, negative ones towards the
        // start. In a list of 3, an offset of 2 therefore gives the same result as -1.
        int offset;
        Strings expected;
        bool refused;
    };
    const Strings abc{"a", "b", "c"};
    // The size of the offset must stay below the count: 3 on three elements is refused, although a
    // full turn would change nothing.
    const Case cases[] = {
        {1, {"c", "a", "b"}, false},  {-1, {"b", "c", "a"}, false}, {2, {"b", "c", "a"}, false},
        {-2, {"c", "a", "b"}, false}, {0, abc, false},              {3, abc, true},
        {-3, abc, true},              {7, abc, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        LogCapture log;
        Strings list = abc;
        ExtensionMethodsList::Shift(&list, c.offset);
        EXPECT_EQ(list, c.expected);
        // Checked together with the total below, so a refusal logs this message and no other
        // error.
        EXPECT_EQ(log.Count(LogLevel::Error, "Can't shift, the list does not have enough elements"), c.refused ? 1 : 0);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), c.refused ? 1 : 0);
    }
}

TEST(ExtensionMethodsListTest, SwapRangeExchangesBlocksOfAnyLength)
{
    struct Case
    {
        // Both ends of a block are inclusive, so 0 and 1 mean two elements.
        int baseFirst, baseSecond, destFirst, destSecond;
        Strings expected;
    };
    // Blocks of unequal length also move what lies between them: exchanging "a" with "c", "d", "e"
    // pushes "b" from index 1 to index 3.
    const Case cases[] = {
        {0, 1, 3, 4, {"d", "e", "c", "a", "b", "f"}},
        {1, 0, 4, 3, {"d", "e", "c", "a", "b", "f"}}, // either end first
        {3, 4, 0, 1, {"d", "e", "c", "a", "b", "f"}}, // either block first
        {0, 0, 2, 4, {"c", "d", "e", "b", "a", "f"}}, // a short block and a long one
        {1, 1, 5, 5, {"a", "f", "c", "d", "e", "b"}}, // single elements, like Swap
        {0, 2, 3, 5, {"d", "e", "f", "a", "b", "c"}}, // adjacent blocks
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.baseFirst << "," << c.baseSecond << " <-> " << c.destFirst << ","
                                          << c.destSecond);
        LogCapture log;
        Strings list{"a", "b", "c", "d", "e", "f"};
        ExtensionMethodsList::SwapRange(&list, c.baseFirst, c.baseSecond, c.destFirst, c.destSecond);
        EXPECT_EQ(list, c.expected);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST(ExtensionMethodsListTest, SwapRangeRefusesOutOfRangeAndOverlappingBlocks)
{
    const Strings original{"a", "b", "c", "d"};
    {
        LogCapture log;
        Strings list = original;
        // The second block is given backwards as 9 to 6, and the message still names the largest
        // index.
        ExtensionMethodsList::SwapRange(&list, 0, 1, 9, 6);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Can't swap index range, the list is out of range : 9 > 4"));
        EXPECT_EQ(list, original);
    }
    {
        LogCapture log;
        Strings list = original;
        // Index 2 belongs to both blocks, so no exchange is well defined and the list stays
        // untouched.
        ExtensionMethodsList::SwapRange(&list, 0, 2, 2, 3);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_EQ(list, original);
    }
}
