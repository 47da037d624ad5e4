#pragma once
#include "core/GamePhase.h"
#include "util/SingletonMB.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

#include <vector>

class FSMManager;
class GameObject;
class Shockwave;

// Knows every wave tile: starts each new wave on all of them (each keeps its own copy), spawns the
// impact effect, plays the tiles from GAME until the outcome is final, and answers the characters'
// questions by asking the tile under the position.
class ShockwaveManager : public SingletonMB<ShockwaveManager>
{
public:
    // Editor value: the effect spawned at every impact; the scene sets it.
    Template m_WaveParticle;

    // A new ring starts at this point, charged or not (for the sound).
    static inline Event<Vector3, bool> onWaveCreated;

    void Register(Shockwave* _Shockwave);
    void Remove(Shockwave* _Shockwave);
    void CreateWave(Vector3 _Position, bool _IsCharged);
    // Plays or stops every registered tile.
    void SetIsPlaying(bool _IsPlaying);

    // The first registered tile that contains the position answers alone; outside every tile the
    // answer is false and nothing is written.
    bool IsPositionInWaves(Vector3 _Position, Vector3& _WavePos) const;
    bool GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance) const;
    bool GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance, bool& _InnerOrOutter) const;

    bool isPlaying() const { return m_IsPlaying; }
    const std::vector<Shockwave*>& shockwaves() const { return m_Shockwaves; }
    const std::vector<Ref<GameObject>>& particles() const { return m_Particles; }

    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The tile that answers for a position, or null.
    const Shockwave* TileAt(Vector3 _Position) const;

    std::vector<Shockwave*> m_Shockwaves;
    std::vector<Ref<GameObject>> m_Particles;
    bool m_IsPlaying = false;
    FSMManager* m_FSMManager = nullptr;
    bool m_MissingParticleLogged = false;
};
