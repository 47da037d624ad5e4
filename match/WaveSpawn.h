#pragma once
#include "util/SingletonMB.h"
#include "engine/core/Vector.h"

// The area of a level where waves may be started; each shape below offers a random point of it.
class WaveSpawn : public SingletonMB<WaveSpawn>
{
public:
    // A shapeless spawner has no area: it answers the origin.
    virtual Vector3 GetPosition() const;
};
