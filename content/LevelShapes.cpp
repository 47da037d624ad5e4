/*
 * Turns a LevelPlan into a LevelLayout made of plain numbers. LayOutLevel copies the plan's
 * settings, then runs three steps in a fixed order: LayPieces tests lattice cells against the
 * outline's signed distance and indexes the resulting pieces, SpreadSpawnPoints picks places among
 * the piece centres, and SplitWaveRects cuts the pieces' bounds into rectangles. The last two read
 * what the first wrote into the layout, so they can't run before it. Problems with the outline or
 * the spawn places are logged, and the layout is returned all the same.
 */
#include "content/LevelShapes.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
constexpr float c_Sqrt3 = 1.7320508f;
} // namespace

// ---- outline ----

void LevelShape::AddDisc(Vector2 _Center, float _Radius) { m_Parts.push_back({Kind::Disc, _Center, {_Radius, 0.0f}, 0.0f}); }

void LevelShape::AddBox(Vector2 _Center, Vector2 _HalfSize) { m_Parts.push_back({Kind::Box, _Center, _HalfSize, 0.0f}); }

void LevelShape::AddRing(Vector2 _Center, float _InnerRadius, float _OuterRadius)
{
    m_Parts.push_back({Kind::Ring, _Center, {_InnerRadius, _OuterRadius}, 0.0f});
}

void LevelShape::AddStrip(Vector2 _From, Vector2 _To, float _HalfWidth)
{
    m_Parts.push_back({Kind::Strip, _From, _To, _HalfWidth});
}

// Signed distance to one part. Distance combines the parts by taking the smallest result, so each
// case has to keep the same sign and unit: negative inside, world units.
float LevelShape::PartDistance(const Part& _Part, Vector2 _Point)
{
    const Vector2 p = _Point - _Part.center;
    switch (_Part.kind)
    {
    case Kind::Disc:
        return p.magnitude() - _Part.size.x;
    case Kind::Box:
    {
        // Per axis, how far the point lies past the box's side. With half size (4, 2), the point
        // (7, 6) gives q = (3, 4) and a distance of 5 to the corner. The point (3, 0) gives q =
        // (-1, -2), so the outside term is 0 and the second term yields -1, the depth below the
        // nearest side.
        const Vector2 q{std::fabs(p.x) - _Part.size.x, std::fabs(p.y) - _Part.size.y};
        const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f);
    }
    case Kind::Ring:
    {
        const float d = p.magnitude();
        // The larger term belongs to the rim that is nearer or already crossed. For radii 5 and 9,
        // a point 6 from the centre gives max(-3, -1) = -1, inside the band; one 3 from the centre
        // gives max(-6, 2) = 2, in the hole.
        return std::max(d - _Part.size.y, _Part.size.x - d);
    }
    case Kind::Strip:
    {
        const Vector2 along = _Part.size - _Part.center;
        // This is the squared length, so dividing the dot product by it gives the fraction of the
        // way along the strip. Clamping that fraction rounds the ends. A strip whose ends coincide
        // would divide by zero; with t = 0 it acts as a disc of radius halfWidth.
        const float length = along.sqrMagnitude();
        const float t = length > 0.0f ? Mathf::Clamp01(Vector2::Dot(p, along) / length) : 0.0f;
        return (p - along * t).magnitude() - _Part.halfWidth;
    }
    }
    return std::numeric_limits<float>::max();
}

// Union of the parts: the smallest distance wins. Where parts overlap, the result is the depth in
// the single deepest part, which can be less than the true depth in the union, so a margin tested
// against it errs towards staying further in. With no parts, every point counts as far outside.
float LevelShape::Distance(Vector2 _Point) const
{
    float best = std::numeric_limits<float>::max();
    for (const Part& part : m_Parts)
        best = std::min(best, PartDistance(part, _Point));
    return best;
}

void LevelShape::Bounds(Vector2& _Min, Vector2& _Max) const
{
    // The box starts inside out so that the first part replaces both corners. A shape without
    // parts would leave it that way; LayOutLevel returns early for such a shape.
    _Min = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    _Max = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Part& part : m_Parts)
    {
        Vector2 lo, hi;
        switch (part.kind)
        {
        case Kind::Disc:
            lo = part.center - Vector2{part.size.x, part.size.x};
            hi = part.center + Vector2{part.size.x, part.size.x};
            break;
        case Kind::Box:
            lo = part.center - part.size;
            hi = part.center + part.size;
            break;
        case Kind::Ring:
            lo = part.center - Vector2{part.size.y, part.size.y};
            hi = part.center + Vector2{part.size.y, part.size.y};
            break;
        case Kind::Strip:
            // A strip's size holds its other end, not an extent, so the corners are sorted per
            // axis before the half width is added.
            lo = Vector2{std::min(part.center.x, part.size.x), std::min(part.center.y, part.size.y)} -
                 Vector2{part.halfWidth, part.halfWidth};
            hi = Vector2{std::max(part.center.x, part.size.x), std::max(part.center.y, part.size.y)} +
                 Vector2{part.halfWidth, part.halfWidth};
            break;
        }
        _Min = {std::min(_Min.x, lo.x), std::min(_Min.y, lo.y)};
        _Max = {std::max(_Max.x, hi.x), std::max(_Max.y, hi.y)};
    }
}

