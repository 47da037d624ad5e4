#pragma once
#include "content/CharacterModelTemplate.h"
#include "engine/core/Template.h"
#include "shop/Preview3D.h"
#include "shop/ShopCatalogue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The shop's icons: one PNG per icon name under assets/resources/ShopIcons, photographed from the icon
// templates below by the icon tool, white so that the shop screen can tint them.
inline constexpr const char* c_ShopIconsFolder = "ShopIcons";
// Every vest colour shows the vest, tinted with its colour.
inline constexpr const char* c_VestIconName = "VestIcon";
// "Haircut_<cut>" ("Haircut_Mohawk"): the cut's hair, tinted with the selected hair colour.
std::string HaircutIconName(Haircut _Cut);

// What the names in the shop's item files stand for in this game: haircuts by their cut's name
// ("Mohawk"), emblems by theirs ("Skull"), icons by the stem of their PNG file.
class GameShopArt : public ShopArt
{
public:
    // Bald is known and wears no hair (null).
    bool FindHaircut(const std::string& _Name, MeshPtr& _Mesh) const override;
    TexturePtr FindEmblem(const std::string& _Name) const override;
    // Read on first ask and kept; a missing or broken file is logged once and stays null.
    TexturePtr FindIcon(const std::string& _Name) const override;
    // The same hair material the character model wears, in that colour.
    MaterialPtr MakeHairMaterial(Color _Color) const override;

private:
    mutable std::mutex m_IconsMutex;
    mutable std::map<std::string, TexturePtr> m_Icons;
};

// The one the game hands to its shop, so that every scene shares the icons it has read.
std::shared_ptr<const ShopArt> SharedShopArt();

// The cut's hair alone in plain white (Bald: the bare head, with its eyes so that it reads as one), named
// after its icon. The root carries the piece's renderer.
Template HaircutIconTemplate(Haircut _Cut);
// The vest alone in plain white, named after its icon.
Template VestIconTemplate();

// What the icon tool photographs: one shot per haircut, then the vest, each template named after its icon
// so that Preview3D writes <icon>.png. Placed for Preview3D's PIVOT anchor and its camera (a fresh camera's
// 60-degree view, square pictures): each piece turned a little towards the light on the left for a
// three-quarter view, tipped as if seen from a little above, and just far enough away to fill the picture
// with a little room round it.
std::vector<Preview3D::SnapObject> ShopIconShots();
