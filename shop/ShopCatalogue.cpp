/*
 * Turns the loaded item files into the shop's lists, one per category. Each file first has to
 * claim its id, then Resolve checks its values and swaps the names in it for meshes, materials and
 * pictures from the art. A refused file is logged through ItemCheck and dropped without stopping
 * the others, so the result may be short or have empty lists.
 */
#include "shop/ShopCatalogue.h"

#include "engine/core/Log.h"

#include <set>

namespace
{
// Names the file and the field of a refused item, and says it is left out.
class ItemCheck
{
public:
    ItemCheck(const std::string& _Folder, const std::string& _Id)
        : m_File(Resources::Path(_Folder + "/" + _Id + ".json").string())
    {
    }

    // Always returns false, so that Resolve can log and fail in one statement.
    bool Refuse(const char* _Field, const std::string& _Value, const char* _Why) const
    {
        Log::Error("Shop item " + m_File + ": " + _Field + " = " + _Value + ": " + _Why + "; the item is left out");
        return false;
    }

private:
    std::string m_File;
};

std::string Quoted(const std::string& _Text) { return "\"" + _Text + "\""; }

// Fills the resolved fields of _Item from _File; false (logged) when a name or a value cannot be used.
bool Resolve(const ShopItemFile& _File, const ShopArt& _Art, const ItemCheck& _Check, ShopItemData& _Item)
{
    // The category comes first because it decides which of the other fields are read. On a later
    // failure _Item is left half filled, and the caller discards it.
    if (!TryParseShopCategory(_File.m_Category, _Item.m_Category))
        return _Check.Refuse("m_Category", Quoted(_File.m_Category),
                             "not HAIRCUTS, HAIR_COLORS, VEST_COLORS or EMBLEMS");
    if (_File.m_Price < 0)
        return _Check.Refuse("m_Price", std::to_string(_File.m_Price), "a price cannot be negative");
    _Item.m_Order = _File.m_Order;
    _Item.m_UnlockedAtStart = _File.m_UnlockedAtStart;
    _Item.m_Title = _File.m_Title;
    _Item.m_Price = _File.m_Price;

    switch (_Item.m_Category)
    {
    case ShopCategory::HAIRCUTS:
        // Success is told by the returned bool, not by the mesh, because a bald cut is known and
        // yet has a null mesh. For an emblem, null does mean unknown.
        if (!_Art.FindHaircut(_File.m_HaircutMesh, _Item.m_HaircutMesh))
            return _Check.Refuse("m_HaircutMesh", Quoted(_File.m_HaircutMesh), "no haircut of that name");
        break;
    case ShopCategory::HAIR_COLORS:
        // A colour needs no lookup, so this case and the next cannot refuse the item.
        _Item.m_HairColorMaterial = _Art.MakeHairMaterial(_File.m_HairColor);
        break;
    case ShopCategory::VEST_COLORS:
        _Item.m_VestColor = _File.m_VestColor;
        break;
    case ShopCategory::EMBLEMS:
        _Item.m_EmblemTexture = _Art.FindEmblem(_File.m_EmblemTexture);
        if (!_Item.m_EmblemTexture)
            return _Check.Refuse("m_EmblemTexture", Quoted(_File.m_EmblemTexture), "no emblem of that name");
        break;
    }

    // Runs after the switch because it borrows the emblem picture resolved there. An emblem that
    // does name an icon is looked up like any other item, and an unknown name refuses it.
    if (_File.m_Icon.empty() && _Item.m_Category == ShopCategory::EMBLEMS)
        _Item.m_Icon = _Item.m_EmblemTexture;
    else if (!(_Item.m_Icon = _Art.FindIcon(_File.m_Icon)))
        return _Check.Refuse("m_Icon", Quoted(_File.m_Icon), "no icon of that name");
    return true;
}
} // namespace

ShopItemLists BuildShopCatalogue(const std::vector<Resource<ShopItemFile>>& _Files, const ShopArt& _Art,
                                 const std::string& _Folder)
{
    ShopItemLists lists;
    std::set<std::string> ids;
    for (const Resource<ShopItemFile>& file : _Files)
    {
        const ItemCheck check(_Folder, file.name);
        // The id is claimed before the item is checked, so a second file of the same id is refused
        // even when the first one turned out unusable.
        if (!ids.insert(file.name).second)
        {
            check.Refuse("id", Quoted(file.name), "another item has that id, and ownership is saved under it");
            continue;
        }
        ShopItemData item;
        item.m_Id = file.name;
        // The category's value is the list index, so the enum must stay numbered from 0 without
        // gaps, below c_ShopCategoryCount.
        if (Resolve(file.value, _Art, check, item))
            lists[static_cast<size_t>(item.m_Category)].push_back(std::move(item));
    }
    // An empty category is only reported; its empty list is still returned, so callers must cope
    // with one.
    for (int c = 0; c < c_ShopCategoryCount; ++c)
        if (lists[static_cast<size_t>(c)].empty())
            Log::Error(std::string("Shop: no item of ") + ShopCategoryName(static_cast<ShopCategory>(c)) + " in " +
                       Resources::Path(_Folder).string() + "; the characters keep what their model wears");
    return lists;
}
