#pragma once
#include "engine/core/Component.h"

namespace CustomPackages
{
// Puts a marker at the screen's margin for its object: registers with the marker manager when it
// first becomes active; OnRemove takes the marker away.
class Target : public Behaviour
{
public:
    void OnRemove();

protected:
    void Start() override;
};
} // namespace CustomPackages
