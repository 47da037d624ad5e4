#pragma once
#include "core/GamePhase.h"
#include "util/SingletonMB.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Vector.h"

#include <functional>
#include <vector>

class Camera;
class CurrencyBlaster;
class FSMManager;
class IGameManager;
class Player;

// The gameplay camera: one pose per group of phases, relative to the user's character (or the
// winner at the end). It eases to the menu and shop poses, glides into the match and then starts it
// by changing the phase to GAME, follows the user's character rigidly while playing, and eases to a
// fixed place when the user dies and onto the winner when the match ends. It also plays the reward
// coin bursts through its two blasters.
class MainCamera : public SingletonMB<MainCamera>
{
public:
    using Callback = std::function<void()>;

    static constexpr float c_EaseSpeed = 2.0f;        // easing factor per second (2 x frame time)
    static constexpr float c_TransitionPause = 0.5f;  // before and after the glide
    static constexpr int c_KillBlastAmount = 15;
    static constexpr int c_EndBlastAmount = 30;

    // Set by the builder. A pose is an offset and Euler angles in degrees.
    Ref<Camera> m_Camera;
    Vector3 m_MainMenuOffset{0.0f, 6.0f, -10.0f}; // from the user's character
    Vector3 m_MainMenuRot{20.0f, 0.0f, 0.0f};
    Vector3 m_ShopOffset{0.0f, 3.0f, -6.0f}; // from the user's character
    Vector3 m_ShopRot{15.0f, 0.0f, 0.0f};
    AnimationCurve m_TransitionCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    float m_TransitionDuration = 1.0f; // seconds
    Vector3 m_InGameOffset{0.0f, 18.0f, -16.0f}; // from the user's character
    Vector3 m_InGameRot{48.0f, 0.0f, 0.0f};
    Vector3 m_PendingFailureOffset{0.0f, 30.0f, -28.0f}; // a fixed world position
    Vector3 m_PendingFailureRot{45.0f, 0.0f, 0.0f};
    Vector3 m_EndOffset{0.0f, 8.0f, -10.0f}; // from the winner
    Vector3 m_EndRot{30.0f, 0.0f, 0.0f};
    // The lens of the poses: vertical fields of view in degrees, eased and glided with the poses. The
    // match's lens also serves the poses after it. Every camera on the rig takes the same lens.
    float m_MainMenuFieldOfView = 50.0f;
    float m_ShopFieldOfView = 50.0f;
    float m_InGameFieldOfView = 50.0f;
    Ref<CurrencyBlaster> m_KillCurrencyBlaster;
    Ref<CurrencyBlaster> m_EndCurrencyBlaster;

    // A burst of 15 coins for a kill of the user; _OnEnd runs when it has landed.
    void PlayKillBlaster(Callback _OnEnd);
    // A burst of 30 coins on victory; _OnEnd runs when it has landed.
    void PlayEndBlaster(Callback _OnEnd);

    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);

    bool isInTransition() const { return m_TransitionSequence.IsRunning(); }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void EaseTowards(Vector3 _Position, Vector3 _EulerAngles, float _FieldOfView);
    void PlaceAt(Vector3 _Position, Vector3 _EulerAngles, float _FieldOfView);
    float FieldOfView() const;
    void SetFieldOfView(float _Degrees);
    void Play(const Ref<CurrencyBlaster>& _Blaster, const char* _Field, int _Amount, Callback _OnEnd);
    Sequence TransitionSequence();

    Ref<FSMManager> m_FSMManager;
    Ref<IGameManager> m_GameManager;
    Ref<Player> m_Player;
    SequenceHandle m_TransitionSequence;
    std::vector<Camera*> m_Lenses; // reused by every field-of-view change (one a frame in play)
};
