#pragma once
// Counts every heap allocation the program makes: malloc, calloc, realloc and the aligned kinds, so also
// operator new and whatever a library allocates on its own. Linking MallocCounter.cpp into an executable
// puts the counting in front of the C library's allocator (or, in a sanitizer build, hooks the sanitizer's).
namespace MallocCounter
{
// Allocations since the program started.
long Count();
} // namespace MallocCounter
