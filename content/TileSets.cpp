/*
 * Makes breakable floors in two stages: cutting a slab into a set of pieces, and building tile
 * objects from such a set. SliceTileSet works in the world it is given: the slab goes through the
 * slice tool, the cut pieces gather under a container object, and CollectTileSet reads them from
 * there. LoadTileSet brings a stored set back and rejects it whole if its check finds errors.
 * BuildTileSetFloor takes a set from either source and does no checking of its own.
 */
#include "content/TileSets.h"

#include "content/ModelParts.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/slicing/MeshSlicer.h"
#include "engine/slicing/Slicer.h"
#include "terrain/SliceGrid.h"
#include "terrain/Tile.h"

#include <cmath>

namespace
{
MeshPtr SlabMesh(const TileSetRecipe& _Recipe)
{
    if (_Recipe.m_Sides == 4)
        return Primitives::Box(_Recipe.m_Size);
    // A round prism of the slab's width, stretched to its length.
    MeshPtr prism = Primitives::Cylinder(_Recipe.m_Size.x * 0.5f, _Recipe.m_Size.y, _Recipe.m_Sides);
    std::vector<Vector3> vertices = prism->vertices();
    // The prism is as long as it is wide until here. A slab 10 wide and 20 long gets radius 5 and
    // stretch 2, so a point at z 4 moves to z 8. CheckRecipe has already ruled out a zero width.
    const float stretch = _Recipe.m_Size.z / _Recipe.m_Size.x;
    for (Vector3& v : vertices)
        v.z *= stretch;
    prism->SetVertices(vertices);
    // Stretching z alone changes the slant of the side faces and the extent of the mesh, so the
    // prism's earlier normals and bounds no longer fit.
    prism->RecalculateNormals();
    prism->RecalculateBounds();
    return prism;
}

// Logs only the first problem found, since the tests form one chain.
bool CheckRecipe(const TileSetRecipe& _Recipe)
{
    const std::string who = "Tile set recipe \"" + _Recipe.m_Name + "\": ";
    // The size test is a negated "above 0" so that NaN fails it too; infinity passes that part and
    // is caught by isfinite on the sum.
    const Vector3 s = _Recipe.m_Size;
    if (_Recipe.m_Name.empty())
        Log::Error("Tile set recipe: m_Name is empty; the set is not made");
    else if (_Recipe.m_Sides < 3 || _Recipe.m_Sides > 64)
        Log::Error(who + "m_Sides is " + std::to_string(_Recipe.m_Sides) + ", it must be 3 to 64; the set is not made");
    else if (!(s.x > 0.0f && s.y > 0.0f && s.z > 0.0f) || !std::isfinite(s.x + s.y + s.z))
        Log::Error(who + "m_Size must be above 0 on every axis; the set is not made");
    else
        return true; // the cell size is the slice tool's to check
    return false;
}

MeshPtr PieceMesh(const TileSetPiece& _Piece)
{
    MeshPtr mesh = Mesh::Create("TilePiece");
    mesh->SetVertices(_Piece.m_Vertices);
    mesh->SetTriangles(_Piece.m_Triangles);
    // Faces share no corner with their neighbours: each keeps its own flat normal.
    mesh->RecalculateNormals();
    return mesh;
}
} // namespace

std::optional<TileSetFile> SliceTileSet(World& _World, const TileSetRecipe& _Recipe)
{
    if (!CheckRecipe(_Recipe))
        return std::nullopt;
    GameObject& slab = AddMeshObject(_World, "Slab", SlabMesh(_Recipe), Material::Create("Toon", Color::white()));
    Slicer& slicer = slab.AddComponent<Slicer>();
    GameObject& container = _World.CreateGameObject(_Recipe.m_Name);
    // The tool's fields are filled in before EndBuild, and its part count is read straight after,
    // so the cutting has to happen within EndBuild.
    _World.BeginBuild();
    SliceGrid& grid = _World.CreateGameObject("SliceTool").AddComponent<SliceGrid>();
    grid.m_ContainerTr = &container.transform();
    grid.m_Slicer = &slicer;
    // The slab's own size: the cuts fall between its outer faces. The hair more keeps the last cell
    // from being lost to rounding when the size is a whole number of cells.
    grid.m_SliceBox = _Recipe.m_Size + Vector3{1e-4f, 1.0f, 1e-4f};
    grid.m_SliceOffset = _Recipe.m_CellSize;
    _World.EndBuild();
    if (grid.partIndex() == 0)
        return std::nullopt;
    // An odd piece is only warned about and stays in the set. It matters because BuildTileSetFloor
    // gives every piece a convex collider.
    for (Transform* piece : container.transform().children())
    {
        const Mesh& mesh = *piece->gameObject().GetComponent<MeshFilter>()->sharedMesh();
        if (!IsClosedMesh(mesh) || !IsConvexMesh(mesh))
            Log::Warning("Tile set \"" + _Recipe.m_Name + "\": the piece at " + LogValue(piece->position()) +
                         " is not a closed convex shape");
    }
    return CollectTileSet(container.transform(), _Recipe.m_CellSize);
}

std::optional<TileSetFile> LoadTileSet(const std::string& _Name)
{
    std::optional<TileSetFile> set = Resources::Load<TileSetFile>("TileSets/" + _Name);
    if (!set)
        return std::nullopt;
    const std::vector<std::string> errors = CheckTileSet(*set);
    if (!errors.empty())
    {
        Log::Error("Tile set " + Resources::Path("TileSets/" + _Name + ".json").string() + " is not used: " +
                   JoinErrors(errors));
        return std::nullopt;
    }
    return set;
}

GameObject& BuildTileSetFloor(World& _World, const TileSetFile& _Set, const std::string& _Name, Transform* _Parent,
                              const std::vector<MaterialPtr>& _Shades)
{
    GameObject& floor = _World.CreateGameObject(_Name, _Parent);
    const int tileLayer = LayerMask::NameToLayer("Tile");
    for (const TileSetPiece& piece : _Set.m_Pieces)
    {
        // Without shades each tile gets a white material of its own; with them, tiles of the same
        // shade share one.
        const MaterialPtr material = _Shades.empty() ? Material::Create("Toon", Color::white())
                                                     : _Shades[ChequerShade(piece.m_Position, _Set.m_CellSize, _Shades.size())];
        GameObject& tile = AddMeshObject(_World, "Tile", PieceMesh(piece), material, &floor.transform());
        // The position is local to the floor, so the tiles follow it when it moves.
        tile.transform().SetLocalPosition(piece.m_Position);
        tile.SetLayer(tileLayer);
        tile.AddComponent<MeshCollider>().SetConvexVertices(piece.m_Vertices);
        tile.AddComponent<Tile>();
    }
    return floor;
}
