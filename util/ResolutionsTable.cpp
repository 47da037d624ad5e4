/*
 * Edits an ordered list of named screen sizes in place. Entries are addressed by position, so
 * removing one shifts the later ones down an index.
 */
#include "util/ResolutionsTable.h"

#include "engine/core/Log.h"

#include <utility>

namespace BrindlePackages::Tool
{
void ResolutionsTable::AddTable() { items.push_back({"New Resolution", 0, 0}); }

void ResolutionsTable::RemoveTable(int index)
{
    if (index < 0 || index >= static_cast<int>(items.size()))
    {
        Log::Error("Can't remove resolution " + std::to_string(index) + ", the table has " +
                   std::to_string(items.size()) + " entries");
        return;
    }
    items.erase(items.begin() + index);
}

void ResolutionsTable::ClearAll() { items.clear(); }

void ResolutionsTable::Reverse()
{
    // Taken by reference to change the stored entries; a second call restores them.
    for (ScreenSize& size : items)
        std::swap(size.width, size.height);
}
} // namespace BrindlePackages::Tool
