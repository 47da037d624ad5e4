#include "engine/nav/NavMeshSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshBackend.h"
#include "engine/nav/DetourMemory.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/overlay/Gizmos.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace
{
constexpr int c_MaxPathPolys = 512;
constexpr int c_MaxCorners = 256;
constexpr int c_MaxSearchNodes = 4096;
// Wider than any level: the closest edge is wanted however far it is.
constexpr float c_EdgeSearchRadius = 1.0e4f;
// How much farther than its reach a bounded edge search looks (the unbounded one reports nothing past
// c_EdgeSearchRadius, as the level ends well before).
constexpr float c_EdgeSearchMargin = 1.01f;
// SamplePosition looks this close first; most points lie on or near the mesh.
constexpr float c_FirstSampleRadius = 1.0f;
// Beyond it, each look reaches this many times farther than the last, up to the whole reach.
constexpr float c_SampleGrowth = 4.0f;
// A look's answer stands when it lies within this share of the look's radius.
constexpr float c_SampleSureShare = 0.9f;
// The tile cache takes at most 64 obstacle requests and rebuilds at most 64 tiles from one batch
// (dtTileCache::MAX_REQUESTS and MAX_UPDATE); anything beyond would be dropped silently.
constexpr int c_MaxBatchRequests = 64;
constexpr int c_MaxBatchTiles = 64;
// An obstacle is re-carved once it has moved or turned this far from where it was carved.
constexpr float c_CarveMoveThreshold = 0.02f;
constexpr float c_CarveTurnThreshold = 0.5f;

// Mesh generations, unique across the systems of a run.
uint64_t s_LastGeneration = 0;
uint64_t NextGeneration() { return ++s_LastGeneration; }

void ToArray(Vector3 _V, float* _Out)
{
    _Out[0] = _V.x;
    _Out[1] = _V.y;
    _Out[2] = _V.z;
}
Vector3 ToVector(const float* _P) { return {_P[0], _P[1], _P[2]}; }

bool IsFinite(Vector3 _V) { return std::isfinite(_V.x) && std::isfinite(_V.y) && std::isfinite(_V.z); }

void Miss(NavMeshHit& _Hit, Vector3 _Source)
{
    _Hit = NavMeshHit{};
    _Hit.position = _Source;
    _Hit.distance = Mathf::Infinity;
}

// The nearest point of any polygon to a centre, by true 3D distance.
class NearestPointQuery : public dtPolyQuery
{
public:
    NearestPointQuery(const dtNavMeshQuery& _Query, const float* _Center) : m_Query(_Query), m_Center(_Center) {}

    void process(const dtMeshTile* /*_Tile*/, dtPoly** /*_Polys*/, dtPolyRef* _Refs, int _Count) override
    {
        for (int i = 0; i < _Count; ++i)
        {
            float closest[3];
            if (dtStatusFailed(m_Query.closestPointOnPoly(_Refs[i], m_Center, closest, nullptr)))
                continue;
            const float d = dtVdistSqr(m_Center, closest);
            if (d < bestDistanceSqr)
            {
                bestDistanceSqr = d;
                best = _Refs[i];
                dtVcopy(bestPoint, closest);
            }
        }
    }

    // Takes another search's answer (over the same centre).
    void Take(const NearestPointQuery& _Other)
    {
        best = _Other.best;
        bestDistanceSqr = _Other.bestDistanceSqr;
        dtVcopy(bestPoint, _Other.bestPoint);
    }

    dtPolyRef best = 0;
    float bestDistanceSqr = FLT_MAX;
    float bestPoint[3] = {};

private:
    const dtNavMeshQuery& m_Query;
    const float* m_Center;
};

// Requests sent to the tile cache between two drains, and the distinct tiles they touch.
struct RequestBatch
{
    dtCompressedTileRef tiles[c_MaxBatchTiles];
    int tileCount = 0;
    int requestCount = 0;

    bool Fits(const dtCompressedTileRef* _Tiles, int _Count) const
    {
        if (requestCount >= c_MaxBatchRequests)
            return false;
        int added = 0;
        for (int i = 0; i < _Count; ++i)
            if (!Contains(_Tiles[i]))
                ++added;
        return tileCount + added <= c_MaxBatchTiles;
    }
    void Add(const dtCompressedTileRef* _Tiles, int _Count)
    {
        ++requestCount;
        for (int i = 0; i < _Count; ++i)
            if (!Contains(_Tiles[i]))
                tiles[tileCount++] = _Tiles[i];
    }
    bool Contains(dtCompressedTileRef _Tile) const
    {
        return std::find(tiles, tiles + tileCount, _Tile) != tiles + tileCount;
    }
    void Reset() { tileCount = requestCount = 0; }
};

bool Moved(const NavMeshObstacleBox& _A, const NavMeshObstacleBox& _B)
{
    const float t2 = c_CarveMoveThreshold * c_CarveMoveThreshold;
    return (_A.center - _B.center).sqrMagnitude() > t2 || (_A.halfExtents - _B.halfExtents).sqrMagnitude() > t2 ||
           std::fabs(Mathf::DeltaAngle(_A.yaw, _B.yaw)) > c_CarveTurnThreshold;
}
} // namespace

