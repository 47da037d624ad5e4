#pragma once
#include "engine/render/Material.h"
#include "terrain/TileSet.h"

#include <optional>
#include <string>
#include <vector>

class GameObject;
class Transform;
class World;

// How the slice tool makes one tile set: a floor slab (4 sides: a box, more: a round prism of that many
// sides) of m_Size (width, depth, length), cut into cells of m_CellSize.
struct TileSetRecipe
{
    std::string m_Name;
    int m_Sides = 4;
    Vector3 m_Size{10.0f, 0.9f, 10.0f};
    float m_CellSize = 1.0f;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Name", m_Name);
        _V("m_Sides", m_Sides);
        _V("m_Size", m_Size);
        _V("m_CellSize", m_CellSize);
    }
};

// assets/tuning/tilesets.json: the tile sets the tool makes.
struct TileSetRecipes
{
    std::vector<TileSetRecipe> m_TileSets;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_TileSets", m_TileSets);
    }
};

// The tool run for one recipe, in a scene of its own: builds the slab, lets the slice tool cut it and
// answers the pieces; nothing (logged, naming the recipe's field and value) when the recipe is unusable.
std::optional<TileSetFile> SliceTileSet(World& _World, const TileSetRecipe& _Recipe);

// assets/resources/TileSets/<_Name>.json, checked; nothing (logged with the file, field and value) when
// missing or broken.
std::optional<TileSetFile> LoadTileSet(const std::string& _Name);

// A floor of breakable tiles from a tile set: one "Tile" object a piece on the "Tile" layer, with a
// convex collider, under a new object named _Name. Pieces take the shades in turn, chequer-wise by cell.
GameObject& BuildTileSetFloor(World& _World, const TileSetFile& _Set, const std::string& _Name, Transform* _Parent,
                              const std::vector<MaterialPtr>& _Shades);
