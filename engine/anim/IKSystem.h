#pragma once
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <vector>

class FabrikSolver;

// Solves every enabled IK solver of active objects once a frame, after all LateUpdates, so that a solver
// works on the pose its animator has just written. Solvers register themselves on Awake.
class IKSystem : public WorldSystem
{
public:
    // The world's system, added on first use.
    static IKSystem& Of(World& _World);

    void Register(FabrikSolver& _Solver);
    void Unregister(const FabrikSolver& _Solver);
    int solverCount() const { return static_cast<int>(m_Solvers.size()); }

    void OnAfterUpdate() override;

private:
    std::vector<Ref<FabrikSolver>> m_Solvers;
};
