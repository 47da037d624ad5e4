/*
 * Hands each listed entry to the world on waking, parented here or nowhere.
 */
#include "engine/core/PreparedCopies.h"

#include "engine/core/World.h"

void PreparedCopies::Awake()
{
    for (const Entry& entry : m_Copies)
        world().PrepareCopies(entry.kind, entry.count, entry.underThis ? &transform() : nullptr, entry.dormant);
}
