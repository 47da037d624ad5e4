#pragma once
#include "util/SingletonMB.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

#include <vector>

class MeshRenderer;
class SpawnPoints;
class WaveSpawn;

// The component at the root of a level template: where the characters spawn and the disc in which the
// titan's rocks land. Each level copy brings one.
class Level : public SingletonMB<Level>
{
public:
    // Distance within which a rock's landing point is snapped onto the navigation mesh.
    static constexpr float c_NavMeshSampleDistance = 100.0f;

    // Editor values.
    std::vector<Ref<Transform>> m_SpawnPoints;
    float m_LevelRadius = 0.0f;
    Vector3 m_LevelCenter; // world position of the rock disc's centre
    // Placed by the level's builder for the tools and effects that want them; no operation here reads them.
    Ref<MeshRenderer> m_GroundMeshRenderer;
    Ref<WaveSpawn> m_WaveSpawn;
    Ref<SpawnPoints> m_SpawnPoint;

    // Shuffles the spawn places after the first (the user's), so each match deals the bots' out anew.
    void Init();
    // Makes sure the level offers _Count spawn places. The level's own places come first and stay as
    // they are; the missing ones are spread over the floor (see SpawnPlaces.h), the same for every match
    // on this level. Room too small for all of them is logged with the counts.
    void FitSpawnPoints(int _Count);
    // World position of spawn place _Index. A bad index or a destroyed place is logged (level, index,
    // count) and answers the level's own position.
    Vector3 GetSpawnPoint(int _Index) const;
    int spawnPointCount() const { return static_cast<int>(m_SpawnPoints.size() + m_AddedSpawnPoints.size()); }
    // A random point of the rock disc, snapped onto the navigation mesh. Where no mesh lies within
    // c_NavMeshSampleDistance the miss is logged and the point is used as drawn.
    Vector3 GetPosition() const;

protected:
    void OnDrawGizmos() override;

private:
    std::vector<Vector3> m_AddedSpawnPoints; // world positions, after the level's own places
};
