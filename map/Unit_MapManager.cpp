#include "map/Unit_MapManager.h"

namespace BrindlePackages::Tech
{
void Unit_MapManager::Start() { RegisterMap(); }

void Unit_MapManager::Update()
{
    if (m_MapIndex >= 0)
        UpdateMap();
}

void Unit_MapManager::OnDestroy()
{
    // Destroyed before its first frame: it never registered.
    if (m_MapIndex >= 0)
        UnregisterMap();
}
} // namespace BrindlePackages::Tech
