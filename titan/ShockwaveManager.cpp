/*
 * Hands each new ground wave to the registered tiles, starts and stops them with the game phase,
 * and passes position questions to one tile. The waves live in the tiles; kept here are the tile
 * pointers, the spawned impact effects and a playing flag. The tiles are plain pointers, so one
 * must be removed before it is destroyed, and one registered after CreateWave does not get that
 * wave.
 */
#include "titan/ShockwaveManager.h"

#include "core/FSMManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "titan/Shockwave.h"

#include <algorithm>

namespace
{
// Enough for a match's worth of impacts before the list has to grow.
constexpr size_t c_ParticleReserve = 64;
} // namespace


void ShockwaveManager::Awake()
{
    m_Shockwaves.reserve(8);
    m_Particles.reserve(c_ParticleReserve);
    m_FSMManager = FSMManager::Instance();
    // The event is static and can outlive this object, so OnDestroy has to undo this subscription;
    // otherwise the next phase change would call into a destroyed manager.
    FSMManager::onGamePhaseChanged.Add(this, &ShockwaveManager::OnGamePhaseChanged);
}

void ShockwaveManager::OnDestroy()
{
    FSMManager::onGamePhaseChanged.Remove(this, &ShockwaveManager::OnGamePhaseChanged);
}

void ShockwaveManager::Register(Shockwave* _Shockwave)
{
    // The loops below dereference the entries without a check, so null must not get in.
    if (_Shockwave)
        m_Shockwaves.push_back(_Shockwave);
}

void ShockwaveManager::Remove(Shockwave* _Shockwave)
{
    const auto it = std::find(m_Shockwaves.begin(), m_Shockwaves.end(), _Shockwave);
    if (it != m_Shockwaves.end())
        m_Shockwaves.erase(it);
}

void ShockwaveManager::CreateWave(Vector3 _Position, bool _IsCharged)
{
    // Listeners run before the tiles hold the wave, so a query made from a handler does not see it
    // yet.
    onWaveCreated.Raise(_Position, _IsCharged);
    if (m_WaveParticle)
    {
        if (GameObject* effect = Spawn(m_WaveParticle, _Position, Quaternion::identity()))
            m_Particles.emplace_back(effect);
    }
    else if (!m_MissingParticleLogged)
    {
        m_MissingParticleLogged = true;
        Log::Error("ShockwaveManager '" + gameObject().name() + "': m_WaveParticle is empty; waves start without an impact effect");
    }
    for (Shockwave* shockwave : m_Shockwaves)
        shockwave->CreateWave(_Position, _IsCharged);
}

void ShockwaveManager::SetIsPlaying(bool _IsPlaying)
{
    // Reaches the tiles only: m_IsPlaying changes in OnGamePhaseChanged, so a direct call does not
    // make Update recycle the effects.
    for (Shockwave* shockwave : m_Shockwaves)
        shockwave->SetIsPlaying(_IsPlaying);
}

const Shockwave* ShockwaveManager::TileAt(Vector3 _Position) const
{
    for (const Shockwave* shockwave : m_Shockwaves)
        if (shockwave->IsPositionInside(_Position))
            return shockwave;
    return nullptr;
}

bool ShockwaveManager::IsPositionInWaves(Vector3 _Position, Vector3& _WavePos) const
{
    const Shockwave* tile = TileAt(_Position);
    return tile && tile->IsPositionInWaves(_Position, _WavePos);
}

bool ShockwaveManager::GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance) const
{
    const Shockwave* tile = TileAt(_From);
    return tile && tile->GetNearestWavePosition(_From, _Position, _Distance);
}

bool ShockwaveManager::GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance,
                                              bool& _InnerOrOutter) const
{
    const Shockwave* tile = TileAt(_From);
    return tile && tile->GetNearestWavePosition(_From, _Position, _Distance, _InnerOrOutter);
}

void ShockwaveManager::OnGamePhaseChanged(GamePhase /*_OldPhase*/, GamePhase _NewPhase)
{
    switch (_NewPhase)
    {
    case GamePhase::GAME:
        m_IsPlaying = true;
        SetIsPlaying(true);
        break;
    case GamePhase::PRE_FAILURE:
    case GamePhase::PRE_VICTORY:
        m_IsPlaying = false;
        SetIsPlaying(false);
        break;
    default: break;
    }
}

void ShockwaveManager::Update()
{
    // Effects pile up while the game plays and go together in the first update after it stops; one
    // already gone reads as null and is skipped.
    if (m_IsPlaying || m_Particles.empty())
        return;
    for (const Ref<GameObject>& effect : m_Particles)
        if (GameObject* copy = effect.get())
            Recycle(*copy);
    m_Particles.clear();
}
