/*
 * After each frame's updates, drops the particles at or below the cut height and writes the rest
 * back only if some were dropped.
 */
#include "terrain/DepopFX.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

void DepopFX::Awake()
{
    // A negative maximum would turn into a huge size in the cast, so it is raised to 0 first.
    if (m_System)
        m_Particles.reserve(static_cast<size_t>(std::max(m_System->main().maxParticles, 0)));
}

void DepopFX::LateUpdate()
{
    if (!m_System)
    {
        if (!m_MissingSystemLogged)
            Log::Error("DepopFX '" + gameObject().name() + "': m_System is not set; nothing is culled");
        m_MissingSystemLogged = true;
        return;
    }
    m_System->GetParticles(m_Particles);
    // Keep the order: only those strictly above the cut survive.
    const auto cut = std::remove_if(m_Particles.begin(), m_Particles.end(),
                                    [this](const Particle& _P) { return !(_P.position.y > m_YOffset); });
    if (cut == m_Particles.end())
        return;
    m_Particles.erase(cut, m_Particles.end());
    m_System->SetParticles(m_Particles);
}