struct NavMeshSystem::Impl
{
    struct ObstacleSlot
    {
        NavMeshObstacle* owner = nullptr;
        dtObstacleRef ref = 0; // 0: not in the tile cache
        NavMeshObstacleBox carved;
        bool warned = false;
    };

    NavMeshBuildSettings defaults;
    std::unique_ptr<BakedNavMesh> mesh;
    // The layers of the last bake that logged nothing, kept across scene loads: the same floor baked
    // again (its whole input the same to the bit) is assembled from them.
    std::unique_ptr<NavMeshLayers> lastLayers;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query{dtAllocNavMeshQuery()};
    dtQueryFilter filter;
    dtPolyRef polys[c_MaxPathPolys] = {};
    float corners[c_MaxCorners * 3] = {};
    unsigned char cornerFlags[c_MaxCorners] = {};
    dtPolyRef cornerRefs[c_MaxCorners] = {};

    std::vector<ObstacleSlot> obstacles;
    std::vector<dtObstacleRef> removals; // refs of obstacles gone since the last update
    size_t dormantObstacles = 0;         // in the dormant copies of this scene, waiting to be carved in
    std::vector<NavMeshObstacle*> found;
    RequestBatch batch;
    bool unsettled = false; // the cache still has tiles to rebuild from earlier requests
    uint64_t generation = NextGeneration(); // renewed whenever the mesh may change
    bool loggedRebuildFailure = false;

    const NavMeshBuildSettings& settings() const { return mesh ? mesh->settings : defaults; }

    // Sets the filter to the mask; false when there is nothing to query.
    bool Ready(int _AreaMask)
    {
        if (!mesh)
            return false;
        const auto include = static_cast<unsigned short>(static_cast<unsigned int>(_AreaMask) & 0xffffu);
        filter.setIncludeFlags(include);
        return include != 0;
    }

