#pragma once
#include <string>

class Preview3D;
class World;

// The icon tool's scene: the light of the game's arena and a Preview3D that photographs every shop icon
// template (ShopIconShots) on a transparent background into _Folder. The caller steps frames until the
// tool has finished.
Preview3D& SpawnShopIconShots(World& _World, const std::string& _Folder);
