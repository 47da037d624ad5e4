#pragma once
#include "engine/assets/Resources.h"
#include "shop/ShopItemData.h"

#include <array>
#include <string>
#include <vector>

// One item's file under assets/resources/ShopItems; the file's name is the item's id. Only the field of
// its category is read: a haircut names its cut, a hair colour gives its colour, and so on.
struct ShopItemFile
{
    std::string m_Category; // "HAIRCUTS", "HAIR_COLORS", "VEST_COLORS" or "EMBLEMS"
    int m_Order = 0;
    bool m_UnlockedAtStart = false;
    std::string m_Title;
    std::string m_Icon; // a picture the art knows; an emblem with none shows its own picture
    int m_Price = 0;
    std::string m_HaircutMesh;   // HAIRCUTS: a cut the art knows
    Color m_HairColor = Color::black();  // HAIR_COLORS: the colour of the hair material
    Color m_VestColor = Color::white();  // VEST_COLORS
    std::string m_EmblemTexture; // EMBLEMS: a picture the art knows

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Category", m_Category);
        _V("m_Order", m_Order);
        _V("m_UnlockedAtStart", m_UnlockedAtStart);
        _V("m_Title", m_Title);
        _V("m_Icon", m_Icon);
        _V("m_Price", m_Price);
        _V("m_HaircutMesh", m_HaircutMesh);
        _V("m_HairColor", m_HairColor);
        _V("m_VestColor", m_VestColor);
        _V("m_EmblemTexture", m_EmblemTexture);
    }
};

// What the names in the item files stand for. The game's content provides it, since every mesh and
// picture is made there.
class ShopArt
{
public:
    virtual ~ShopArt() = default;
    // The hair of a cut; false for a name it does not know. A known cut may wear no hair (null).
    virtual bool FindHaircut(const std::string& _Name, MeshPtr& _Mesh) const = 0;
    // Null for a name it does not know.
    virtual TexturePtr FindEmblem(const std::string& _Name) const = 0;
    virtual TexturePtr FindIcon(const std::string& _Name) const = 0;
    virtual MaterialPtr MakeHairMaterial(Color _Color) const = 0;
};

// The catalogue, one list per category in category order, each in file order.
using ShopItemLists = std::array<std::vector<ShopItemData>, c_ShopCategoryCount>;

// Builds the catalogue from item files as the resource loader returned them (in name order). A file with
// an unknown category, a name the art does not know, a negative price or an id seen before is logged with
// its file, field and value and left out; a category left empty is logged as an error.
ShopItemLists BuildShopCatalogue(const std::vector<Resource<ShopItemFile>>& _Files, const ShopArt& _Art,
                                 const std::string& _Folder);
