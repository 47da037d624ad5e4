#pragma once
#include "map/MappedObject.h"

namespace BrindlePackages::Tech
{
// A bare mapped entity for test scenes: stands in the map from its first active frame, follows its
// object every frame and leaves the map when destroyed.
class Unit_MapManager : public MappedObject
{
protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
} // namespace BrindlePackages::Tech
