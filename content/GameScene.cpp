#include "content/Scenes.h"
#include "core/FSMManager.h"
#include "core/SaveManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "util/PseudoPool.h"
#include "util/RandomizePseudo.h"

#include <memory>

namespace
{
std::shared_ptr<const CustomPackages::PseudoPool> DefaultNamePool()
{
    // Loaded once per run: every match draws from the same pool.
    static const std::shared_ptr<const CustomPackages::PseudoPool> pool = [] {
        // A missing or broken pool is logged by the loader; the bots then go nameless rather than crash.
        const auto loaded = Resources::Load<CustomPackages::PseudoPool>(CustomPackages::PseudoPool::c_DefaultPoolPath);
        return std::make_shared<const CustomPackages::PseudoPool>(loaded.value_or(CustomPackages::PseudoPool{}));
    }();
    return pool;
}
} // namespace

// The game scene: the managers, the arena and the interface of one match.
void BuildGameScene(World& _World)
{
    _World.CreateGameObject("SaveManager").AddComponent<SaveManager>();
    _World.CreateGameObject("RandomizePseudo").AddComponent<CustomPackages::RandomizePseudo>().m_DefaultPool =
        DefaultNamePool();
    _World.CreateGameObject("FSMManager").AddComponent<FSMManager>();
}
