#pragma once
#include "engine/core/Event.h"
#include "map/Seek.h"
#include "map/SeekTargets.h"

// Reports the nearest character (on the "Character" layer) at every search; any character qualifies.
class EnemySeek : public Seek
{
public:
    using OnEnemyFound = Event<ICharacterTarget*>;
    OnEnemyFound onEnemyFound;

protected:
    void Awake() override;
    void Init() override;
    void OnObjectFound(GameObject& _Object) override;
};
