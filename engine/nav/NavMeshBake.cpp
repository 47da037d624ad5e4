/*
 * Turns triangles into a tiled navigation mesh in two stages. The first checks the settings, lays
 * a tile grid over the geometry, sorts the triangles into tiles and voxelises tile after tile into
 * height layers, held as plain bytes. The second loads copies of those bytes into a Detour tile
 * cache and has it build the polygons, so one set of layers can be assembled more than once. The
 * helper classes at the top are what the tile cache calls back for memory, storage and polygon
 * flags. A failed step logs its reason and the stage returns null instead of half a mesh.
 */
#include "engine/core/Log.h"
#include "engine/nav/DetourMemory.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBackend.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

// ---- Tile cache helpers ----

void TileScratchAllocator::reset()
{
    // Grow once past the largest rebuild seen, so the next ones stay in the block.
    if (m_Wanted > m_Block.size())
        m_Block.resize(m_Wanted + m_Wanted / 2);
    // Gives up everything handed out from the block since the last reset in one go. A resize may
    // also have moved the block, so no pointer from before this call may be used after it.
    m_Top = 0;
    m_Wanted = 0;
}

// A bump allocator: sizes are rounded up to a multiple of 16 so that each offset in the block
// stays one too. A request for 20 bytes takes 32.
void* TileScratchAllocator::alloc(const size_t _Size)
{
    const size_t size = (_Size + 15) & ~static_cast<size_t>(15);
    // Counted even when the request does not fit, so that the next reset learns the full demand of
    // the rebuild and not just the part the block could serve.
    m_Wanted += size;
    if (m_Top + size <= m_Block.size())
    {
        void* ptr = m_Block.data() + m_Top;
        m_Top += size;
        return ptr;
    }
    // This pointer lies outside the block, which is how free() later knows to return it to the
    // heap.
    return dtAlloc(size, DT_ALLOC_TEMP);
}

// Memory inside the block is not given back piece by piece; it comes free at the next reset. Null
// is ignored.
void TileScratchAllocator::free(void* _Ptr)
{
    if (_Ptr && !Owns(_Ptr))
        dtFree(_Ptr);
}

// Compares addresses as integers, because ordering pointers into unrelated objects with < has no
// specified result. The end is exclusive: the first byte past the block is not owned.
bool TileScratchAllocator::Owns(const void* _Ptr) const
{
    const auto ptr = reinterpret_cast<std::uintptr_t>(_Ptr);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_Block.data());
    return ptr >= begin && ptr < begin + m_Block.size();
}

// Stores the bytes unchanged. The size is checked before the copy, and a buffer of
// maxCompressedSize() bytes is always large enough.
dtStatus PlainLayerCompressor::compress(const unsigned char* _Buffer, const int _BufferSize,
                                        unsigned char* _Compressed, const int _MaxCompressedSize,
                                        int* _CompressedSize)
{
    if (_BufferSize > _MaxCompressedSize)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(_Compressed, _Buffer, static_cast<size_t>(_BufferSize));
    *_CompressedSize = _BufferSize;
    return DT_SUCCESS;
}

// The mirror of compress: the stored size is also the plain size, so it is what gets checked,
// copied and reported.
dtStatus PlainLayerCompressor::decompress(const unsigned char* _Compressed, const int _CompressedSize,
                                          unsigned char* _Buffer, const int _MaxBufferSize, int* _BufferSize)
{
    if (_CompressedSize > _MaxBufferSize)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(_Buffer, _Compressed, static_cast<size_t>(_CompressedSize));
    *_BufferSize = _CompressedSize;
    return DT_SUCCESS;
}

