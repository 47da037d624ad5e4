/*
 * Replaces the global allocation operators of the program it is linked into, so that allocations
 * through them raise one shared count. Frees leave the count alone: it only grows, and readers
 * compare two readings.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> g_Allocations{0};

void* Allocate(std::size_t _Size)
{
    // Relaxed order is enough: the number must be exact across threads but orders no other memory.
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a failure, so an empty request
    // asks for one byte.
    return std::malloc(_Size ? _Size : 1);
}
} // namespace

long HeapCounter::Count() { return g_Allocations.load(std::memory_order_relaxed); }
void HeapCounter::Add() { g_Allocations.fetch_add(1, std::memory_order_relaxed); }

void* operator new(std::size_t _Size)
{
    if (void* p = Allocate(_Size))
        return p;
    throw std::bad_alloc();
}
// Goes through the single-object form, so an array counts once and also throws on failure.
void* operator new[](std::size_t _Size) { return operator new(_Size); }
void* operator new(std::size_t _Size, const std::nothrow_t&) noexcept { return Allocate(_Size); }
void* operator new[](std::size_t _Size, const std::nothrow_t&) noexcept { return Allocate(_Size); }
// The memory came from malloc, so each form of delete must hand it to free.
void operator delete(void* _Ptr) noexcept { std::free(_Ptr); }
void operator delete[](void* _Ptr) noexcept { std::free(_Ptr); }
void operator delete(void* _Ptr, std::size_t) noexcept { std::free(_Ptr); }
void operator delete[](void* _Ptr, std::size_t) noexcept { std::free(_Ptr); }
void operator delete(void* _Ptr, const std::nothrow_t&) noexcept { std::free(_Ptr); }
void operator delete[](void* _Ptr, const std::nothrow_t&) noexcept { std::free(_Ptr); }
