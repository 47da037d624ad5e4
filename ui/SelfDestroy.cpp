#include "ui/SelfDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

// A copy taken again from its pool starts a new life: the delay counts from then.
void SelfDestroy::OnEnable() { m_Time = Time::time(); }

void SelfDestroy::Update()
{
    if (Time::time() - m_Time > m_Delay)
        Recycle(gameObject()); // destroys it unless it came from a pool
}
