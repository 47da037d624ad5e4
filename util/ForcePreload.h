#pragma once
#include "engine/core/Component.h"

// Marks a scene that can be started on its own; it needs no preparation, so creation does nothing.
class ForcePreload : public Behaviour
{
protected:
    void Awake() override {}
};
