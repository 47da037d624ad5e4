#pragma once
#include "engine/core/Vector.h"

#include <vector>

// A point of the floor that could take a character at the start, with its distance across the floor
// to the nearest edge.
struct SpawnCandidate
{
    Vector3 position;
    float edgeDistance = 0.0f;
};

// Spawn places added to a level that has fewer than a match needs.
class SpawnPlaces
{
public:
    // Distances from the edge tried in turn: the largest that leaves room for every place wins, so a
    // roomy floor keeps its crowd well inside and a small one still holds everybody.
    static constexpr float c_EdgeMargins[] = {4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.5f};
    // Spacing of the grid of candidates laid over the floor.
    static constexpr float c_GridStep = 0.75f;

    // Picks _Count places among _Candidates, each as far as can be (across the ground) from every place
    // taken before it, starting from _Taken (the level's own places). The order of the candidates
    // decides ties, so the same floor always gives the same places. Fewer come back when fewer
    // candidates stand inside the smallest margin.
    static std::vector<Vector3> Spread(const std::vector<SpawnCandidate>& _Candidates,
                                       const std::vector<Vector3>& _Taken, int _Count);
};
