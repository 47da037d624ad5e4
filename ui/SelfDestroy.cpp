#include "ui/SelfDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

void SelfDestroy::Awake() { m_Time = Time::time(); }

void SelfDestroy::Update()
{
    if (Time::time() - m_Time > m_Delay)
        Destroy(gameObject());
}
