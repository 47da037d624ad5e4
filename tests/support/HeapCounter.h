#pragma once

// Counts the heap allocations of a test program, so that a test can check that a stretch of frames
// allocates nothing. A test program that uses it gets counting replacements of the global operator new;
// they live in their own file so the compiler never pairs them up with the frees it inlines elsewhere.
namespace HeapCounter
{
long Count();
// For allocators that bypass operator new (Bullet's own, for one).
void Add();
} // namespace HeapCounter

// Allocations since this scope began.
class AllocationScope
{
public:
    AllocationScope() : m_Start(HeapCounter::Count()) {}
    long count() const { return HeapCounter::Count() - m_Start; }

private:
    long m_Start;
};