    int MaskOf(dtPolyRef _Ref) const
    {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->navMesh->getTileAndPolyByRef(_Ref, &tile, &poly)))
            return 0;
        return 1 << poly->getArea();
    }

    // Snaps a point onto the mesh within about an agent's reach, as paths and edge searches need.
    bool Locate(Vector3 _Point, dtPolyRef& _Ref, float* _Nearest) const
    {
        const NavMeshBuildSettings& s = settings();
        const float reach = std::max(2.0f * s.agentRadius, 2.0f * s.cellSize);
        const float extents[3] = {reach, s.agentHeight, reach};
        float center[3];
        ToArray(_Point, center);
        _Ref = 0;
        return dtStatusSucceed(query->findNearestPoly(center, extents, &filter, &_Ref, _Nearest)) && _Ref != 0;
    }

    void Reset(std::unique_ptr<BakedNavMesh> _Mesh)
    {
        generation = NextGeneration();
        mesh = std::move(_Mesh);
        // Obstacles carved into the old mesh are carved again into the new one.
        for (ObstacleSlot& slot : obstacles)
            slot.ref = 0;
        removals.clear();
        batch.Reset();
        unsettled = false;
    }

    // Offers the polygons within _Reach of a centre (a box) to the query. The library visits every
    // tile slot the box covers, so the box is first cut down to the mesh's own bounds.
    void QueryAround(const float* _Center, float _Reach, dtPolyQuery& _Query) const
    {
        float center[3], extents[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const float lo = std::max(_Center[axis] - _Reach, mesh->boundsMin[axis]);
            const float hi = std::min(_Center[axis] + _Reach, mesh->boundsMax[axis]);
            if (!(lo <= hi))
                return;
            center[axis] = 0.5f * (lo + hi);
            extents[axis] = 0.5f * (hi - lo);
        }
        query->queryPolygons(center, extents, &filter, &_Query);
    }

    // Whether the straight line between two points stays on the mesh.
    bool Sees(dtPolyRef _FromRef, const float* _From, const float* _To) const
    {
        dtRaycastHit ray{};
        return dtStatusSucceed(query->raycast(_FromRef, _From, _To, &filter, 0, &ray)) && ray.t == FLT_MAX;
    }

    // The corridor search goes by polygon edge midpoints and can pick a corridor that bends where a
    // straight line would do; skip from each corner to the farthest later corner in plain sight.
    int Straighten(int _Count)
    {
        int kept = 1;
        for (int i = 0; i < _Count - 1;)
        {
            int next = _Count - 1;
            while (next > i + 1 && !Sees(cornerRefs[i], corners + i * 3, corners + next * 3))
                --next;
            dtVcopy(corners + kept * 3, corners + next * 3);
            cornerRefs[kept] = cornerRefs[next];
            ++kept;
            i = next;
        }
        return std::min(kept, _Count);
    }

    NavMeshObstacleBox CarveBox(const NavMeshObstacle& _Obstacle) const
    {
        const NavMeshBuildSettings& s = settings();
        NavMeshObstacleBox box = _Obstacle.GetWorldBox();
        const float top = box.center.y + box.halfExtents.y + s.cellHeight;
        const float bottom = box.center.y - box.halfExtents.y - s.agentHeight;
        box.center.y = 0.5f * (top + bottom);
        box.halfExtents.y = 0.5f * (top - bottom);
        box.halfExtents.x += s.agentRadius;
        box.halfExtents.z += s.agentRadius;
        return box;
    }

    // Runs the tile cache until every queued request is carved in.
    void Drain()
    {
        if (batch.requestCount == 0 && !unsettled)
            return;
        generation = NextGeneration();
        dtTileCache& cache = *mesh->tileCache;
        bool upToDate = false;
        // One tile a call; a full batch settles within its tile count.
        for (int i = 0; i < c_MaxBatchTiles + 2 && !upToDate; ++i)
        {
            const dtStatus status = cache.update(0.0f, mesh->navMesh.get(), &upToDate);
            if (dtStatusFailed(status) && !loggedRebuildFailure)
            {
                Log::Error("Navigation carving: a tile could not be rebuilt (status " + std::to_string(status) +
                           "); it keeps its previous shape");
                loggedRebuildFailure = true;
            }
        }
        unsettled = !upToDate;
        if (unsettled)
            Log::Warning("Navigation carving: the tile cache did not settle; the rest follows next frame");
        batch.Reset();
    }

    void QueueRemove(dtObstacleRef _Ref)
    {
        dtTileCache& cache = *mesh->tileCache;
        const dtTileCacheObstacle* ob = cache.getObstacleByRef(_Ref);
        if (!ob)
            return;
        if (!batch.Fits(ob->touched, ob->ntouched))
            Drain();
        batch.Add(ob->touched, ob->ntouched);
        cache.removeObstacle(_Ref);
    }

    dtObstacleRef QueueAdd(ObstacleSlot& _Slot, const NavMeshObstacleBox& _Box)
    {
        dtTileCache& cache = *mesh->tileCache;
        // A box square to the axes goes in as one: the cache bounds a turned box by the circle
        // around it and touches more tiles than it needs.
        const float quarterTurns = std::round(_Box.yaw / 90.0f);
        const bool square = std::fabs(Mathf::DeltaAngle(_Box.yaw, quarterTurns * 90.0f)) < 0.01f;
        dtTileCacheObstacle probe{};
        float center[3], half[3];
        ToArray(_Box.center, center);
        ToArray(_Box.halfExtents, half);
        // The cache tests cells by their corner; half a cell in from each side carves exactly the
        // cells whose centres lie in the box.
        const float halfCell = 0.5f * cache.getParams()->cs;
        if (square)
        {
            if (static_cast<int>(quarterTurns) % 2 != 0)
                std::swap(half[0], half[2]);
            probe.type = DT_OBSTACLE_BOX;
            dtVsub(probe.box.bmin, center, half);
            dtVadd(probe.box.bmax, center, half);
            for (int axis : {0, 2})
            {
                probe.box.bmin[axis] += halfCell;
                probe.box.bmax[axis] -= halfCell;
            }
        }
        else
        {
            for (int axis : {0, 2})
            {
                center[axis] -= halfCell;
                half[axis] = std::max(0.0f, half[axis] - halfCell);
            }
            probe.type = DT_OBSTACLE_ORIENTED_BOX;
            dtVcopy(probe.orientedBox.center, center);
            dtVcopy(probe.orientedBox.halfExtents, half);
        }

        // The tiles the cache will rebuild for this box, found the way it finds them.
        float bmin[3], bmax[3];
        cache.getObstacleBounds(&probe, bmin, bmax);
        dtCompressedTileRef touched[c_MaxBatchTiles];
        int touchedCount = 0;
        cache.queryTiles(bmin, bmax, touched, &touchedCount, c_MaxBatchTiles);
        if (touchedCount > DT_MAX_TOUCHED_TILES && !_Slot.warned)
        {
            Log::Warning("NavMeshObstacle on \"" + _Slot.owner->gameObject().name() + "\" spans " +
                         std::to_string(touchedCount) + " navigation tiles; only " +
                         std::to_string(DT_MAX_TOUCHED_TILES) + " of them are carved");
            _Slot.warned = true;
        }
        touchedCount = std::min(touchedCount, DT_MAX_TOUCHED_TILES);

        if (!batch.Fits(touched, touchedCount))
            Drain();
        dtObstacleRef ref = 0;
        const dtStatus status = square ? cache.addBoxObstacle(probe.box.bmin, probe.box.bmax, &ref)
                                       : cache.addBoxObstacle(center, half, _Box.yaw * Mathf::Deg2Rad, &ref);
        if (dtStatusFailed(status))
        {
            if (!_Slot.warned)
                Log::Warning("NavMeshObstacle on \"" + _Slot.owner->gameObject().name() +
                             "\" cannot carve: more than " + std::to_string(c_MaxCarvingObstacles) +
                             " obstacles carve at once");
            _Slot.warned = true;
            return 0;
        }
        batch.Add(touched, touchedCount);
        return ref;
    }

    void SyncObstacles()
    {
        if (!mesh)
            return;
        for (dtObstacleRef ref : removals)
            QueueRemove(ref);
        removals.clear();
        for (ObstacleSlot& slot : obstacles)
        {
            const NavMeshObstacle& owner = *slot.owner;
            NavMeshObstacleBox box;
            bool carve = owner.carving();
            if (carve)
            {
                box = CarveBox(owner);
                carve = IsFinite(box.center) && IsFinite(box.halfExtents) && std::isfinite(box.yaw);
            }
            if (slot.ref && (!carve || Moved(slot.carved, box)))
            {
                QueueRemove(slot.ref);
                slot.ref = 0;
            }
            if (carve && !slot.ref)
            {
                slot.ref = QueueAdd(slot, box);
                slot.carved = box;
            }
        }
        Drain();
    }
};

