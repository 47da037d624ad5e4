#include "titan/ShockwaveManager.h"

#include "core/FSMManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "titan/Shockwave.h"

#include <algorithm>

namespace
{
// Enough for a match's worth of impacts before the list has to grow.
constexpr size_t c_ParticleReserve = 64;
} // namespace

ShockwaveManager::ShockwaveManager() : m_WaveParticle(ShockwaveDustTemplate()) {}

void ShockwaveManager::Awake()
{
    m_Shockwaves.reserve(8);
    m_Particles.reserve(c_ParticleReserve);
    m_FSMManager = FSMManager::Instance();
    FSMManager::onGamePhaseChanged.Add(this, &ShockwaveManager::OnGamePhaseChanged);
}

void ShockwaveManager::OnDestroy()
{
    FSMManager::onGamePhaseChanged.Remove(this, &ShockwaveManager::OnGamePhaseChanged);
}

void ShockwaveManager::Register(Shockwave* _Shockwave)
{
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
    if (m_WaveParticle)
    {
        if (GameObject* effect = Instantiate(m_WaveParticle, _Position, Quaternion::identity()))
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
    if (m_IsPlaying || m_Particles.empty())
        return;
    for (const Ref<GameObject>& effect : m_Particles)
        if (effect)
            Destroy(effect.get());
    m_Particles.clear();
}

Template ShockwaveDustTemplate()
{
    static const Template dust("ShockwaveDust", [](World& _World) -> GameObject& {
        GameObject& root = _World.CreateGameObject("ShockwaveDust");
        // The emitter's cone opens along its +z: turn it to face up.
        GameObject& emitter = _World.CreateGameObject("Emitter", &root.transform());
        emitter.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        ParticleSystem& ps = emitter.AddComponent<ParticleSystem>();
        ParticleMainModule& main = ps.main();
        main.duration = 1.0f;
        main.looping = false;
        main.startLifetime = {0.35f, 0.7f};
        main.startSpeed = {2.5f, 5.0f};
        main.startSize = {0.25f, 0.55f};
        main.startColor = {Color::FromBytes(236, 214, 170), Color::FromBytes(205, 180, 140)};
        main.gravityModifier = 0.6f;
        main.maxParticles = 32;
        main.simulationSpace = ParticleSystemSimulationSpace::World;
        ParticleEmissionModule& emission = ps.emission();
        emission.rateOverTime = 0.0f;
        emission.bursts = {{0.0f, 24}};
        ParticleShapeModule& shape = ps.shape();
        shape.shapeType = ParticleSystemShapeType::Cone;
        shape.angle = 70.0f;
        shape.radius = 0.6f;
        ps.sizeOverLifetime().enabled = true;
        ps.colorOverLifetime().enabled = true;
        ps.limitVelocityOverLifetime().enabled = true;
        ps.limitVelocityOverLifetime().dampen = 0.6f;
        static const MaterialPtr material = Material::Create("Particle", Color::white());
        ps.SetSharedMaterial(material);
        return root;
    });
    return dust;
}