// Replaces the area and flag of each polygon of a tile just before its mesh data is created, also
// when an obstacle causes a rebuild. The flag is 1 << 0 = 1; it must not be 0, since Detour's
// standard query filter rejects a polygon that shares no flag bit with the mask.
void WalkableAreaProcess::process(dtNavMeshCreateParams* _Params, unsigned char* _PolyAreas,
                                  unsigned short* _PolyFlags)
{
    for (int i = 0; i < _Params->polyCount; ++i)
    {
        _PolyAreas[i] = NavMesh::WalkableArea;
        _PolyFlags[i] = 1u << NavMesh::WalkableArea;
    }
}

// ---- Bake ----

namespace
{
// Polygon edges may stray this many cells from the voxel outline.
constexpr float c_MaxEdgeError = 1.3f;
// Detour's 32-bit polygon references leave 22 bits for tile and polygon indices together.
constexpr int c_MaxTileBits = 14;

struct RecastDeleter
{
    void operator()(rcHeightfield* _P) const { rcFreeHeightField(_P); }
    void operator()(rcCompactHeightfield* _P) const { rcFreeCompactHeightfield(_P); }
    void operator()(rcHeightfieldLayerSet* _P) const { rcFreeHeightfieldLayerSet(_P); }
    // Raw bytes here come from Detour's allocator, so they must go back through dtFree and not
    // delete.
    void operator()(unsigned char* _P) const { dtFree(_P); }
};

// Recast's own error lines go to the log; progress chatter does not.
class BakeContext : public rcContext
{
public:
    BakeContext() : rcContext(true) { enableTimer(false); }

