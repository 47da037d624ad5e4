/*
 * Chooses places that keep off the floor's edges and well apart from each other and from those
 * already taken. It first settles on an edge margin, then picks greedily from the candidates that
 * meet it. Nothing is random, so equal input gives equal places in the same order.
 */
#include "match/SpawnPlaces.h"

#include <algorithm>
#include <limits>

namespace
{
// Height is ignored, and squares order the same as distances, so no root is needed.
float GroundDistanceSquared(Vector3 _A, Vector3 _B)
{
    const float dx = _A.x - _B.x, dz = _A.z - _B.z;
    return dx * dx + dz * dz;
}
} // namespace

std::vector<Vector3> SpawnPlaces::Spread(const std::vector<SpawnCandidate>& _Candidates,
                                         const std::vector<Vector3>& _Taken, int _Count)
{
    std::vector<Vector3> places;
    if (_Count <= 0)
        return places;
    // Fallback when no margin leaves enough candidates; the result is then shorter than _Count.
    float margin = c_EdgeMargins[std::size(c_EdgeMargins) - 1];
    for (const float tried : c_EdgeMargins)
    {
        const auto inside = std::count_if(_Candidates.begin(), _Candidates.end(),
                                          [&](const SpawnCandidate& _C) { return _C.edgeDistance >= tried; });
        if (inside >= _Count)
        {
            margin = tried;
            break;
        }
    }
    std::vector<Vector3> pool;
    for (const SpawnCandidate& candidate : _Candidates)
        if (candidate.edgeDistance >= margin)
            pool.push_back(candidate.position);
    if (pool.empty())
        return places;

    // Farthest-point spreading: each new place is the candidate farthest from all places so far.
    std::vector<float> nearest(pool.size(), std::numeric_limits<float>::max());
    for (size_t i = 0; i < pool.size(); ++i)
        for (const Vector3 taken : _Taken)
            nearest[i] = std::min(nearest[i], GroundDistanceSquared(pool[i], taken));
    const size_t count = std::min(pool.size(), static_cast<size_t>(_Count));
    places.reserve(count);
    while (places.size() < count)
    {
        const size_t pick = static_cast<size_t>(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
        places.push_back(pool[pick]);
        // This drops the picked place to 0. With candidates at x = 0, 4, 10 and 0 taken, nearest
        // is 0, 16, 100: 10 is picked, then 4.
        for (size_t i = 0; i < pool.size(); ++i)
            nearest[i] = std::min(nearest[i], GroundDistanceSquared(pool[i], pool[pick]));
    }
    return places;
}
