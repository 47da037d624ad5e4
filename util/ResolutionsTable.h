#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace BrindlePackages::Tool
{
struct ScreenSize
{
    std::string name;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenSize&) const = default;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ScreenSize, name, width, height)

// A data asset listing screen resolutions to try a layout on.
class ResolutionsTable
{
public:
    std::vector<ScreenSize> items;

    // Appends "New Resolution", 0 x 0.
    void AddTable();
    void RemoveTable(int index);
    void ClearAll();
    // Swaps width and height of every entry: portrait <-> landscape.
    void Reverse();
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ResolutionsTable, items)
} // namespace BrindlePackages::Tool
