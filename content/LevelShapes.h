#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The ground plan of an arena, worked out before any object exists: which pieces the floor has, where
// the characters spawn, where rocks may land and which rectangles the wave tiles cover. All positions
// are in the level's own x-z plane (Vector2: x, z) with the floor's top at y = 0.

// An outline made of discs, boxes and rings, as a signed distance: negative inside, in world units.
class LevelShape
{
public:
    void AddDisc(Vector2 _Center, float _Radius);
    void AddBox(Vector2 _Center, Vector2 _HalfSize);
    void AddRing(Vector2 _Center, float _InnerRadius, float _OuterRadius);
    // A straight strip from _From to _To, _HalfWidth to either side (round ends).
    void AddStrip(Vector2 _From, Vector2 _To, float _HalfWidth);

    // Distance to the outline: negative inside the union of the parts.
    float Distance(Vector2 _Point) const;
    // The box around every part.
    void Bounds(Vector2& _Min, Vector2& _Max) const;
    bool empty() const { return m_Parts.empty(); }

private:
    enum class Kind
    {
        Disc,
        Box,
        Ring,
        Strip,
    };
    struct Part
    {
        Kind kind;
        Vector2 center; // strip: one end
        Vector2 size;   // disc: radius in x; box: half size; ring: inner and outer radius; strip: the other end
        float halfWidth = 0.0f; // strip only
    };
    static float PartDistance(const Part& _Part, Vector2 _Point);

    std::vector<Part> m_Parts;
};

enum class TileShape
{
    Hex,
    Square,
};

// The grid the floor pieces sit on. Hexagons are flat-topped (a corner on +x): columns 1.5 r apart,
// rows sqrt(3) r apart, odd columns half a row up. Each cell also owns a box, and the boxes tile the
// plane without gap or overlap: they are what the colliders and the navigation floor are made of.
class FloorLattice
{
public:
    FloorLattice() = default;
    FloorLattice(TileShape _Shape, float _Size);

    TileShape shape() const { return m_Shape; }
    float size() const { return m_Size; }
    Vector2 CellCenter(Vector2Int _Cell) const;
    // The cell whose box holds the point.
    Vector2Int CellAt(Vector2 _Point) const;
    Vector2 BoxSize() const;
    // The piece's outline around its centre, scaled by _Scale, corners clockwise seen from above.
    std::vector<Vector2> Outline(float _Scale) const;
    // Is a point, given from the cell's centre, inside the piece's outline scaled by _Scale.
    bool InOutline(Vector2 _Local, float _Scale) const;
    // Half the widest extent of the outline along x and z.
    Vector2 OutlineHalfExtent() const;
    // The cells that share an edge with this one: six for hexagons, four for squares.
    int Neighbours(Vector2Int _Cell, Vector2Int (&_Out)[6]) const;

private:
    TileShape m_Shape = TileShape::Hex;
    float m_Size = 1.0f;
};

// A rectangle of the floor covered by one wave tile.
struct WaveRect
{
    Vector2 center;
    Vector2 size;
};

// Everything a level template builds, as numbers.
class LevelLayout
{
public:
    struct Piece
    {
        Vector2Int cell;
        Vector2 center;
        int shade = 0; // index into the level's colours
    };

    std::string name;
    FloorLattice lattice;
    std::vector<Color> colors;
    std::vector<Piece> pieces;
    // Around the pieces' boxes and outlines.
    Vector2 boundsMin;
    Vector2 boundsMax;
    std::vector<Vector2> spawnPoints;
    Vector2 rockCenter;
    float rockRadius = 0.0f;
    // The wave-spawn area: a ring (inner, outer radius) or, for square floors, a rectangle frame
    // (inner and outer half sizes).
    bool waveSpawnIsRectangle = false;
    Vector2 waveSpawnInner;
    Vector2 waveSpawnOuter;
    std::vector<WaveRect> waveRects;

    // The piece whose box holds the point (what a character stands on), or -1.
    int PieceAt(Vector2 _Point) const;
    // The piece whose outline, scaled by _Scale, holds the point (what the eye sees), or -1.
    int PieceUnder(Vector2 _Point, float _Scale = 1.0f) const;
    // Makes the look-ups above find the pieces; call after filling them.
    void Index();

    static uint64_t CellKey(Vector2Int _Cell)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(_Cell.x)) << 32) | static_cast<uint32_t>(_Cell.y);
    }

private:
    std::unordered_map<uint64_t, int> m_ByCell;
};

// How a level is laid out from its outline.
struct LevelPlan
{
    std::string name;
    LevelShape shape;
    FloorLattice lattice;
    std::vector<Color> colors;
    int spawnCount = 12;
    float spawnEdgeMargin = 2.0f;
    // Spawn place 0, the user's, is the place nearest this point.
    Vector2 userSpawn;
    Vector2 rockCenter;
    float rockRadius = 0.0f;
    bool waveSpawnIsRectangle = false;
    Vector2 waveSpawnInner;
    Vector2 waveSpawnOuter;
    float waveTileSize = 8.0f;
};

// Lays the pieces on every cell whose centre is inside the outline, fills the one-cell notches and
// drops the pieces that hang on by one edge (both would read as mistakes), spreads the spawn places as far
// apart as they go at least spawnEdgeMargin from any edge (the first one nearest userSpawn), and splits the floor's box into wave
// rectangles no wider than waveTileSize, leaving out those with no floor. Too little room for the
// spawn places is logged with the level's name and the counts.
LevelLayout LayOutLevel(const LevelPlan& _Plan);
