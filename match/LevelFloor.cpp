/*
 * Bakes the level's walkable triangles once on waking, then keeps the wave meshes in step with the
 * floor pieces. Awake also turns the triangle owners into a lookup from piece to wave tiles.
 * LateUpdate uses it to mark only the wave tiles under changed pieces, and Recut rebuilds those
 * from their full triangle list, which is why a returning piece needs no separate path.
 */
#include "match/LevelFloor.h"

#include "match/Level.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshBuildInput.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/render/Renderer.h"
#include "terrain/Tile.h"

#include <algorithm>

int LevelFloor::brokenCount() const
{
    return static_cast<int>(std::count(m_Broken.begin(), m_Broken.end(), uint8_t{1}));
}

void LevelFloor::Awake()
{
    // The copy is placed after its builder ran: only now is its world position known.
    if (Level* level = GetComponent<Level>())
        level->m_LevelCenter = transform().TransformPoint(m_RockCenter);
    Bake();
    // All pieces start as whole, so one already broken at the first look shows up as a change and
    // is cut then.
    m_Broken.assign(m_Tiles.size(), 0);
    m_CutsOfTile.assign(m_Tiles.size(), {});
    m_Dirty.assign(m_WaveCuts.size(), 0);
    size_t largest = 0;
    for (size_t c = 0; c < m_WaveCuts.size(); ++c)
    {
        const WaveCut& cut = m_WaveCuts[c];
        largest = std::max(largest, cut.m_Triangles.size());
        for (int owner : cut.m_Owners)
        {
            // A triangle with no valid owner lies under no piece, and Recut keeps it whatever
            // breaks.
            if (owner < 0 || owner >= static_cast<int>(m_Tiles.size()))
                continue;
            std::vector<int>& cuts = m_CutsOfTile[static_cast<size_t>(owner)];
            // Wave tiles are visited in rising order, so a repeat can only be the last entry:
            // owners 2, 5, 2 list this tile once for piece 2.
            if (cuts.empty() || cuts.back() != static_cast<int>(c))
                cuts.push_back(static_cast<int>(c));
        }
    }
    m_Kept.reserve(largest);
}

void LevelFloor::Bake()
{
    // Without a bake m_Baked stays false, and Level::FitSpawnPoints then adds no places.
    NavMeshSystem* nav = NavMeshSystem::Find(world());
    if (!nav)
    {
        Log::Error("Level \"" + gameObject().name() + "\": the world has no NavMeshSystem; the floor is not baked and bots cannot walk");
        return;
    }
    NavMeshBuildInput input;
    input.AddTriangles(m_NavVertices, m_NavIndices, transform().localToWorldMatrix());
    m_Baked = nav->Bake(input);
    if (!m_Baked)
        Log::Error("Level \"" + gameObject().name() + "\": the navigation bake failed; bots cannot walk");
}

void LevelFloor::LateUpdate()
{
    // The pieces are looked at only when some tile has changed since the last look.
    const uint64_t tileChanges = Tile::availabilityChanges();
    // m_Scanned forces the first look even if the counter still equals its starting 0.
    if (m_Scanned && tileChanges == m_SeenTileChanges)
        return;
    m_Scanned = true;
    m_SeenTileChanges = tileChanges;
    bool changed = false;
    for (size_t i = 0; i < m_Tiles.size(); ++i)
    {
        const Tile* tile = m_Tiles[i].get();
        // A destroyed piece counts as broken too.
        const uint8_t broken = (!tile || !tile->IsAvailable()) ? 1 : 0;
        if (broken == m_Broken[i])
            continue;
        m_Broken[i] = broken;
        // Marking first means a wave tile under several pieces that change together is rebuilt
        // once.
        for (int c : m_CutsOfTile[i])
            m_Dirty[static_cast<size_t>(c)] = 1;
        changed = true;
    }
    if (!changed)
        return;
    for (size_t c = 0; c < m_WaveCuts.size(); ++c)
        if (m_Dirty[c])
        {
            m_Dirty[c] = 0;
            Recut(m_WaveCuts[c]);
        }
}

void LevelFloor::Recut(WaveCut& _Cut)
{
    MeshFilter* filter = _Cut.m_Filter.get();
    if (!filter || !filter->sharedMesh())
        return;
    m_Kept.clear();
    for (size_t t = 0; t < _Cut.m_Owners.size(); ++t)
    {
        const int owner = _Cut.m_Owners[t];
        if (owner >= 0 && owner < static_cast<int>(m_Broken.size()) && m_Broken[static_cast<size_t>(owner)])
            continue;
        // Triangle t holds indices 3t to 3t + 2, so t = 2 copies entries 6, 7 and 8.
        m_Kept.insert(m_Kept.end(), _Cut.m_Triangles.begin() + static_cast<std::ptrdiff_t>(t * 3),
                      _Cut.m_Triangles.begin() + static_cast<std::ptrdiff_t>(t * 3 + 3));
    }
    // The wave tile moves the vertices, never the triangles: this change stays.
    filter->sharedMesh()->SetTriangles(m_Kept);
}
