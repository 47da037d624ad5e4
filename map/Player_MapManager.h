#pragma once
#include "engine/core/Component.h"

#include <vector>

class GameObject;

namespace BrindlePackages::Tech
{
// Test-scene driver of the entity map: a click on a collider paints red every entity within 2 m of the
// point hit, which shows at a glance what one search returns.
class Player_MapManager : public Behaviour
{
public:
    static constexpr float m_Radius = 2.0f;

protected:
    void Update() override;
    void OnDrawGizmos() override;

private:
    // Reused by every search.
    std::vector<GameObject*> m_SearchBuffer;
};
} // namespace BrindlePackages::Tech