NavMeshSystem* NavMeshSystem::Find(const World& _World) { return _World.GetSystem<NavMeshSystem>(); }

NavMeshSystem::NavMeshSystem()
{
    DetourMemory::Install();
    m_Impl = std::make_unique<Impl>();
}
NavMeshSystem::~NavMeshSystem() = default;

bool NavMeshSystem::Bake(const NavMeshBuildInput& _Input)
{
    std::unique_ptr<NavMeshLayers> fresh;
    const NavMeshLayers* layers = m_Impl->lastLayers.get();
    if (!layers || !SameBakeInput(layers->input, _Input))
    {
        fresh = BuildNavMeshLayers(_Input);
        layers = fresh.get();
    }
    std::unique_ptr<BakedNavMesh> mesh = layers ? AssembleNavMesh(*layers) : nullptr;
    if (mesh && fresh && fresh->quiet)
        m_Impl->lastLayers = std::move(fresh);
    if (mesh && dtStatusFailed(m_Impl->query->init(mesh->navMesh.get(), c_MaxSearchNodes)))
    {
        Log::Error("Navigation bake failed: could not set up the query over the new mesh");
        mesh.reset();
    }
    const bool baked = mesh != nullptr;
    m_Impl->Reset(std::move(mesh));
    m_Impl->SyncObstacles();
    return baked;
}

