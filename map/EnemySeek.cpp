#include "map/EnemySeek.h"

#include "engine/core/GameObject.h"

void EnemySeek::Awake()
{
    Seek::Awake();
    // Set here too, so that a seeker created after the main menu does not search the default layer.
    SetLayer("Character");
}

void EnemySeek::Init()
{
    Seek::Init();
    SetLayer("Character");
}

void EnemySeek::OnObjectFound(GameObject& _Object)
{
    if (ICharacterTarget* enemy = _Object.GetComponent<ICharacterTarget>())
        if (!onEnemyFound.Empty())
            onEnemyFound.Raise(enemy);
}
