#pragma once

// The shop's four kinds of cosmetics. Saved selections use the enumerator's name, never its number.
enum class ShopCategory
{
    HAIRCUTS = 0,
    HAIR_COLORS = 1,
    VEST_COLORS = 2,
    EMBLEMS = 3,
};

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
