/*
 * Keeps scene builders in one process-wide list and passes load requests to the active world. A
 * build index is first turned into a name, so both forms of LoadScene end in
 * World::RequestSceneLoad. With no active world a load by name does nothing, and the queries
 * answer 0 and an empty name.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace
{
struct SceneEntry
{
    std::string name;
    int buildIndex;
    SceneManager::Builder build;
};

std::vector<SceneEntry>& Registry()
{
    // Built on first use, so scenes can register during static initialisation.
    static std::vector<SceneEntry> registry;
    return registry;
}
} // namespace

void SceneManager::Register(const std::string& _Name, int _BuildIndex, Builder _Build)
{
    for (SceneEntry& e : Registry())
        if (e.name == _Name)
        {
            e = {_Name, _BuildIndex, std::move(_Build)};
            return;
        }
    Registry().push_back({_Name, _BuildIndex, std::move(_Build)});
}

const SceneManager::Builder* SceneManager::Find(const std::string& _Name, int* _BuildIndex)
{
    for (const SceneEntry& e : Registry())
        if (e.name == _Name)
        {
            if (_BuildIndex)
                *_BuildIndex = e.buildIndex;
            // Points into the registry: use it before the next Register, which may move or replace
            // the entry.
            return &e.build;
        }
    return nullptr;
}

bool SceneManager::Has(const std::string& _Name) { return Find(_Name) != nullptr; }

std::string SceneManager::NameOf(int _BuildIndex)
{
    // When scenes share an index, the first registered wins.
    for (const SceneEntry& e : Registry())
        if (e.buildIndex == _BuildIndex)
            return e.name;
    return {};
}

std::vector<std::string> SceneManager::Names()
{
    std::vector<std::string> names;
    for (const SceneEntry& e : Registry())
        names.push_back(e.name);
    return names;
}

void SceneManager::LoadScene(const std::string& _Name)
{
    if (World* world = World::Active())
        world->RequestSceneLoad(_Name);
}

void SceneManager::LoadScene(int _BuildIndex)
{
    const std::string name = NameOf(_BuildIndex);
    // An empty name means that no scene has this index.
    if (name.empty())
    {
        Log::Error("Unknown scene build index: " + std::to_string(_BuildIndex));
        return;
    }
    LoadScene(name);
}

int SceneManager::sceneCount()
{
    World* world = World::Active();
    return world && world->hasScene() ? 1 : 0;
}

std::string SceneManager::activeSceneName()
{
    World* world = World::Active();
    return world ? world->sceneName() : std::string();
}
