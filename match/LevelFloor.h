#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <vector>

class MeshFilter;
class Tile;

// On the root of a level copy, beside its Level. When the copy is created it bakes the level's walkable
// floor into the world's navigation mesh where the copy stands, and puts the Level's rock disc there
// too. Afterwards it watches the floor pieces: under a piece that breaks, the wave tiles' meshes lose
// their triangles, so the hole shows the sky below and not a flat wave grid; a piece that comes back
// brings them back.
class LevelFloor : public Behaviour
{
public:
    // One wave tile's triangles, each with the floor piece above it (an index into m_Tiles).
    struct WaveCut
    {
        Ref<MeshFilter> m_Filter;
        std::vector<int> m_Triangles; // three indices a triangle, as laid out
        std::vector<int> m_Owners;    // one piece a triangle
    };

    // Builder values: the rock disc's centre and the walkable tops in this object's space, the pieces
    // and the wave tiles.
    Vector3 m_RockCenter;
    std::vector<Vector3> m_NavVertices;
    std::vector<int> m_NavIndices;
    std::vector<Ref<Tile>> m_Tiles;
    std::vector<WaveCut> m_WaveCuts;

    bool baked() const { return m_Baked; }
    int brokenCount() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Bake();
    void Recut(WaveCut& _Cut);

    bool m_Baked = false;
    bool m_Scanned = false;         // the pieces were looked at once
    uint64_t m_SeenTileChanges = 0; // Tile::availabilityChanges() when they were last looked at
    std::vector<uint8_t> m_Broken;            // one a piece
    std::vector<std::vector<int>> m_CutsOfTile; // the wave tiles under each piece
    std::vector<uint8_t> m_Dirty;             // one a wave tile
    std::vector<int> m_Kept;                  // scratch, sized once
};
