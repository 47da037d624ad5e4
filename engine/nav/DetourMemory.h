#pragma once
// Detour's allocations, private to engine/nav. Tiles are rebuilt in play as obstacles come and go, and
// each rebuild allocates the tile's new data; they go to the engine's block heap, which hands freed blocks
// out again.
namespace DetourMemory
{
// Routes Detour's allocations there; once, before Detour allocates anything (the first bake or
// navigation system), so that no block from the system heap is ever handed back to the block heap.
void Install();
} // namespace DetourMemory