void NavMeshSystem::Clear() { m_Impl->Reset(nullptr); }
bool NavMeshSystem::hasMesh() const { return m_Impl->mesh != nullptr; }
uint64_t NavMeshSystem::generation() const { return m_Impl->generation; }
const NavMeshBuildSettings& NavMeshSystem::settings() const { return m_Impl->settings(); }

int NavMeshSystem::tileCount() const
{
    if (!m_Impl->mesh)
        return 0;
    const dtNavMesh& navMesh = *m_Impl->mesh->navMesh;
    int count = 0;
    for (int i = 0; i < navMesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = navMesh.getTile(i); tile->header)
            ++count;
    return count;
}

int NavMeshSystem::polygonCount() const
{
    if (!m_Impl->mesh)
        return 0;
    const dtNavMesh& navMesh = *m_Impl->mesh->navMesh;
    int count = 0;
    for (int i = 0; i < navMesh.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = navMesh.getTile(i); tile->header)
            count += tile->header->polyCount;
    return count;
}

int NavMeshSystem::carvingObstacleCount() const
{
    return static_cast<int>(std::count_if(m_Impl->obstacles.begin(), m_Impl->obstacles.end(),
                                          [](const Impl::ObstacleSlot& _S) { return _S.ref != 0; }));
}

bool NavMeshSystem::SamplePosition(Vector3 _SourcePosition, NavMeshHit& _Hit, float _MaxDistance, int _AreaMask)
{
    Miss(_Hit, _SourcePosition);
    Impl& impl = *m_Impl;
    if (!impl.Ready(_AreaMask) || !(_MaxDistance >= 0.0f) || !IsFinite(_SourcePosition))
        return false;

    float center[3];
    ToArray(_SourcePosition, center);
    NearestPointQuery nearest(*impl.query, center);
    // A near look first: whatever lies within it is the nearest of all.
    const float firstRadius = std::min(_MaxDistance, c_FirstSampleRadius);
    impl.QueryAround(center, firstRadius, nearest);
    if (!nearest.best || nearest.bestDistanceSqr > firstRadius * firstRadius)
    {
        // Then boxes growing towards the whole reach, each looked through after the near look's answer.
        // A point found well within a box is the answer the whole reach would give: every polygon
        // outside the box lies farther, and those inside come in the same order, so even a tie goes the
        // same way. A box that finds nothing that near is dropped, and the next one starts again from
        // the near look's answer.
        bool found = false;
        const float lastRadius = std::min(_MaxDistance, c_EdgeSearchRadius);
        for (float radius = firstRadius * c_SampleGrowth; radius < lastRadius && !found; radius *= c_SampleGrowth)
        {
            NearestPointQuery wider = nearest;
            impl.QueryAround(center, radius, wider);
            const float sure = c_SampleSureShare * radius; // clear of the box's rounded faces
            if (wider.best && wider.bestDistanceSqr <= sure * sure)
            {
                nearest.Take(wider);
                found = true;
            }
        }
        if (!found && _MaxDistance > firstRadius)
            impl.QueryAround(center, _MaxDistance, nearest);
        if (!nearest.best || nearest.bestDistanceSqr > _MaxDistance * _MaxDistance)
            return false;
    }
    _Hit.position = ToVector(nearest.bestPoint);
    _Hit.normal = Vector3::up();
    _Hit.distance = std::sqrt(nearest.bestDistanceSqr);
    _Hit.mask = impl.MaskOf(nearest.best);
    _Hit.hit = true;
    return true;
}

bool NavMeshSystem::FindClosestEdge(Vector3 _SourcePosition, NavMeshHit& _Hit, int _AreaMask)
{
    return FindEdgeWithin(_SourcePosition, c_EdgeSearchRadius, _Hit, _AreaMask) == EdgeReach::Within;
}

