#include "map/MappedObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace BrindlePackages::Tech
{
void MappedObject::Awake() { m_MapManager = MapManager::Instance(); }

void MappedObject::RegisterMap()
{
    if (!m_MapManager)
    {
        Log::Error("MappedObject on \"" + gameObject().name() + "\": no MapManager in the scene to register with");
        return;
    }
    m_MapIndex = m_MapManager->RegisterEntity(gameObject(), transform().position(), m_LastMapKey);
}

void MappedObject::UpdateMap()
{
    // The map goes with its scene; an entity outliving it has nothing to refile.
    if (m_MapManager)
        m_LastMapKey = m_MapManager->UpdateEntity(m_LastMapKey, transform().position(), m_MapIndex);
}

void MappedObject::UnregisterMap()
{
    if (m_MapManager)
        m_MapManager->UnregisterEntity(m_LastMapKey, m_MapIndex);
}
} // namespace BrindlePackages::Tech
