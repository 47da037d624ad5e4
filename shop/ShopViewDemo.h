#pragma once
#include "engine/core/Component.h"

// Shows the shop screen when it first becomes active: the screen on its own, for a showcase.
class ShopViewDemo : public Behaviour
{
protected:
    void Start() override;
};
