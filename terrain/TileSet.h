#pragma once
#include "engine/core/Vector.h"

#include <filesystem>
#include <string>
#include <vector>

class Transform;

// One floor piece of a tile set: its mesh, with the pivot at the piece's own centre, and where that
// centre sits in the floor.
struct TileSetPiece
{
    Vector3 m_Position;
    std::vector<Vector3> m_Vertices;
    std::vector<int> m_Triangles; // three a face, clockwise seen from outside

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Position", m_Position);
        _V("m_Vertices", m_Vertices);
        _V("m_Triangles", m_Triangles);
    }
};

// A floor cut into convex pieces by the slice tool, as written to assets/resources/TileSets/<name>.json
// for the level templates to build from.
struct TileSetFile
{
    float m_CellSize = 1.0f;
    std::vector<TileSetPiece> m_Pieces;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_CellSize", m_CellSize);
        _V("m_Pieces", m_Pieces);
    }
};

// Which of a floor's alternating shades a piece at this position takes: cells of _CellSize coloured
// like a chequer board.
size_t ChequerShade(Vector3 _Position, float _CellSize, size_t _ShadeCount);

// The pieces under a container (the slice tool's output), in child order, placed relative to it.
TileSetFile CollectTileSet(const Transform& _Container, float _CellSize);

// What is wrong with a tile set, each naming the piece, the field and the value; empty when it can be built.
std::vector<std::string> CheckTileSet(const TileSetFile& _Set);

// Writes the set as JSON; false with the reason in _Error when the file cannot be written.
bool WriteTileSet(const std::filesystem::path& _Path, const TileSetFile& _Set, std::string& _Error);
