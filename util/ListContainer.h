#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace CustomPackages
{
// A list of strings that prints itself: [a, b], or [] when empty.
struct ListContainer
{
    std::vector<std::string> dataList;

    std::string ToString() const;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ListContainer, dataList)
} // namespace CustomPackages
