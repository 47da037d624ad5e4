#pragma once
// Internal to engine/nav: the Recast/Detour side of NavMeshSystem. No header outside this folder
// includes it, so game code never sees a library type.
#include "engine/nav/NavMeshBuildInput.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <memory>
#include <vector>

struct DetourDeleter
{
    void operator()(dtNavMesh* _Mesh) const { dtFreeNavMesh(_Mesh); }
    void operator()(dtTileCache* _Cache) const { dtFreeTileCache(_Cache); }
    void operator()(dtNavMeshQuery* _Query) const { dtFreeNavMeshQuery(_Query); }
};

// Scratch memory for tile rebuilds: one block reused from rebuild to rebuild (the library resets it
// at the start of each). A rebuild that needs more takes it from the heap once and the block grows.
class TileScratchAllocator : public dtTileCacheAlloc
{
public:
    explicit TileScratchAllocator(size_t _Capacity = 64 * 1024) : m_Block(_Capacity) {}
    void reset() override;
    void* alloc(const size_t _Size) override;
    void free(void* _Ptr) override;

private:
    bool Owns(const void* _Ptr) const;

    std::vector<unsigned char> m_Block;
    size_t m_Top = 0;
    size_t m_Wanted = 0;
};

// Tile layers are small (one byte a cell per channel); they are kept as they are.
class PlainLayerCompressor : public dtTileCacheCompressor
{
public:
    int maxCompressedSize(const int _BufferSize) override { return _BufferSize; }
    dtStatus compress(const unsigned char* _Buffer, const int _BufferSize, unsigned char* _Compressed,
                      const int _MaxCompressedSize, int* _CompressedSize) override;
    dtStatus decompress(const unsigned char* _Compressed, const int _CompressedSize, unsigned char* _Buffer,
                        const int _MaxBufferSize, int* _BufferSize) override;
};

// Gives every walkable polygon the Walkable area and its bit as the polygon flag (the area mask).
class WalkableAreaProcess : public dtTileCacheMeshProcess
{
public:
    void process(dtNavMeshCreateParams* _Params, unsigned char* _PolyAreas, unsigned short* _PolyFlags) override;
};

// One baked mesh. The tile cache keeps every tile's source layers, so an obstacle rebuilds only the
// tiles it touches. Not movable: the tile cache points at the helpers above.
struct BakedNavMesh
{
    BakedNavMesh() = default;
    BakedNavMesh(const BakedNavMesh&) = delete;
    BakedNavMesh& operator=(const BakedNavMesh&) = delete;

    NavMeshBuildSettings settings;
    TileScratchAllocator allocator;
    PlainLayerCompressor compressor;
    WalkableAreaProcess process;
    std::unique_ptr<dtNavMesh, DetourDeleter> navMesh;
    std::unique_ptr<dtTileCache, DetourDeleter> tileCache;
    int tilesX = 0;
    int tilesZ = 0;
    // Where polygons can be: the tile grid across, the geometry's height range (with a margin) up.
    float boundsMin[3] = {};
    float boundsMax[3] = {};
};

// Carving obstacles the tile cache can hold at once.
inline constexpr int c_MaxCarvingObstacles = 2048;

// The voxel grid of a bake: settings in cells and the tile layout over the geometry's bounds.
struct VoxelGrid
{
    float cs = 0.0f;
    float ch = 0.0f;
    int walkableHeight = 0;
    int walkableClimb = 0;
    int walkableRadius = 0;
    int border = 0;
    int tileSize = 0;
    float tileWorld = 0.0f;
    float bmin[3] = {};
    float bmax[3] = {};
    int tilesX = 0;
    int tilesZ = 0;
};

// The voxel work of a bake, before any Detour object: the tile grid over the floor and each tile's height
// layers, as the bytes the tile cache takes. The same input gives the same layers, so a system that bakes
// one floor again (a level played again) assembles the ones it kept instead.
struct NavMeshLayers
{
    NavMeshBuildInput input; // what they were made from, whole
    bool quiet = true;       // the voxel work logged nothing
    VoxelGrid grid;
    std::vector<std::vector<unsigned char>> layers;
};

// The layers of the input; null (with a logged error naming the stage) on failure.
std::unique_ptr<NavMeshLayers> BuildNavMeshLayers(const NavMeshBuildInput& _Input);
// A tiled mesh from layers; null (with a logged error) on failure.
std::unique_ptr<BakedNavMesh> AssembleNavMesh(const NavMeshLayers& _Layers);
// Both: bakes the input into a tiled mesh; null (with a logged error naming the stage) on failure.
std::unique_ptr<BakedNavMesh> BakeNavMesh(const NavMeshBuildInput& _Input);
// Whether two inputs are the same to the bit: settings, vertices and indices.
bool SameBakeInput(const NavMeshBuildInput& _A, const NavMeshBuildInput& _B);
