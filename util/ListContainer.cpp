/*
 * Joins the strings in list order, unquoted and unescaped, so an entry containing ", " reads as
 * two.
 */
#include "util/ListContainer.h"

namespace CustomPackages
{
std::string ListContainer::ToString() const
{
    std::string text = "[";
    for (size_t i = 0; i < dataList.size(); ++i)
    {
        if (i > 0)
            text += ", ";
        text += dataList[i];
    }
    return text + "]";
}
} // namespace CustomPackages