    bool complained = false; // an error or a warning went to the log

protected:
    void doLog(const rcLogCategory _Category, const char* _Message, const int _Length) override
    {
        const std::string message = "Navigation bake: " + std::string(_Message, static_cast<size_t>(_Length));
        if (_Category == RC_LOG_ERROR)
            Log::Error(message);
        else if (_Category == RC_LOG_WARNING)
            Log::Warning(message);
        // Once set it stays set for the whole bake, so one warning in one tile is enough to mark
        // the result as not quiet.
        complained |= _Category == RC_LOG_ERROR || _Category == RC_LOG_WARNING;
    }
};

// One tile layer as the tile cache stores it (owned until the cache takes it).
struct LayerBlob
{
    std::unique_ptr<unsigned char, RecastDeleter> data;
    int size = 0;
};

// Triangles overlapping each tile (with its border), as offsets into one list.
struct TriangleBins
{
    // Tile t owns the entries of triangles from start[t] up to, but not including, start[t + 1];
    // the last element is the length of the list.
    std::vector<int> start; // tile count + 1
    std::vector<int> triangles;
};

// Always returns false, so that a check can log and fail in one return statement. Functions that
// return a pointer call it for the log line and return null themselves.
bool Fail(const std::string& _What)
{
    Log::Error("Navigation bake failed: " + _What);
    return false;
}

// Numbers as a designer writes them: 0.5, 45, 0.2.
std::string Num(float _Value)
{
    // Default stream output drops trailing zeros, where std::to_string would write 0.500000.
    std::ostringstream out;
    out << _Value;
    return out.str();
}

std::string TileName(int _X, int _Z) { return "tile (" + std::to_string(_X) + ", " + std::to_string(_Z) + ")"; }

// Whole cells, with a little slack so 0.4 / 0.1 stays 4.
int FloorCells(float _Value, float _Cell) { return static_cast<int>(std::floor(_Value / _Cell + 1e-3f)); }
// Rounds up, but ignores an excess below a thousandth of a cell: a quotient of 3.0005 gives 3,
// while 3.01 gives 4. Without the slack, float error in an exact multiple could add a whole cell.
int CeilCells(float _Value, float _Cell) { return static_cast<int>(std::ceil(_Value / _Cell - 1e-3f)); }

// Must pass before MakeGrid divides by the cell sizes. The float tests are written as "not inside
// the range" so that NaN fails them too. Both cell sizes are checked first because the limits on
// radius, height and climb are multiples of them.
bool CheckSettings(const NavMeshBuildSettings& _S)
{
    const auto bad = [](const char* _Field, float _Value, const char* _Rule) {
        return Fail(std::string("settings.") + _Field + " is " + Num(_Value) + "; " + _Rule);
    };
    if (!(_S.cellSize >= 0.01f && _S.cellSize <= 10.0f))
        return bad("cellSize", _S.cellSize, "it must lie in [0.01, 10]");
    if (!(_S.cellHeight >= 0.01f && _S.cellHeight <= 10.0f))
        return bad("cellHeight", _S.cellHeight, "it must lie in [0.01, 10]");
    if (!(_S.agentRadius >= 0.0f && _S.agentRadius <= 20.0f * _S.cellSize))
        return bad("agentRadius", _S.agentRadius, "it must lie in [0, 20 cells]");
    if (!(_S.agentHeight >= 3.0f * _S.cellHeight && _S.agentHeight <= 250.0f * _S.cellHeight))
        return bad("agentHeight", _S.agentHeight, "it must lie in [3, 250] cell heights");
    if (!(_S.agentClimb >= 0.0f && _S.agentClimb <= 250.0f * _S.cellHeight))
        return bad("agentClimb", _S.agentClimb, "it must lie in [0, 250] cell heights");
    if (!(_S.agentSlope >= 0.0f && _S.agentSlope < 90.0f))
        return bad("agentSlope", _S.agentSlope, "it must lie in [0, 90) degrees");
    // The upper limit also keeps a layer's width and height within the single bytes that the tile
    // header has for them.
    if (_S.tileSize < 8 || _S.tileSize > 128)
        return bad("tileSize", static_cast<float>(_S.tileSize), "it must lie in [8, 128] cells");
    return true;
}

// Bounds of the vertices that triangles use (skipped triangles leave theirs out).
void TriangleBounds(const float* _Verts, const int* _Tris, int _TriCount, float* _Min, float* _Max)
{
    // Starts from the first corner of the first triangle, so there must be at least one triangle;
    // BuildNavMeshLayers turns away an empty input before it gets here.
    for (int k = 0; k < 3; ++k)
    {
        _Min[k] = _Verts[_Tris[0] * 3 + k];
        _Max[k] = _Min[k];
    }
    for (int i = 0; i < _TriCount * 3; ++i)
        for (int k = 0; k < 3; ++k)
        {
            const float v = _Verts[_Tris[i] * 3 + k];
            _Min[k] = std::min(_Min[k], v);
            _Max[k] = std::max(_Max[k], v);
        }
}

// Converts world units to cells, rounding against the agent: height and radius go up, climb goes
// down, so the mesh does not promise room or steps the agent lacks. With cells of 0.2, a radius of
// 0.5 is 2.5 cells and becomes 3, the border becomes 6, and a tile of 32 cells is 6.4 wide.
VoxelGrid MakeGrid(const NavMeshBuildSettings& _S, const float* _Verts, const int* _Tris, int _TriCount)
{
    VoxelGrid g;
    g.cs = _S.cellSize;
    g.ch = _S.cellHeight;
    g.walkableHeight = CeilCells(_S.agentHeight, g.ch);
    g.walkableClimb = FloorCells(_S.agentClimb, g.ch);
    g.walkableRadius = CeilCells(_S.agentRadius, g.cs);
    // Each tile is voxelised with this margin around it. Erosion treats the end of the voxel grid
    // as a drop, so the margin has to be wider than the radius; otherwise floor would be eaten
    // away along tile seams.
    g.border = g.walkableRadius + 3;
    g.tileSize = _S.tileSize;
    g.tileWorld = static_cast<float>(g.tileSize) * g.cs;
    TriangleBounds(_Verts, _Tris, _TriCount, g.bmin, g.bmax);
    // The surface comes out at the top of its voxel: start the grid just under a cell below the
    // lowest point, so floors at that height (and whole cells above it) keep their true height.
    g.bmin[1] -= 0.99f * g.ch;
    g.bmax[1] += g.ch;
    // A part of a tile counts as a whole one: 10 units over tiles of 6.4 give 2. The minimum of 1
    // covers geometry with no extent along the axis.
    g.tilesX = std::max(1, static_cast<int>(std::ceil((g.bmax[0] - g.bmin[0]) / g.tileWorld)));
    g.tilesZ = std::max(1, static_cast<int>(std::ceil((g.bmax[2] - g.bmin[2]) / g.tileWorld)));
    return g;
}

// Lists a triangle under each tile that its bounding box, widened by the border, touches. The test
// is by box, so a tile may get a triangle that does not really cross it; rasterizing clips that
// away.
TriangleBins BinTriangles(const VoxelGrid& _G, const float* _Verts, const int* _Tris, int _TriCount)
{
    const float reach = static_cast<float>(_G.border) * _G.cs;
    const auto range = [&](const int* _Tri, int _Axis, int _Count, int& _From, int& _To) {
        float lo = _Verts[_Tri[0] * 3 + _Axis], hi = lo;
        for (int k = 1; k < 3; ++k)
        {
            lo = std::min(lo, _Verts[_Tri[k] * 3 + _Axis]);
            hi = std::max(hi, _Verts[_Tri[k] * 3 + _Axis]);
        }
        // The widened box can reach past the grid, hence the clamp. With tiles of 6.4 and a reach
        // of 1.2, a triangle spanning 6 to 7 from the grid's origin gives floor(0.75) = 0 to
        // floor(1.28) = 1, so both tiles list it.
        _From = std::clamp(static_cast<int>(std::floor((lo - reach - _G.bmin[_Axis]) / _G.tileWorld)), 0, _Count - 1);
        _To = std::clamp(static_cast<int>(std::floor((hi + reach - _G.bmin[_Axis]) / _G.tileWorld)), 0, _Count - 1);
    };

    TriangleBins bins;
    const int tiles = _G.tilesX * _G.tilesZ;
    // The first pass counts tile t in start[t + 1], which leaves start[0] at 0 and lets the
    // running sum below turn counts into offsets in place.
    bins.start.assign(static_cast<size_t>(tiles) + 1, 0);
    // Count, then fill: one flat list however many tiles a triangle spans.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<int> cursor;
        if (pass == 1)
        {
            // Counts of 2, 0 and 3 stand as 0, 2, 0, 3 and become 0, 2, 2, 5: the middle tile is
            // empty and the list holds 5 entries.
            for (int t = 0; t < tiles; ++t)
                bins.start[static_cast<size_t>(t) + 1] += bins.start[static_cast<size_t>(t)];
            bins.triangles.resize(static_cast<size_t>(bins.start.back()));
            // The next free slot of each tile. A copy is needed because start itself must keep the
            // offsets; the final total is left out.
            cursor.assign(bins.start.begin(), bins.start.end() - 1);
        }
        // Both passes must visit the same tiles for the same triangles, or the second would write
        // outside the room the first one counted.
        for (int i = 0; i < _TriCount; ++i)
        {
            int x0, x1, z0, z1;
            range(_Tris + i * 3, 0, _G.tilesX, x0, x1);
            range(_Tris + i * 3, 2, _G.tilesZ, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                {
                    const size_t tile = static_cast<size_t>(x + z * _G.tilesX);
                    if (pass == 0)
                        ++bins.start[tile + 1];
                    else
                        bins.triangles[static_cast<size_t>(cursor[tile]++)] = i;
                }
        }
    }
    return bins;
}

// Lists for the tile at hand, kept from tile to tile to reuse their storage. They run in parallel:
// three indices in tris for each entry in areas.
struct TileScratch
{
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

// Voxelises one tile (with its border) and splits it into the height layers the tile cache keeps.
bool BuildTileLayers(BakeContext& _Ctx, const VoxelGrid& _G, int _X, int _Z, const NavMeshBuildInput& _Input,
                     const std::vector<unsigned char>& _Areas, const TriangleBins& _Bins,
                     dtTileCacheCompressor& _Compressor, TileScratch& _Scratch, std::vector<LayerBlob>& _Out)
{
    const size_t tile = static_cast<size_t>(_X + _Z * _G.tilesX);
    const int first = _Bins.start[tile];
    const int last = _Bins.start[tile + 1];
    // Nothing reaches this tile. That is no failure: it adds no layers and the bake goes on.
    if (first == last)
        return true;

    const int* tris = _Input.indexData().data();
    _Scratch.tris.clear();
    _Scratch.areas.clear();
    for (int i = first; i < last; ++i)
    {
        const int t = _Bins.triangles[static_cast<size_t>(i)];
        // Indices are gathered into one run as the rasterizer expects them; they still point into
        // the full vertex array, so no vertices are copied.
        _Scratch.tris.insert(_Scratch.tris.end(), tris + t * 3, tris + t * 3 + 3);
        _Scratch.areas.push_back(_Areas[static_cast<size_t>(t)]);
    }

    // The border lies on both sides: 32 cells with a border of 6 make a grid of 44 by 44.
    const int size = _G.tileSize + 2 * _G.border;
    const float reach = static_cast<float>(_G.border) * _G.cs;
    // Only x and z move with the tile. The height range is that of the whole level, so heights in
    // neighbouring tiles count from the same base.
    const float bmin[3] = {_G.bmin[0] + static_cast<float>(_X) * _G.tileWorld - reach, _G.bmin[1],
                           _G.bmin[2] + static_cast<float>(_Z) * _G.tileWorld - reach};
    const float bmax[3] = {_G.bmin[0] + static_cast<float>(_X + 1) * _G.tileWorld + reach, _G.bmax[1],
                           _G.bmin[2] + static_cast<float>(_Z + 1) * _G.tileWorld + reach};
    const std::string where = " in " + TileName(_X, _Z);

    std::unique_ptr<rcHeightfield, RecastDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&_Ctx, *solid, size, size, bmin, bmax, _G.cs, _G.ch))
        return Fail("could not allocate the voxel grid" + where);
    if (!rcRasterizeTriangles(&_Ctx, _Input.vertexData().data(), _Input.vertexCount(), _Scratch.tris.data(),
                              _Scratch.areas.data(), static_cast<int>(_Scratch.areas.size()), *solid,
                              _G.walkableClimb))
        return Fail("could not rasterize the triangles" + where);
    // No ledge filter: the erosion below already keeps the agent's radius from every drop, and the
    // filter would pull the edge in by one more cell.
    rcFilterLowHangingWalkableObstacles(&_Ctx, _G.walkableClimb, *solid);
    // Has to come before the compact heightfield, which takes over only the spans still marked
    // walkable; floor with too little headroom is dropped that way.
    rcFilterWalkableLowHeightSpans(&_Ctx, _G.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, RecastDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&_Ctx, _G.walkableHeight, _G.walkableClimb, *solid, *compact))
        return Fail("could not build the compact heightfield" + where);
    // The compact field holds all that the later steps read, so the large voxel grid is freed
    // early.
    solid.reset();
    // Pulls the floor back from walls and drops by the radius, which lets path queries treat the
    // agent as a point.
    if (!rcErodeWalkableArea(&_Ctx, _G.walkableRadius, *compact))
        return Fail("could not shrink the floor by the agent radius" + where);

    std::unique_ptr<rcHeightfieldLayerSet, RecastDeleter> layers(rcAllocHeightfieldLayerSet());
    // Passing the border cuts it off again, so the layers cover just the tile's own cells. Floors
    // above one another end up in separate layers.
    if (!layers || !rcBuildHeightfieldLayers(&_Ctx, *compact, _G.border, _G.walkableHeight, *layers))
        return Fail("could not split the floor into height layers" + where);

    // There may be no layers at all when erosion took the tile's whole floor; the tile then
    // succeeds without adding any.
    for (int i = 0; i < layers->nlayers; ++i)
    {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = _X;
        // The tile cache names its second horizontal axis y, which is z in the world; miny and
        // maxy below follow the same naming.
        header.ty = _Z;
        // Tells apart layers that share one tile column, such as a bridge and the floor under it.
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);

        unsigned char* data = nullptr;
        int dataSize = 0;
        const dtStatus status =
            dtBuildTileCacheLayer(&_Compressor, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize);
        if (dtStatusFailed(status))
            return Fail("could not store height layer " + std::to_string(i) + where);
        // The library allocated the bytes; from here the blob owns them, so they are freed even if
        // a later tile fails.
        _Out.push_back({std::unique_ptr<unsigned char, RecastDeleter>(data), dataSize});
    }
    return true;
}

