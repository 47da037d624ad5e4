#include "apps/MallocCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace
{
std::atomic<long> g_Count{0};
void Counted() { g_Count.fetch_add(1, std::memory_order_relaxed); }
} // namespace

long MallocCounter::Count() { return g_Count.load(std::memory_order_relaxed); }

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; it tells us of each allocation through its hook instead (the sanitizer
// runtime has it; not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*_OnMalloc)(const volatile void*, size_t),
                                                         void (*_OnFree)(const volatile void*));

namespace
{
void OnMalloc(const volatile void*, size_t) { Counted(); }
void OnFree(const volatile void*) {}
[[maybe_unused]] const int g_Installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
} // namespace
#else
// glibc's allocator under its own names: an executable's malloc stands in front of the library's for
// every caller, and these hand the work on. free needs no stand-in (the memory is the same allocator's).
extern "C"
{
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);

void* malloc(size_t _Size)
{
    Counted();
    return __libc_malloc(_Size);
}
void* calloc(size_t _Count, size_t _Size)
{
    Counted();
    return __libc_calloc(_Count, _Size);
}
void* realloc(void* _Ptr, size_t _Size)
{
    Counted();
    return __libc_realloc(_Ptr, _Size);
}
void* memalign(size_t _Alignment, size_t _Size)
{
    Counted();
    return __libc_memalign(_Alignment, _Size);
}
void* aligned_alloc(size_t _Alignment, size_t _Size)
{
    Counted();
    return __libc_memalign(_Alignment, _Size);
}
int posix_memalign(void** _Out, size_t _Alignment, size_t _Size)
{
    if (_Alignment < sizeof(void*) || (_Alignment & (_Alignment - 1)) != 0)
        return EINVAL;
    Counted();
    void* p = __libc_memalign(_Alignment, _Size);
    if (!p)
        return ENOMEM;
    *_Out = p;
    return 0;
}
void* valloc(size_t _Size)
{
    Counted();
    return __libc_valloc(_Size);
}
void* pvalloc(size_t _Size)
{
    Counted();
    return __libc_pvalloc(_Size);
}
}
#endif
