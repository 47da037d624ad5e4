/*
 * Keeps a world's list of solver handles, which solvers join on Awake and leave on OnDestroy, and
 * solves the active ones in registration order on each OnAfterUpdate.
 */
#include "engine/anim/IKSystem.h"

#include "engine/anim/FabrikSolver.h"

#include <algorithm>

IKSystem& IKSystem::Of(World& _World)
{
    if (IKSystem* system = _World.GetSystem<IKSystem>())
        return *system;
    return _World.AddSystem<IKSystem>();
}

void IKSystem::Register(FabrikSolver& _Solver)
{
    // A second registration of the same solver is ignored, so one pass solves it once.
    for (const Ref<FabrikSolver>& s : m_Solvers)
        if (s.get() == &_Solver)
            return;
    m_Solvers.emplace_back(_Solver);
}

void IKSystem::Unregister(const FabrikSolver& _Solver)
{
    // Also drops handles of solvers already gone.
    std::erase_if(m_Solvers, [&](const Ref<FabrikSolver>& _S) { return !_S || _S.get() == &_Solver; });
}

void IKSystem::OnAfterUpdate()
{
    for (size_t i = 0; i < m_Solvers.size(); ++i) // by index: a solve never registers, but stay safe
        if (FabrikSolver* solver = m_Solvers[i].get())
            if (solver->isActiveAndEnabled())
                solver->Solve();
}