EdgeReach NavMeshSystem::FindEdgeWithin(Vector3 _SourcePosition, float _MaxDistance, NavMeshHit& _Hit, int _AreaMask)
{
    Miss(_Hit, _SourcePosition);
    Impl& impl = *m_Impl;
    if (!impl.Ready(_AreaMask) || !IsFinite(_SourcePosition))
        return EdgeReach::OffMesh;
    dtPolyRef ref = 0;
    float start[3];
    if (!impl.Locate(_SourcePosition, ref, start))
        return EdgeReach::OffMesh;

    // The library reports its radius (from its square) when it finds no edge: searching a little beyond
    // the reach keeps that rounding from passing for an edge within it.
    const float reach = _MaxDistance > 0.0f ? std::min(_MaxDistance, c_EdgeSearchRadius) : 0.0f;
    const float radius = std::min(reach * c_EdgeSearchMargin, c_EdgeSearchRadius);
    float distance = radius;
    float edge[3];
    float normal[3] = {};
    dtVcopy(edge, start);
    const dtStatus status = impl.query->findDistanceToWall(ref, start, radius, &impl.filter, &distance, edge, normal);
    if (dtStatusFailed(status))
        return EdgeReach::OffMesh;
    if (!(distance < reach))
        return EdgeReach::Beyond;

    Vector3 away = ToVector(normal);
    if (!IsFinite(away) || away.sqrMagnitude() < 0.5f)
    {
        // The search started on the edge itself (the point was off the mesh and got snapped onto
        // it), which leaves the library no direction: point from the original point towards the edge.
        away = ToVector(edge) - _SourcePosition;
        away.y = 0.0f;
        away = away.normalized();
    }
    _Hit.position = ToVector(edge);
    _Hit.normal = away;
    _Hit.distance = distance;
    _Hit.mask = impl.MaskOf(ref);
    _Hit.hit = true;
    return EdgeReach::Within;
}

