/*
 * Answers where characters spawn and where rocks land on one level copy. Spawn places form two
 * runs behind a single index: the level's own transforms first, then world positions added on the
 * floor when more are wanted. FitSpawnPoints samples the navigation mesh, so it has to run after
 * LevelFloor has baked it, and it settles which indices GetSpawnPoint accepts. Bad lookups are
 * logged and answered with a fallback position.
 */
#include "match/Level.h"

#include "engine/assets/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/overlay/Gizmos.h"
#include "match/LevelFloor.h"
#include "match/SpawnPlaces.h"
#include "util/ExtensionMethodsList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// A grid point counts as floor when the navigation mesh lies this close under it.
constexpr float c_FloorSnap = 0.5f;

// The walkable floor under a grid laid over the floor's walkable tops, each point with its distance
// to the nearest edge.
std::vector<SpawnCandidate> FloorCandidates(const LevelFloor& _Floor)
{
    std::vector<SpawnCandidate> candidates;
    if (_Floor.m_NavVertices.empty())
        return candidates;
    const Transform& t = _Floor.transform();
    // The box starts inside out, so the first vertex replaces both corners.
    Vector3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector3 high{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                 std::numeric_limits<float>::lowest()};
    for (const Vector3& local : _Floor.m_NavVertices)
    {
        // The vertices are in the floor object's space, while the navigation mesh is baked in
        // world space.
        const Vector3 v = t.TransformPoint(local);
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    const float step = SpawnPlaces::c_GridStep;
    // The extra one counts the point on the low edge: a floor 5 wide with a step of 2 would give 3
    // columns, at 0, 2 and 4.
    const int columns = static_cast<int>(std::floor((high.x - low.x) / step)) + 1;
    const int rows = static_cast<int>(std::floor((high.z - low.z) / step)) + 1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            // The whole grid lies at the height of the highest walkable vertex, so floor more than
            // c_FloorSnap below that yields no candidates.
            const Vector3 point{low.x + step * static_cast<float>(column), high.y, low.z + step * static_cast<float>(row)};
            NavMeshHit floor;
            if (!NavMesh::SamplePosition(point, floor, c_FloorSnap, NavMesh::AllAreas))
                continue;
            const float offX = floor.position.x - point.x, offZ = floor.position.z - point.z;
            // Squared, so this allows 0.1 sideways; the search itself may reach up to c_FloorSnap
            // in any direction.
            if (offX * offX + offZ * offZ > 0.01f)
                continue; // snapped in from beside the floor
            NavMeshHit edge;
            // With no edge found the point counts as endlessly far from one and passes every
            // margin.
            const float distance = NavMesh::FindClosestEdge(floor.position, edge, NavMesh::AllAreas)
                                       ? edge.distance
                                       : std::numeric_limits<float>::max();
            // The grid point is kept, not the snapped one, so a place may sit slightly above the
            // mesh.
            candidates.push_back({point, distance});
        }
    return candidates;
}
} // namespace

// Place 0 is the user's, chosen with the level; the bots' places come in a new order every match.
void Level::Init() { CustomPackages::ExtensionMethodsList::Shuffle(&m_SpawnPoints, 1); }

void Level::FitSpawnPoints(int _Count)
{
    // Dropped first, so a second call replaces the earlier additions and does not pile onto them.
    m_AddedSpawnPoints.clear();
    const int own = static_cast<int>(m_SpawnPoints.size());
    if (_Count <= own)
        return;
    const std::string level = "Level \"" + gameObject().name() + "\": ";
    const LevelFloor* floor = GetComponent<LevelFloor>();
    if (!floor || !floor->baked())
    {
        Log::Error(level + std::to_string(_Count) + " spawn places wanted, it has " + std::to_string(own) +
                   " and no baked floor to add more on");
        return;
    }
    std::vector<Vector3> taken;
    // A missing transform still counts towards the level's own places but keeps no other place
    // away. With 5 own and 8 wanted, 3 are added even if one of the 5 is missing.
    for (const Ref<Transform>& point : m_SpawnPoints)
        if (point)
            taken.push_back(point->position());
    m_AddedSpawnPoints = SpawnPlaces::Spread(FloorCandidates(*floor), taken, _Count - own);
    if (spawnPointCount() < _Count)
        Log::Error(level + "room for only " + std::to_string(spawnPointCount()) + " spawn places, " +
                   std::to_string(_Count) + " wanted");
}

// Indices run through the level's own places and on into the added ones: with 4 own and 3 added,
// index 5 is added place 1 and index 7 is refused.
Vector3 Level::GetSpawnPoint(int _Index) const
{
    const std::string level = "Level \"" + gameObject().name() + "\": ";
    if (_Index < 0 || _Index >= spawnPointCount())
    {
        Log::Error(level + "no spawn point " + std::to_string(_Index) + ", it has " +
                   std::to_string(spawnPointCount()) + "; spawning at the level's origin");
        return transform().position();
    }
    if (_Index >= static_cast<int>(m_SpawnPoints.size()))
        return m_AddedSpawnPoints[static_cast<size_t>(_Index) - m_SpawnPoints.size()];
    const Ref<Transform>& point = m_SpawnPoints[static_cast<size_t>(_Index)];
    if (!point)
    {
        Log::Error(level + "spawn point " + std::to_string(_Index) + " is missing or destroyed; spawning at the level's origin");
        return transform().position();
    }
    return point->position();
}

// The draw is from a ball, so the height varies too, and the snap brings it onto the mesh. The
// snapped point can therefore lie outside m_LevelRadius.
Vector3 Level::GetPosition() const
{
    const Vector3 point = m_LevelCenter + Random::insideUnitSphere() * m_LevelRadius;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(point, hit, c_NavMeshSampleDistance, NavMesh::AllAreas))
        return hit.position;
    Log::Error("Level \"" + gameObject().name() + "\": no navigation mesh within " +
               std::to_string(static_cast<int>(c_NavMeshSampleDistance)) + " of " + JsonDetail::Describe(JsonDetail::WriteLeaf(point)) +
               "; using the point as drawn");
    return point;
}

void Level::OnDrawGizmos()
{
    Gizmos::color = Color::red();
    Gizmos::DrawWireSphere(m_LevelCenter, m_LevelRadius);
}
