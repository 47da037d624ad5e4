#pragma once
// SQLite's allocations, private to engine/store. A save in play (a kill's reward, the end of a match)
// runs a transaction, whose cursors, statements' values and journal frames come and go each time; they go
// to the engine's block heap, which hands freed blocks out again.
namespace StoreMemory
{
// Routes SQLite's allocations there; once, before SQLite starts (the first database the store opens).
// Answers false when SQLite had started already and keeps its own allocator.
bool Install();
} // namespace StoreMemory
