/*
 * Gives every call its own number, from 1, across threads.
 */
#include "engine/render/GpuSlot.h"

#include <atomic>

uint64_t NextResourceVersion()
{
    static std::atomic<uint64_t> s_Next{1};
    return s_Next.fetch_add(1, std::memory_order_relaxed);
}
