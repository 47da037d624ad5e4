#pragma once
#include "core/ColorSet.h"
#include "match/GameManager.h"
#include "match/Level.h"
#include "tests/characters/MatchFixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Spawn places on a circle of radius 15: far enough apart that nobody bumps before a test wants it.
inline std::vector<Vector3> CirclePlaces(int _Count)
{
    std::vector<Vector3> places;
    for (int i = 0; i < _Count; ++i)
    {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(_Count);
        places.push_back({15.0f * std::cos(a), 0.0f, 15.0f * std::sin(a)});
    }
    return places;
}

// A level: its Level component with one child per spawn place, and a rock disc of radius 5 at the origin.
inline Template LevelTemplate(const std::string& _Name, std::vector<Vector3> _Places = CirclePlaces(8))
{
    return Template(_Name, [_Name, _Places](World& _World) -> GameObject& {
        GameObject& root = _World.CreateGameObject(_Name);
        Level& level = root.AddComponent<Level>();
        for (size_t i = 0; i < _Places.size(); ++i)
        {
            GameObject& place = _World.CreateGameObject("Spawn" + std::to_string(i), &root.transform());
            place.transform().SetPosition(_Places[i]);
            level.m_SpawnPoints.push_back(&place.transform());
        }
        level.m_LevelRadius = 5.0f;
        level.m_LevelCenter = Vector3::zero();
        return root;
    });
}

struct MatchSetup
{
    int levels = 1;
    int bots = 3;
    std::vector<Color> palette = {Color::FromBytes(230, 60, 60), Color::FromBytes(60, 160, 230),
                                  Color::FromBytes(250, 200, 40), Color::FromBytes(90, 200, 90)};
    std::vector<Template> rocks;
};

class MatchManagerFixture : public MatchFixture
{
protected:
    GameManager* match = nullptr;
    std::shared_ptr<ColorSet> palette = std::make_shared<ColorSet>();
    // The characters in spawn order (the match's own list is reordered by the ranking).
    std::vector<Character*> spawned;

    GameManager& BuildMatch(const MatchSetup& _Setup = {})
    {
        palette->m_Set = _Setup.palette;
        world().BeginBuild();
        match = &world().CreateGameObject("GameManager").AddComponent<GameManager>();
        match->m_CharacterModel = TestModelTemplate();
        match->m_PlayerPrefab = PlayerTemplate();
        match->m_IAPrefab = BotTemplate();
        match->m_IACount = _Setup.bots;
        match->m_ColorSet = palette;
        match->m_RockPrefabs = _Setup.rocks;
        for (int i = 0; i < _Setup.levels; ++i)
            match->m_Levels.push_back(LevelTemplate("Level" + std::to_string(i)));
        match->m_ColossalLevel = LevelTemplate("ColossalArena");
        world().EndBuild();
        spawned.clear();
        for (const Ref<Character>& character : match->characters())
        {
            spawned.push_back(character.get());
            // Bots without behaviour keep no velocity of their own: each step shows that step's push.
            if (auto* testBot = dynamic_cast<TestBot*>(character.get()))
                testBot->m_HoldStill = true;
        }
        return *match;
    }

    TestPlayer& player() { return *static_cast<TestPlayer*>(spawned.at(0)); }
    TestBot& bot(int _Index) { return *static_cast<TestBot*>(spawned.at(static_cast<size_t>(_Index))); }
    GamePhase phase() const { return machine->CurrentPhase(); }
};
