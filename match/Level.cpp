#include "match/Level.h"

#include "engine/assets/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/overlay/Gizmos.h"
#include "util/ExtensionMethodsList.h"

#include <string>

// Place 0 is the user's, chosen with the level; the bots' places come in a new order every match.
void Level::Init() { CustomPackages::ExtensionMethodsList::Shuffle(&m_SpawnPoints, 1); }

Vector3 Level::GetSpawnPoint(int _Index) const
{
    const std::string level = "Level \"" + gameObject().name() + "\": ";
    if (_Index < 0 || _Index >= spawnPointCount())
    {
        Log::Error(level + "no spawn point " + std::to_string(_Index) + ", it has " +
                   std::to_string(spawnPointCount()) + "; spawning at the level's origin");
        return transform().position();
    }
    const Ref<Transform>& point = m_SpawnPoints[static_cast<size_t>(_Index)];
    if (!point)
    {
        Log::Error(level + "spawn point " + std::to_string(_Index) + " is missing or destroyed; spawning at the level's origin");
        return transform().position();
    }
    return point->position();
}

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