// Bits needed to index the tiles, after rounding up to a power of two: 100 tiles become 128, which
// takes 7 bits.
int TileBitsFor(int _Tiles)
{
    // At least 4 tiles: the library's lookup tables are a quarter of the tile count.
    return static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(std::max(_Tiles, 4)))));
}
} // namespace

std::unique_ptr<NavMeshLayers> BuildNavMeshLayers(const NavMeshBuildInput& _Input)
{
    // Either stage may be the first to allocate through Detour, so both install the allocator; a
    // repeated call does nothing.
    DetourMemory::Install();
    const NavMeshBuildSettings& settings = _Input.settings;
    if (!CheckSettings(settings))
        return nullptr;
    const int triCount = _Input.triangleCount();
    if (triCount == 0)
    {
        Fail("the input has no triangles");
        return nullptr;
    }
    const float* verts = _Input.vertexData().data();
    const int* tris = _Input.indexData().data();

    BakeContext ctx;
    const VoxelGrid grid = MakeGrid(settings, verts, tris, triCount);
    // The limit is 1 << 14 = 16384 tiles: a grid of 128 x 128 just passes, 129 x 128 does not.
    if (grid.tilesX * grid.tilesZ > (1 << c_MaxTileBits))
    {
        Fail("the level spans " + std::to_string(grid.tilesX) + " x " + std::to_string(grid.tilesZ) +
             " tiles, more than " + std::to_string(1 << c_MaxTileBits) + "; raise settings.tileSize or cellSize");
        return nullptr;
    }

    // Starts with all triangles unwalkable, because the marking below only raises those within the
    // slope and leaves the rest as they are.
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, settings.agentSlope, verts, _Input.vertexCount(), tris, triCount, areas.data());
    // One walkable triangle is enough to go on. The others keep the null area but are still
    // rasterized, so walls and ceilings take up their voxels.
    if (std::none_of(areas.begin(), areas.end(), [](unsigned char _A) { return _A == RC_WALKABLE_AREA; }))
    {
        Fail("none of the " + std::to_string(triCount) + " triangles faces up within the agent slope of " +
             Num(settings.agentSlope) + " degrees (floor triangles run clockwise seen from above)");
        return nullptr;
    }

    auto out = std::make_unique<NavMeshLayers>();
    out->input = _Input;
    out->grid = grid;

    const TriangleBins bins = BinTriangles(grid, verts, tris, triCount);
    PlainLayerCompressor compressor;
    std::vector<LayerBlob> layers;
    TileScratch scratch;
    // The fixed order of the tiles also fixes the order of the layers, so equal input gives an
    // equal list. One failed tile ends the whole bake.
    for (int z = 0; z < grid.tilesZ; ++z)
        for (int x = 0; x < grid.tilesX; ++x)
            if (!BuildTileLayers(ctx, grid, x, z, _Input, areas, bins, compressor, scratch, layers))
                return nullptr;
    // Single tiles may be empty, but all of them together may not: a strip narrower than twice the
    // agent's radius, for example, erodes to nothing.
    if (layers.empty())
    {
        Fail("no walkable floor is left after keeping the agent radius of " + Num(settings.agentRadius) +
             " from its edges");
        return nullptr;
    }
    // Copies the bytes out of Detour's memory into plain vectors, which the result can keep for as
    // long as it lives; the blobs free theirs on return.
    out->layers.reserve(layers.size());
    for (const LayerBlob& layer : layers)
        out->layers.emplace_back(layer.data.get(), layer.data.get() + layer.size);
    out->quiet = !ctx.complained;
    return out;
}

