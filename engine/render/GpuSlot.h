#pragma once
#include <cstdint>
#include <memory>

// Data a drawing backend hangs on a resource (GL buffers, texture names). Deleted with the resource.
class GpuResource
{
public:
    virtual ~GpuResource() = default;
};

// The backend's slot on a mesh or texture. A copy starts empty: the copy is a new resource to upload.
class GpuSlot
{
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) { return *this; }
    GpuSlot(GpuSlot&&) noexcept {}
    GpuSlot& operator=(GpuSlot&&) noexcept { return *this; }

    GpuResource* get() const { return m_Data.get(); }
    template <class T>
    T* As() const
    {
        return static_cast<T*>(m_Data.get());
    }
    // Const, as drawing reads resources through const references.
    void Set(std::unique_ptr<GpuResource> _Data) const { m_Data = std::move(_Data); }
    void Reset() const { m_Data.reset(); }

private:
    mutable std::unique_ptr<GpuResource> m_Data;
};

// Versions come from one counter so that two resources never share a version: a backend that caches
// "uploaded version" stays right even when one mesh is assigned over another.
uint64_t NextResourceVersion();
