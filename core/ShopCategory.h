#pragma once
#include <string>


// The shop's four kinds of cosmetics. Saved selections use the enumerator's name, never its number.
enum class ShopCategory
{
    HAIRCUTS = 0,
    HAIR_COLORS = 1,
    VEST_COLORS = 2,
    EMBLEMS = 3,
};
inline constexpr int c_ShopCategoryCount = 4;

inline const char* ShopCategoryName(ShopCategory _Category)
{
    switch (_Category)
    {
    case ShopCategory::HAIRCUTS: return "HAIRCUTS";
    case ShopCategory::HAIR_COLORS: return "HAIR_COLORS";
    case ShopCategory::VEST_COLORS: return "VEST_COLORS";
    case ShopCategory::EMBLEMS: return "EMBLEMS";
    }
    return "HAIRCUTS";
}

// The category of that name ("HAIR_COLORS"); false for anything else.
inline bool TryParseShopCategory(const std::string& _Name, ShopCategory& _Out)
{
    for (int i = 0; i < c_ShopCategoryCount; ++i)
        if (_Name == ShopCategoryName(static_cast<ShopCategory>(i)))
        {
            _Out = static_cast<ShopCategory>(i);
            return true;
        }
    return false;
}
