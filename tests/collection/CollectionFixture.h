#pragma once
#include "tests/map/ServiceFixture.h"

#include "collection/Collectible.h"
#include "collection/Collector.h"
#include "engine/core/Layers.h"
#include "engine/core/Template.h"

#include <string>
#include <vector>

// Pick-ups and collectors in a scene with the phase machine and the entity map. The pick-up template
// throws straight along the ground in 0.5 s with no height, and flies to its collector in 0.5 s.
struct CollectionFixture : ServiceFixture
{
    int spawnedEffects = 0;

    Template PickupTemplate(float _ThrowDuration = 0.5f, float _PickDuration = 0.5f)
    {
        return Template("Pickup", [=](World& _World) -> GameObject& {
            GameObject& go = _World.CreateGameObject("Pickup");
            go.SetLayer(LayerMask::NameToLayer("Collectible"));
            Collectible& c = go.AddComponent<Collectible>();
            c.m_ThrowDuration = _ThrowDuration;
            c.m_ThrowRadius = 3.0f;
            c.m_ThrowCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
            c.m_ThrowHeight = 2.0f;
            c.m_ThrowHeightCurve = AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
            c.m_PickDuration = _PickDuration;
            c.m_PickCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
            return go;
        });
    }
    Template EffectTemplate()
    {
        return Template("Effect", [this](World& _World) -> GameObject& {
            ++spawnedEffects;
            return _World.CreateGameObject("Effect");
        });
    }

    Collectible& MakePickup(Vector3 _Position)
    {
        GameObject* go = Instantiate(PickupTemplate(), _Position, Quaternion::identity());
        return *go->GetComponent<Collectible>();
    }
    Collector& MakeCollector(const std::string& _Name, Vector3 _Position, float _Radius = 1.5f, int _Max = 10)
    {
        GameObject& go = world().CreateGameObject(_Name);
        go.transform().SetPosition(_Position);
        return AddConfigured<Collector>(go, [&](Collector& _C) {
            _C.m_CollectRadius = _Radius;
            _C.m_CollectiblePrefab = PickupTemplate();
            _C.m_CollectEffect = EffectTemplate();
            _C.m_MaxCollectibleCount = _Max;
        });
    }
    int LivePickups()
    {
        std::vector<Collectible*> all;
        FindObjectsOfType(all);
        return static_cast<int>(all.size());
    }
    // Main menu then a match, so that services initialise and play.
    void StartMatch()
    {
        Change(GamePhase::MAIN_MENU);
        Change(GamePhase::GAME);
    }
};
