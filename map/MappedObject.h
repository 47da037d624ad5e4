#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "map/MapManager.h"

namespace BrindlePackages::Tech
{
// Base of every component whose object stands in the entity map (characters, pick-ups, squad units).
// The subclass decides when to register, refile and unregister.
class MappedObject : public Behaviour
{
public:
    int mapIndex() const { return m_MapIndex; }
    int lastMapKey() const { return m_LastMapKey; }

protected:
    // Looks the map up; subclasses that extend it call this first.
    void Awake() override;

    void RegisterMap();
    // Valid only after RegisterMap.
    void UpdateMap();
    // Valid only after RegisterMap.
    void UnregisterMap();

    Ref<MapManager> m_MapManager;
    int m_MapIndex = -1; // none until registered
    int m_LastMapKey = 0;
};
} // namespace BrindlePackages::Tech