bool NavMeshSystem::CalculatePath(Vector3 _SourcePosition, Vector3 _TargetPosition, int _AreaMask,
                                  NavMeshPath& _Path)
{
    _Path.ClearCorners();
    Impl& impl = *m_Impl;
    if (!impl.Ready(_AreaMask) || !IsFinite(_SourcePosition) || !IsFinite(_TargetPosition))
        return false;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (!impl.Locate(_SourcePosition, startRef, start) || !impl.Locate(_TargetPosition, endRef, end))
        return false;

    int polyCount = 0;
    const dtStatus status =
        impl.query->findPath(startRef, endRef, start, end, &impl.filter, impl.polys, &polyCount, c_MaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0)
        return false;
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || impl.polys[polyCount - 1] != endRef;
    // A partial path ends at the point of its last polygon closest to the target.
    float goal[3];
    dtVcopy(goal, end);
    if (partial)
        impl.query->closestPointOnPoly(impl.polys[polyCount - 1], end, goal, nullptr);

    int cornerCount = 0;
    if (dtStatusFailed(impl.query->findStraightPath(start, goal, impl.polys, polyCount, impl.corners,
                                                    impl.cornerFlags, impl.cornerRefs, &cornerCount, c_MaxCorners)))
        return false;
    cornerCount = impl.Straighten(cornerCount);
    for (int i = 0; i < cornerCount; ++i)
        _Path.corners.push_back(ToVector(impl.corners + i * 3));
    _Path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshSystem::Raycast(Vector3 _SourcePosition, Vector3 _TargetPosition, NavMeshHit& _Hit, int _AreaMask)
{
    Miss(_Hit, _SourcePosition);
    Impl& impl = *m_Impl;
    if (!impl.Ready(_AreaMask) || !IsFinite(_SourcePosition) || !IsFinite(_TargetPosition))
        return false;
    dtPolyRef startRef = 0;
    float start[3], end[3];
    ToArray(_TargetPosition, end);
    if (!impl.Locate(_SourcePosition, startRef, start))
    {
        // Off the mesh the walk is blocked where it begins.
        _Hit.distance = 0.0f;
        _Hit.hit = true;
        return true;
    }

    dtRaycastHit ray{};
    ray.path = impl.polys;
    ray.maxPath = c_MaxPathPolys;
    if (dtStatusFailed(impl.query->raycast(startRef, start, end, &impl.filter, 0, &ray)))
        return false;
    const bool blocked = ray.t != FLT_MAX;
    float point[3];
    if (blocked)
        dtVlerp(point, start, end, ray.t);
    else
        dtVcopy(point, end);
    // The walk is flat; put the end point back on the surface of the polygon it stopped in.
    const dtPolyRef last = ray.pathCount > 0 ? ray.path[ray.pathCount - 1] : startRef;
    float height = point[1];
    if (dtStatusSucceed(impl.query->getPolyHeight(last, point, &height)))
        point[1] = height;

    _Hit.position = ToVector(point);
    _Hit.normal = blocked ? ToVector(ray.hitNormal) : Vector3::zero();
    _Hit.distance = dtVdist(start, point);
    _Hit.mask = impl.MaskOf(last);
    _Hit.hit = blocked;
    return blocked;
}

void NavMeshSystem::GetDebugTriangles(std::vector<Vector3>& _Out) const
{
    _Out.clear();
    if (!m_Impl->mesh)
        return;
    const dtNavMesh& navMesh = *m_Impl->mesh->navMesh;
    for (int t = 0; t < navMesh.getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = navMesh.getTile(t);
        if (!tile->header)
            continue;
        for (int p = 0; p < tile->header->polyCount; ++p)
        {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            const dtPolyDetail& detail = tile->detailMeshes[p];
            for (int j = 0; j < detail.triCount; ++j)
            {
                const unsigned char* tri = &tile->detailTris[(detail.triBase + static_cast<unsigned int>(j)) * 4];
                for (int k = 0; k < 3; ++k)
                {
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                    _Out.push_back(ToVector(v));
                }
            }
        }
    }
}

void NavMeshSystem::UpdateObstacles() { m_Impl->SyncObstacles(); }
void NavMeshSystem::OnAfterUpdate() { m_Impl->SyncObstacles(); }
void NavMeshSystem::OnSceneUnloaded()
{
    Clear();
    m_Impl->dormantObstacles = 0;
}

void NavMeshSystem::OnDormantCopyBuilt(const GameObject& _Copy)
{
    m_Impl->found.clear();
    _Copy.GetComponentsInChildren(m_Impl->found, true);
    m_Impl->dormantObstacles += m_Impl->found.size();
    // Every dormant copy may be awake at once, beside the obstacles there are now.
    m_Impl->obstacles.reserve(m_Impl->obstacles.size() + m_Impl->dormantObstacles);
    m_Impl->removals.reserve(m_Impl->dormantObstacles);
}

void NavMeshSystem::AddObstacle(NavMeshObstacle& _Obstacle)
{
    auto& slots = m_Impl->obstacles;
    const bool known = std::any_of(slots.begin(), slots.end(),
                                   [&](const Impl::ObstacleSlot& _S) { return _S.owner == &_Obstacle; });
    if (!known)
        slots.push_back({&_Obstacle});
}

void NavMeshSystem::RemoveObstacle(NavMeshObstacle& _Obstacle)
{
    auto& slots = m_Impl->obstacles;
    const auto it = std::find_if(slots.begin(), slots.end(),
                                 [&](const Impl::ObstacleSlot& _S) { return _S.owner == &_Obstacle; });
    if (it == slots.end())
        return;
    if (it->ref && m_Impl->mesh)
        m_Impl->removals.push_back(it->ref);
    // Keep the registration order: obstacles are carved in the order they were enabled.
    slots.erase(it);
}

void NavMeshSystem::OnDrawGizmos()
{
    if (!DebugSwitches::navMesh)
        return;
    GetDebugTriangles(m_GizmoTriangles);
    Gizmos::color = Color(0.2f, 0.8f, 1.0f, 1.0f);
    const Vector3 lift{0.0f, 0.05f, 0.0f}; // just above the floor so the lines are not buried in it
    for (size_t i = 0; i + 2 < m_GizmoTriangles.size(); i += 3)
    {
        const Vector3 a = m_GizmoTriangles[i] + lift, b = m_GizmoTriangles[i + 1] + lift,
                      c = m_GizmoTriangles[i + 2] + lift;
        Gizmos::DrawLine(a, b);
        Gizmos::DrawLine(b, c);
        Gizmos::DrawLine(c, a);
    }
}