// ---- lattice ----

FloorLattice::FloorLattice(TileShape _Shape, float _Size) : m_Shape(_Shape), m_Size(_Size) {}

Vector2 FloorLattice::CellCenter(Vector2Int _Cell) const
{
    if (m_Shape == TileShape::Square)
        return {static_cast<float>(_Cell.x) * m_Size, static_cast<float>(_Cell.y) * m_Size};
    // The lowest bit also marks odd columns left of zero, since -1 & 1 is 1; -1 % 2 would give -1.
    // With size 1, cell (1, 0) is centred at (1.5, 0.866).
    const float rowOffset = (_Cell.x & 1) ? 0.5f : 0.0f;
    return {static_cast<float>(_Cell.x) * 1.5f * m_Size, (static_cast<float>(_Cell.y) + rowOffset) * c_Sqrt3 * m_Size};
}

Vector2Int FloorLattice::CellAt(Vector2 _Point) const
{
    // Adding a half and flooring rounds to the nearest centre on both sides of zero. With size 2,
    // x = -1.2 gives floor(-0.1) = -1, the cell whose box runs from -3 to -1; a bare cast would
    // give 0.
    if (m_Shape == TileShape::Square)
        return {static_cast<int>(std::floor(_Point.x / m_Size + 0.5f)), static_cast<int>(std::floor(_Point.y / m_Size + 0.5f))};
    // The column comes first because its parity decides the row offset, which is taken off again
    // here to invert CellCenter. The answer follows the cell's box, so a point near a slanted
    // hexagon edge can belong to the neighbouring cell's box; PieceUnder deals with that.
    const int column = static_cast<int>(std::floor(_Point.x / (1.5f * m_Size) + 0.5f));
    const float rowOffset = (column & 1) ? 0.5f : 0.0f;
    return {column, static_cast<int>(std::floor(_Point.y / (c_Sqrt3 * m_Size) - rowOffset + 0.5f))};
}

Vector2 FloorLattice::BoxSize() const
{
    if (m_Shape == TileShape::Square)
        return {m_Size, m_Size};
    return {1.5f * m_Size, c_Sqrt3 * m_Size};
}

