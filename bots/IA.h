#pragma once
#include "characters/Character.h"
#include "engine/nav/NavMesh.h"

#include <cfloat>
#include <cstdint>
#include <vector>

// A bot: stands or wanders between random points of the floor, walks into an oncoming wave ring or
// towards a sweeping arm and jumps it, and dies when an arm strikes it from behind.
class IA : public Character
{
public:
    enum class Behaviour : int32_t
    {
        STAND = 0,
        RANDOM = 1,
        GO_TO_JUMP = 2,
        GO_TO_SWIPE_JUMP = 3,
        JUMP = 4,
        SWIPE_JUMP = 5,
    };

    // Set by the bot's template.
    Behaviour m_Behaviour = Behaviour::STAND; // the current state, drawn again on creation
    Vector2 m_StandDuration{1.0f, 2.0f};      // seconds of a STAND spell (min, max)
    Vector2 m_RandomDuration{2.0f, 4.0f};     // seconds of a RANDOM spell (min, max)
    float m_DistanceToPrepareJump = 8.0f;
    float m_DistanceToJump = 2.0f;
    // Arm distances are to the arm's nearest point (where the hand reaches), not to its elbow.
    float m_DistanceToPrepareSwipeJump = 8.0f; // also the reach of the arm search
    float m_DistanceToSwipeJump = 3.0f;

    // How far a random destination lies, and how near the floor must be to it.
    static constexpr float c_RandomDistance = 10.0f;
    static constexpr float c_DestinationSampleDistance = 20.0f;
    static constexpr float c_AimSampleDistance = 10.0f;
    // Squared ground distance at which a destination counts as reached.
    static constexpr float c_SqrArrivalDistance = 4.0f;
    // An arm within this angle of the heading is jumped; from further behind it kills.
    static constexpr float c_ArmJumpAngle = 120.0f;
    // A wandering bot keeps off the floor's edge and out of the others' way: shoves near the edge
    // would otherwise kill more than the titan. Of a few draws it takes the first destination at least
    // this far inside the edge, or else the one farthest in.
    static constexpr float c_EdgeKeepOut = 6.0f;
    static constexpr int c_DestinationDraws = 4;
    // Someone this near ahead, within this angle of the heading, and a wandering bot stands for them;
    // someone this near a standing bot, and it walks away from them.
    static constexpr float c_CrowdKeepOut = 6.0f;
    static constexpr float c_CrowdAngle = 60.0f;

    void AttachModel(const Template& _ModelPrefab, Color _Color, Color _UIColor) override;

    // Read-outs for tests.
    Behaviour behaviour() const { return m_Behaviour; }
    Vector3 destination() const { return m_Destination; }
    Vector3 sampledAim() const { return m_SampledAim; } // the floor point of the latest steering target
    float stateTime() const { return m_Time; }
    float duration() const { return m_Duration; }
    Vector3 jumpDirection() const { return m_JumpDirection; }
    bool hasNearestWavePos() const { return m_HasNearestWavePos; }
    Vector3 nearestWavePos() const { return m_NearestWavePos; }
    float nearestWaveDistance() const { return m_NearestWaveDistance; }
    float nearestSwipeDistance() const { return m_NearestSwipeDistance; }

protected:
    void Awake() override;
    void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase) override;
    void FixedUpdate() override;
    void OnJumpEnded() override;
    // Replaces the base handler: only arms count for a bot.
    void OnTriggerEnter(Collider& _Other) override;
    // The jump reaches, the wave found and the steering aims, with the wave-ring debug switch.
    void OnDrawGizmos() override;

private:
    void RandomizeBehaviour();
    void ChangeBehaviour(Behaviour _Behaviour);
    void GoToDestination(Vector3 _Destination, bool _Move);
    void PickRandomDestination();
    Vector3 DrawDestination() const;
    // The nearest other living character on the ground within the keep-out, within _MaxAngle of the
    // way towards _Towards (180: any way); none when there is none.
    const Character* NearestOther(Vector3 _Towards, float _MaxAngle);
    // Wanders off straight away from _Other.
    void StepAsideFrom(const Character& _Other);
    bool CheckDestination();
    bool CheckWaveJumpPrepare();
    bool CheckWaveJump();
    bool CheckSwipeJumpPrepare();
    bool CheckSwipeJump();
    bool CheckWave(float _Threshold, Behaviour _Next);
    // The ring a GO_TO_JUMP bot heads for has passed or gone: back to wandering.
    bool CheckWaveGone();
    // The arm a GO_TO_SWIPE_JUMP bot heads for is out of reach (its record dropped): back to wandering.
    bool CheckSwipeGone();
    bool CheckSwipe(float _Threshold, Behaviour _Next);
    // When the collider is an arm, takes it into the nearest-arm record; false for anything else.
    bool NoteArm(const Collider& _Collider, Vector3 _Body);
    // Runs the current state's work; false when a check fired and the step ends here.
    bool RunBehaviour();

    Vector3 m_NearestSwipePos;
    float m_NearestSwipeDistance = FLT_MAX;
    float m_Time = 0.0f;
    float m_Duration = 0.0f;
    bool m_HasMoved = false;
    NavMeshPath m_Path;
    // The floor point last sampled for a steering target, kept while the target and the mesh stay.
    Vector3 m_AimSampledFor;
    Vector3 m_AimSample;
    bool m_AimSampleHit = false;
    uint64_t m_AimGeneration = 0; // the mesh's generation then (0: none kept)
    Vector3 m_Destination;
    Vector3 m_Forward{0.0f, 0.0f, 1.0f};
    Vector3 m_JumpDirection;
    bool m_HasNearestWavePos = false;
    bool m_IsNearestWaveInnerOrOutter = false;
    Vector3 m_NearestWavePos;
    float m_NearestWaveDistance = 0.0f;
    std::vector<Collider*> m_ArmBuffer;
    // The aims of the latest steering, for the debug drawing: requested, sampled, path corner.
    bool m_IsSteering = false;
    Vector3 m_RequestedAim;
    Vector3 m_SampledAim;
    Vector3 m_CornerAim;
};
