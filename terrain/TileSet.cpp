/*
 * Gathers cut floor pieces into a TileSetFile, checks such a set and writes it out as JSON. The
 * steps are separate calls: CollectTileSet copies whatever meshes it finds, and WriteTileSet does
 * not validate, so a caller that wants only buildable sets on disk has to run CheckTileSet in
 * between. ChequerShade stands apart and works from a position alone.
 */
#include "terrain/TileSet.h"

#include "engine/assets/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace
{
bool Finite(Vector3 _V) { return std::isfinite(_V.x) && std::isfinite(_V.y) && std::isfinite(_V.z); }
} // namespace

size_t ChequerShade(Vector3 _Position, float _CellSize, size_t _ShadeCount)
{
    if (_ShadeCount == 0)
        return 0;
    // The lower bound keeps a zero or negative cell size from dividing by zero or flipping the
    // pattern.
    const float cell = std::max(_CellSize, 1e-3f);
    // Floor, not a plain cast, which would merge the cells on both sides of zero: at cell size 1,
    // x = -0.5 is in cell -1 and x = 0.5 in cell 0.
    const long long sum = static_cast<long long>(std::floor(_Position.x / cell)) + static_cast<long long>(std::floor(_Position.z / cell));
    // Dropping the sign keeps odd and even apart, so two shades still alternate across zero: sums
    // -1, 0, 1 give 1, 0, 1.
    return static_cast<size_t>(sum < 0 ? -sum : sum) % _ShadeCount;
}

TileSetFile CollectTileSet(const Transform& _Container, float _CellSize)
{
    TileSetFile set;
    set.m_CellSize = _CellSize;
    // Only direct children are visited. Those without a mesh are skipped, so a piece's index can
    // differ from its child's.
    for (const Transform* child : _Container.children())
    {
        const MeshFilter* filter = child->gameObject().GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh())
            continue;
        TileSetPiece piece;
        // Only the pivot is converted to the container's space; the vertices below stay in the
        // mesh's own.
        piece.m_Position = _Container.InverseTransformPoint(child->position());
        piece.m_Vertices = filter->sharedMesh()->vertices();
        piece.m_Triangles = filter->sharedMesh()->triangles();
        set.m_Pieces.push_back(std::move(piece));
    }
    return set;
}

std::vector<std::string> CheckTileSet(const TileSetFile& _Set)
{
    // Checking goes on after an error, so one call reports problems in several fields and pieces.
    std::vector<std::string> errors;
    if (!std::isfinite(_Set.m_CellSize) || _Set.m_CellSize <= 0.0f)
        errors.push_back("m_CellSize: " + LogValue(_Set.m_CellSize) + " is not above 0");
    if (_Set.m_Pieces.empty())
        errors.push_back("m_Pieces: the set has no piece");
    for (size_t p = 0; p < _Set.m_Pieces.size(); ++p)
    {
        const TileSetPiece& piece = _Set.m_Pieces[p];
        const std::string where = "m_Pieces[" + std::to_string(p) + "].";
        if (!Finite(piece.m_Position))
            errors.push_back(where + "m_Position: not a finite point");
        for (size_t v = 0; v < piece.m_Vertices.size(); ++v)
            if (!Finite(piece.m_Vertices[v]))
            {
                errors.push_back(where + "m_Vertices[" + std::to_string(v) + "]: not a finite point");
                // One bad vertex a piece is enough; a broken mesh could otherwise flood the list.
                // The index check below stops likewise.
                break;
            }
        // Zero is a multiple of 3, so an empty list needs its own test.
        if (piece.m_Triangles.empty() || piece.m_Triangles.size() % 3 != 0)
            errors.push_back(where + "m_Triangles: " + std::to_string(piece.m_Triangles.size()) +
                             " indices, not a positive multiple of 3");
        for (size_t i = 0; i < piece.m_Triangles.size(); ++i)
        {
            const int index = piece.m_Triangles[i];
            if (index < 0 || index >= static_cast<int>(piece.m_Vertices.size()))
            {
                errors.push_back(where + "m_Triangles[" + std::to_string(i) + "]: " + std::to_string(index) +
                                 " is not a vertex (the piece has " + std::to_string(piece.m_Vertices.size()) + ")");
                break;
            }
        }
    }
    return errors;
}

bool WriteTileSet(const std::filesystem::path& _Path, const TileSetFile& _Set, std::string& _Error)
{
    // Opening empties an existing file at once, so a later failure does not leave the old contents
    // behind.
    std::ofstream out(_Path, std::ios::trunc);
    if (!out)
    {
        _Error = std::strerror(errno);
        return false;
    }
    out << JsonRecord::Write(_Set).dump(1) << "\n";
    // Closing flushes the buffer, so a failure at that point still shows in the test below; left
    // to the destructor, it would go unnoticed.
    out.close();
    if (!out)
    {
        _Error = "the write did not complete";
        return false;
    }
    return true;
}