std::vector<Vector2> FloorLattice::Outline(float _Scale) const
{
    // For a hexagon this is the distance from centre to corner, for a square the full side length.
    const float r = m_Size * _Scale;
    if (m_Shape == TileShape::Square)
    {
        const float h = r * 0.5f;
        return {{h, h}, {h, -h}, {-h, -h}, {-h, h}};
    }
    std::vector<Vector2> corners;
    for (int k = 0; k < 6; ++k)
    {
        const float a = static_cast<float>(k) * Mathf::PI / 3.0f;
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return corners;
}

bool FloorLattice::InOutline(Vector2 _Local, float _Scale) const
{
    // Both outlines are symmetric about the two axes, so testing one quadrant is enough.
    const float x = std::fabs(_Local.x), z = std::fabs(_Local.y);
    const float r = m_Size * _Scale;
    if (m_Shape == TileShape::Square)
        return x <= r * 0.5f && z <= r * 0.5f;
    // The first test is the flat edge, the second the slanted edge from (r, 0) to (r / 2, r *
    // sqrt(3) / 2). With r = 1, (0.8, 0.3) gives 1.69 against 1.73 and is inside, while (0.9, 0.3)
    // gives 1.86 and is outside. Points on an edge count as inside.
    return z <= r * c_Sqrt3 * 0.5f && c_Sqrt3 * x + z <= c_Sqrt3 * r;
}

Vector2 FloorLattice::OutlineHalfExtent() const
{
    if (m_Shape == TileShape::Square)
        return {m_Size * 0.5f, m_Size * 0.5f};
    return {m_Size, m_Size * c_Sqrt3 * 0.5f};
}

// Returns how many entries of _Out were filled. For squares the last two stay unwritten, so
// callers must loop up to the returned count.
int FloorLattice::Neighbours(Vector2Int _Cell, Vector2Int (&_Out)[6]) const
{
    const int c = _Cell.x, r = _Cell.y;
    if (m_Shape == TileShape::Square)
    {
        _Out[0] = {c + 1, r};
        _Out[1] = {c - 1, r};
        _Out[2] = {c, r + 1};
        _Out[3] = {c, r - 1};
        return 4;
    }
    // Odd columns sit half a row up: their side neighbours are the rows r and r + 1, even columns' r - 1 and r.
    const int low = (c & 1) ? r : r - 1;
    _Out[0] = {c, r + 1};
    _Out[1] = {c, r - 1};
    // Cell (1, 0) gets (2, 0) and (2, 1) on this side, and cell (2, 0) gets (1, -1) and (1, 0) on
    // its other side, so the relation holds both ways.
    _Out[2] = {c + 1, low};
    _Out[3] = {c + 1, low + 1};
    _Out[4] = {c - 1, low};
    _Out[5] = {c - 1, low + 1};
    return 6;
}

// ---- layout ----

void LevelLayout::Index()
{
    // The map stores positions in the pieces vector, so adding, removing or reordering pieces
    // calls for another Index. If two pieces share a cell, the later one is found.
    m_ByCell.clear();
    for (size_t i = 0; i < pieces.size(); ++i)
        m_ByCell[CellKey(pieces[i].cell)] = static_cast<int>(i);
}

int LevelLayout::PieceAt(Vector2 _Point) const
{
    const auto it = m_ByCell.find(CellKey(lattice.CellAt(_Point)));
    return it == m_ByCell.end() ? -1 : it->second;
}

int LevelLayout::PieceUnder(Vector2 _Point, float _Scale) const
{
    // An outline reaches at most one cell past the box that holds the point.
    const Vector2Int home = lattice.CellAt(_Point);
    // The box alone isn't enough: with hexagon size 1, the point (0.9, 0) falls in the box of cell
    // (1, 0) but inside the outline of cell (0, 0). Where scaled outlines overlap or share an
    // edge, the first match in this scan order wins, not the nearest piece.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
        {
            const auto it = m_ByCell.find(CellKey({home.x + dx, home.y + dz}));
            if (it == m_ByCell.end())
                continue;
            if (lattice.InOutline(_Point - pieces[static_cast<size_t>(it->second)].center, _Scale))
                return it->second;
        }
    return -1;
}

namespace
{
// A fixed scatter of the colours over the cells: neighbours differ often, and no stripes show.
int ShadeOf(Vector2Int _Cell, int _Count)
{
    // Unsigned arithmetic wraps in a defined way, negative cells included, so a cell gets the same
    // shade each time the level is laid out.
    uint32_t h = static_cast<uint32_t>(_Cell.x) * 73856093u ^ static_cast<uint32_t>(_Cell.y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // An empty palette is treated as one colour, which avoids a modulo by zero and yields shade 0.
    return static_cast<int>(h % static_cast<uint32_t>(std::max(_Count, 1)));
}

// How far a piece reaches from its centre: its box or, at the floor's edge, its outline.
Vector2 PieceHalfExtent(const FloorLattice& _Lattice)
{
    // For hexagons the outline is wider than the box along x, 1 against 0.75 at size 1, while both
    // are equal along z.
    const Vector2 box = _Lattice.BoxSize() * 0.5f;
    const Vector2 outline = _Lattice.OutlineHalfExtent();
    return {std::max(box.x, outline.x), std::max(box.y, outline.y)};
}

// A stream prints 2.5 as "2.5", where std::to_string would give "2.500000".
std::string Describe(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}

void LayPieces(const LevelPlan& _Plan, LevelLayout& _Layout)
{
    Vector2 lo, hi;
    _Plan.shape.Bounds(lo, hi);
    const Vector2Int first = _Plan.lattice.CellAt(lo);
    const Vector2Int last = _Plan.lattice.CellAt(hi);
    std::vector<Vector2Int> cells;
    std::unordered_map<uint64_t, bool> floor;
    // One cell of slack on every side: a half-row offset can move a border cell's centre inside.
    for (int c = first.x - 1; c <= last.x + 1; ++c)
        for (int r = first.y - 1; r <= last.y + 1; ++r)
        {
            cells.push_back({c, r});
            // A centre exactly on the outline counts as floor. Cells without floor are stored too,
            // so the clean-up below can turn them on.
            floor[LevelLayout::CellKey({c, r})] = _Plan.shape.Distance(_Plan.lattice.CellCenter({c, r})) <= 0.0f;
        }
    // Counts the neighbours that have floor. Cells beyond the scanned range are missing from the
    // map and count as empty.
    const auto neighbours = [&](Vector2Int _Cell) {
        Vector2Int around[6];
        const int n = _Plan.lattice.Neighbours(_Cell, around);
        int count = 0;
        for (int k = 0; k < n; ++k)
        {
            const auto it = floor.find(LevelLayout::CellKey(around[k]));
            count += (it != floor.end() && it->second) ? 1 : 0;
        }
        return count;
    };
    // A hexagon needs four of its six neighbours to fill a notch, a square three of four.
    const int fillAt = _Plan.lattice.shape() == TileShape::Hex ? 4 : 3;
    // Changes are collected first and applied afterwards, so each decision sees the untouched
    // floor and doesn't depend on scan order. It is a single pass: a piece that loses a neighbour
    // here isn't tested again.
    std::vector<Vector2Int> changes;
    for (const Vector2Int cell : cells)
    {
        const bool present = floor[LevelLayout::CellKey(cell)];
        const int around = neighbours(cell);
        if ((!present && around >= fillAt) || (present && around <= 1))
            changes.push_back(cell);
    }
    // Toggling works because a cell occurs once in the list: empty cells listed here get filled
    // and present ones get dropped.
    for (const Vector2Int cell : changes)
        floor[LevelLayout::CellKey(cell)] = !floor[LevelLayout::CellKey(cell)];

    const Vector2 half = PieceHalfExtent(_Plan.lattice);
    _Layout.boundsMin = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    _Layout.boundsMax = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vector2Int cell : cells)
    {
        if (!floor[LevelLayout::CellKey(cell)])
            continue;
        const Vector2 center = _Plan.lattice.CellCenter(cell);
        _Layout.pieces.push_back({cell, center, ShadeOf(cell, static_cast<int>(_Plan.colors.size()))});
        _Layout.boundsMin = {std::min(_Layout.boundsMin.x, center.x - half.x), std::min(_Layout.boundsMin.y, center.y - half.y)};
        _Layout.boundsMax = {std::max(_Layout.boundsMax.x, center.x + half.x), std::max(_Layout.boundsMax.y, center.y + half.y)};
    }
    // Runs once the pieces are complete, since the map refers to them by position.
    _Layout.Index();
}

// Farthest-point spreading over the pieces that stand far enough from every edge, starting from the
// one nearest the user's place: every new place is the one farthest from all places so far.
void SpreadSpawnPoints(const LevelPlan& _Plan, LevelLayout& _Layout)
{
    // Inside is negative, so with a margin of 2 a centre at -2.5 qualifies and one at -1.5 does
    // not.
    std::vector<Vector2> candidates;
    for (const LevelLayout::Piece& piece : _Layout.pieces)
        if (_Plan.shape.Distance(piece.center) <= -_Plan.spawnEdgeMargin)
            candidates.push_back(piece.center);
    // Too few candidates are reported but don't stop the layout; it continues with as many places
    // as there are.
    if (static_cast<int>(candidates.size()) < _Plan.spawnCount)
        Log::Error("Level \"" + _Plan.name + "\": room for only " + std::to_string(candidates.size()) +
                   " spawn places at " + Describe(_Plan.spawnEdgeMargin) + " from the edge, " +
                   std::to_string(_Plan.spawnCount) + " wanted");
    if (candidates.empty())
        return;
    // Per candidate, the squared distance to the closest place chosen so far. Squares keep the
    // same order as distances, so no root is needed for comparing.
    std::vector<float> nearest(candidates.size(), std::numeric_limits<float>::max());
    size_t pick = 0;
    for (size_t i = 1; i < candidates.size(); ++i)
        if ((candidates[i] - _Plan.userSpawn).sqrMagnitude() < (candidates[pick] - _Plan.userSpawn).sqrMagnitude())
            pick = i;
    // Farther than a piece or two means the point lies off the floor or too near an edge.
    const float off = (candidates[pick] - _Plan.userSpawn).magnitude();
    // For hexagons of size 1 the box diagonal is about 2.29, so the message appears beyond roughly
    // 4.58. The nearest candidate is used either way.
    if (off > 2.0f * _Plan.lattice.BoxSize().magnitude())
        Log::Error("Level \"" + _Plan.name + "\": m_UserSpawn " + Describe(_Plan.userSpawn.x) + ", " +
                   Describe(_Plan.userSpawn.y) + " lies " + Describe(off) + " from the nearest spawn place at " +
                   Describe(_Plan.spawnEdgeMargin) + " from the edge; the user starts there");
    // Capping at the number of candidates keeps the loop from choosing places again once they run
    // out.
    const size_t count = std::min(candidates.size(), static_cast<size_t>(_Plan.spawnCount));
    while (_Layout.spawnPoints.size() < count)
    {
        _Layout.spawnPoints.push_back(candidates[pick]);
        size_t farthest = 0;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            // Comparing with the newest place suffices, as earlier ones are already in nearest.
            // For candidates at 0, 4 and 10 on a line, starting at 0 gives 0, 16, 100 and picks
            // 10; the next round gives 0, 16, 0 and picks 4. A chosen place drops to 0 and so
            // loses to any candidate standing elsewhere.
            nearest[i] = std::min(nearest[i], (candidates[i] - candidates[pick]).sqrMagnitude());
            if (nearest[i] > nearest[farthest])
                farthest = i;
        }
        pick = farthest;
    }
}

// Equal rectangles over the floor's box, each at most _MaxSize wide; those that no piece touches go.
void SplitWaveRects(const LevelPlan& _Plan, LevelLayout& _Layout)
{
    const Vector2 extent = _Layout.boundsMax - _Layout.boundsMin;
    // An extent of 20 with a tile size of 8 gives 3 columns of about 6.67. The small subtraction
    // stops rounding noise such as 3.00001 from adding a fourth column, at the price of rectangles
    // that may exceed the limit by a hair.
    const int nx = std::max(1, Mathf::CeilToInt(extent.x / _Plan.waveTileSize - 1e-4f));
    const int nz = std::max(1, Mathf::CeilToInt(extent.y / _Plan.waveTileSize - 1e-4f));
    const Vector2 size{extent.x / static_cast<float>(nx), extent.y / static_cast<float>(nz)};
    std::vector<bool> touched(static_cast<size_t>(nx * nz), false);
    const Vector2 half = PieceHalfExtent(_Layout.lattice);
    for (const LevelLayout::Piece& piece : _Layout.pieces)
    {
        // Measured from the corner of the bounds, so dividing by the rectangle size gives grid
        // indices directly. The test uses the box around a piece, so a rectangle that only an
        // empty corner of a hexagon's box reaches is kept too.
        const Vector2 lo = piece.center - half - _Layout.boundsMin;
        const Vector2 hi = piece.center + half - _Layout.boundsMin;
        // The clamp matters at the far border: with three rectangles of 8, a piece ending at 24
        // gives index 3, one past the last, and is brought back to 2.
        const int x0 = Mathf::Clamp(static_cast<int>(std::floor(lo.x / size.x)), 0, nx - 1);
        const int x1 = Mathf::Clamp(static_cast<int>(std::floor(hi.x / size.x)), 0, nx - 1);
        const int z0 = Mathf::Clamp(static_cast<int>(std::floor(lo.y / size.y)), 0, nz - 1);
        const int z1 = Mathf::Clamp(static_cast<int>(std::floor(hi.y / size.y)), 0, nz - 1);
        for (int i = x0; i <= x1; ++i)
            for (int k = z0; k <= z1; ++k)
                touched[static_cast<size_t>(k * nx + i)] = true;
    }
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i)
            if (touched[static_cast<size_t>(k * nx + i)])
            {
                const Vector2 center = _Layout.boundsMin + Vector2{(static_cast<float>(i) + 0.5f) * size.x,
                                                                   (static_cast<float>(k) + 0.5f) * size.y};
                _Layout.waveRects.push_back({center, size});
            }
}
} // namespace

LevelLayout LayOutLevel(const LevelPlan& _Plan)
{
    LevelLayout layout;
    layout.name = _Plan.name;
    layout.lattice = _Plan.lattice;
    layout.colors = _Plan.colors;
    layout.rockCenter = _Plan.rockCenter;
    layout.rockRadius = _Plan.rockRadius;
    layout.waveSpawnIsRectangle = _Plan.waveSpawnIsRectangle;
    layout.waveSpawnInner = _Plan.waveSpawnInner;
    layout.waveSpawnOuter = _Plan.waveSpawnOuter;
    // Stops before Bounds could hand an inside-out box to LayPieces. The returned layout still
    // carries the name, colours, rock and wave-spawn settings, but no pieces, spawn places or wave
    // rectangles.
    if (_Plan.shape.empty())
    {
        Log::Error("Level \"" + _Plan.name + "\": its outline has no parts; the level has no floor");
        return layout;
    }
    LayPieces(_Plan, layout);
    SpreadSpawnPoints(_Plan, layout);
    SplitWaveRects(_Plan, layout);
    return layout;
}
