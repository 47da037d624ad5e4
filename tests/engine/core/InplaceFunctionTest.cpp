/*
 * Checks that a callable kept inside the function object moves with it, is destroyed once and
 * needs no heap, by counting live Tracked instances in one test and allocations in the other.
 */
#include "engine/core/InplaceFunction.h"
#include "tests/support/HeapCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts the copies of it alive, so that a leak or a double destruction shows.
struct Tracked
{
    static inline int alive = 0;
    int* calls;
    explicit Tracked(int* _Calls) : calls(_Calls) { ++alive; }
    Tracked(const Tracked& _Other) : calls(_Other.calls) { ++alive; }
    Tracked(Tracked&& _Other) noexcept : calls(_Other.calls) { ++alive; }
    ~Tracked() { --alive; }
    void operator()() const { ++*calls; }
};
} // namespace

TEST(InplaceFunction, MovesItsCallableAlongAndDestroysItOnce)
{
    int calls = 0;
    {
        // The temporary Tracked is gone by the end of this statement, so one stored instance
        // remains.
        InplaceFunction<void()> first{Tracked(&calls)};
        EXPECT_EQ(Tracked::alive, 1);
        InplaceFunction<void()> second = std::move(first);
        EXPECT_FALSE(first);
        ASSERT_TRUE(second);
        EXPECT_EQ(Tracked::alive, 1) << "a move leaves nothing behind";
        second();
        EXPECT_EQ(calls, 1);

        InplaceFunction<void()> third;
        third = std::move(second);
        third();
        EXPECT_EQ(calls, 2);
        third = nullptr;
        EXPECT_FALSE(third);
        EXPECT_EQ(Tracked::alive, 0);
        // Left for the end of the block, so that third's destructor has something to destroy.
        third = Tracked(&calls);
    }
    EXPECT_EQ(Tracked::alive, 0) << "the last owner destroys it";
}

TEST(InplaceFunction, HoldsACaptureLargerThanTwoPointersWithoutTheHeap)
{
    // What std::function would put on the heap: a shared owner and more.
    const auto owner = std::make_shared<int>(41);
    int result = 0;
    // Starts after make_shared, whose allocation is not the one under test.
    const AllocationScope heap;
    InplaceFunction<void(int)> add = [owner, &result](int _Amount) { result = *owner + _Amount; };
    InplaceFunction<void(int)> moved = std::move(add);
    moved(1);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(heap.count(), 0);
}