// Leaves the layers untouched and works on copies, so the returned mesh does not depend on them
// afterwards.
std::unique_ptr<BakedNavMesh> AssembleNavMesh(const NavMeshLayers& _Layers)
{
    DetourMemory::Install();
    const NavMeshBuildSettings& settings = _Layers.input.settings;
    // Counts layers and not grid squares, since each layer takes a tile slot of its own. Stacked
    // floors can therefore exceed the limit even though the grid passed its check.
    const int tileBits = TileBitsFor(static_cast<int>(_Layers.layers.size()));
    if (tileBits > c_MaxTileBits)
    {
        Fail(std::to_string(_Layers.layers.size()) + " tile layers are more than a mesh can index");
        return nullptr;
    }

    const VoxelGrid& grid = _Layers.grid;
    auto mesh = std::make_unique<BakedNavMesh>();
    mesh->settings = settings;
    mesh->tilesX = grid.tilesX;
    mesh->tilesZ = grid.tilesZ;
    mesh->boundsMin[0] = grid.bmin[0];
    mesh->boundsMin[1] = grid.bmin[1] - 1.0f;
    mesh->boundsMin[2] = grid.bmin[2];
    // Runs to the far side of the last tile, which usually lies past the geometry: 2 tiles of 6.4
    // reach 12.8 on a floor 10 wide.
    mesh->boundsMax[0] = grid.bmin[0] + static_cast<float>(grid.tilesX) * grid.tileWorld;
    mesh->boundsMax[1] = grid.bmax[1] + 1.0f;
    mesh->boundsMax[2] = grid.bmin[2] + static_cast<float>(grid.tilesZ) * grid.tileWorld;

    dtTileCacheParams cacheParams{};
    // The cache and the mesh below must share origin, tile size and tile count, because the cache
    // places its tiles in the mesh by the same coordinates.
    dtVcopy(cacheParams.orig, grid.bmin);
    cacheParams.cs = grid.cs;
    cacheParams.ch = grid.ch;
    cacheParams.width = grid.tileSize;
    cacheParams.height = grid.tileSize;
    cacheParams.walkableHeight = settings.agentHeight;
    cacheParams.walkableRadius = settings.agentRadius;
    // The cache truncates climb / ch to cells; half a cell over keeps the same count as the bake.
    cacheParams.walkableClimb = (static_cast<float>(grid.walkableClimb) + 0.5f) * grid.ch;
    cacheParams.maxSimplificationError = c_MaxEdgeError;
    cacheParams.maxTiles = 1 << tileBits;
    cacheParams.maxObstacles = c_MaxCarvingObstacles;
    mesh->tileCache.reset(dtAllocTileCache());
    if (!mesh->tileCache ||
        dtStatusFailed(mesh->tileCache->init(&cacheParams, &mesh->allocator, &mesh->compressor, &mesh->process)))
    {
        Fail("could not set up the tile cache");
        return nullptr;
    }

    dtNavMeshParams meshParams{};
    dtVcopy(meshParams.orig, grid.bmin);
    meshParams.tileWidth = grid.tileWorld;
    meshParams.tileHeight = grid.tileWorld;
    meshParams.maxTiles = 1 << tileBits;
    // Tile slots and polygons per tile share 22 bits, so more of one means less of the other: 7
    // tile bits leave 1 << 15 = 32768 polygons a tile, 14 leave 256.
    meshParams.maxPolys = 1 << (22 - tileBits);
    mesh->navMesh.reset(dtAllocNavMesh());
    if (!mesh->navMesh || dtStatusFailed(mesh->navMesh->init(&meshParams)))
    {
        Fail("could not set up the navigation mesh");
        return nullptr;
    }

    for (const std::vector<unsigned char>& layer : _Layers.layers)
    {
        // The cache frees what it is given.
        const int size = static_cast<int>(layer.size());
        // Must come from dtAlloc, since the cache will release it with dtFree.
        std::unique_ptr<unsigned char, RecastDeleter> data(
            static_cast<unsigned char*>(dtAlloc(layer.size(), DT_ALLOC_PERM)));
        if (!data)
        {
            Fail("could not copy a tile layer");
            return nullptr;
        }
        std::memcpy(data.get(), layer.data(), layer.size());
        if (dtStatusFailed(mesh->tileCache->addTile(data.get(), size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
        {
            Fail("could not store a tile layer in the tile cache");
            return nullptr;
        }
        // The cache owns the bytes only once addTile has succeeded. Releasing earlier would leak
        // them on failure; not releasing would free them twice.
        data.release();
    }
    // Runs after all layers are in, because one call builds every layer of its tile column. A
    // column without layers succeeds and adds nothing.
    for (int z = 0; z < grid.tilesZ; ++z)
        for (int x = 0; x < grid.tilesX; ++x)
            if (dtStatusFailed(mesh->tileCache->buildNavMeshTilesAt(x, z, mesh->navMesh.get())))
            {
                Fail("could not build the polygons of " + TileName(x, z));
                return nullptr;
            }
    return mesh;
}

std::unique_ptr<BakedNavMesh> BakeNavMesh(const NavMeshBuildInput& _Input)
{
    const std::unique_ptr<NavMeshLayers> layers = BuildNavMeshLayers(_Input);
    // A null from the first stage is passed on without another log line, as the reason is already
    // logged.
    return layers ? AssembleNavMesh(*layers) : nullptr;
}

namespace
{
template <class T>
bool SameBits(const std::vector<T>& _A, const std::vector<T>& _B)
{
    // The size test comes first so that memcmp stays within both arrays. Empty vectors skip it,
    // because their data() may be null.
    return _A.size() == _B.size() && (_A.empty() || std::memcmp(_A.data(), _B.data(), _A.size() * sizeof(T)) == 0);
}

// Stricter than ==, which takes 0.0 and -0.0 as equal, and it finds a NaN equal to itself.
bool SameBits(float _A, float _B) { return std::memcmp(&_A, &_B, sizeof(float)) == 0; }
} // namespace

bool SameBakeInput(const NavMeshBuildInput& _A, const NavMeshBuildInput& _B)
{
    // Six floats and one int of 4 bytes each make 28. A further field changes the size and stops
    // the build, before layers made with another value of it could pass as a match.
    static_assert(sizeof(NavMeshBuildSettings) == 7 * 4, "a new bake setting must be compared here too");
    const NavMeshBuildSettings& a = _A.settings;
    const NavMeshBuildSettings& b = _B.settings;
    // The few settings are compared before the long arrays, so a changed setting answers at once.
    // Equal geometry listed in another order counts as different.
    return SameBits(a.agentRadius, b.agentRadius) && SameBits(a.agentHeight, b.agentHeight) &&
           SameBits(a.agentClimb, b.agentClimb) && SameBits(a.agentSlope, b.agentSlope) &&
           SameBits(a.cellSize, b.cellSize) && SameBits(a.cellHeight, b.cellHeight) && a.tileSize == b.tileSize &&
           SameBits(_A.vertexData(), _B.vertexData()) && SameBits(_A.indexData(), _B.indexData());
}
