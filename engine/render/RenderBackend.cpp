/*
 * Maps each world to the one backend that draws it, compared by address, behind a mutex that every
 * access takes.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct Registry
{
    std::mutex mutex;
    // Neither pointer is owned, so a backend has to unregister before it or its world is
    // destroyed.
    std::vector<std::pair<const World*, RenderBackend*>> entries;
};

// Simulator jobs run worlds on several threads; they never register, but they may ask.
Registry& TheRegistry()
{
    static Registry s_Registry;
    return s_Registry;
}
} // namespace

RenderBackend* RenderBackend::For(const World& _World)
{
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    for (const auto& [world, backend] : r.entries)
        if (world == &_World)
            return backend;
    return nullptr;
}

void RenderBackend::Register(const World& _World, RenderBackend& _Backend)
{
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    for (auto& entry : r.entries)
        if (entry.first == &_World)
        {
            entry.second = &_Backend;
            return;
        }
    r.entries.emplace_back(&_World, &_Backend);
}

void RenderBackend::Unregister(const World& _World, const RenderBackend& _Backend)
{
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    // Both pointers must match: if B has replaced A for a world, a late call from A leaves B's
    // entry alone.
    std::erase_if(r.entries, [&](const auto& _Entry) { return _Entry.first == &_World && _Entry.second == &_Backend; });
}
