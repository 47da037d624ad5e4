#pragma once
#include "core/GamePhase.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "map/MappedObject.h"
#include "map/SeekTargets.h"

#include <string>
#include <vector>

class CharacterInfo;
class CharacterModel;
class Collider;
class FSMManager;
class IGameManager;
struct NavMeshHit;
class Rigidbody;
class ShockwaveManager;

// What every fighter of the arena does alike: the jump and its landing, the bump between two characters
// and the push that follows, the jump at the floor's edge, the common deaths and the credit of the kill.
// How a character steers is up to Player and the bots.
class Character : public BrindlePackages::Tech::MappedObject, public ICharacterTarget
{
public:
    enum class JoystickMode : int32_t
    {
        DIRECTION = 0,
        POSITION = 1,
    };

    // Set by the character's template.
    JoystickMode m_JoystickMode = JoystickMode::DIRECTION;
    Ref<Rigidbody> m_Rigidbody; // its position is the character's position in every test below
    Ref<Collider> m_Collider;
    float m_Speed = 0.0f;
    float m_JumpHeight = 0.0f;   // above the floor level y = 0
    float m_JumpDuration = 1.0f; // the whole jump, seconds
    AnimationCurve m_JumpCurve;  // the rise, also the glide back to the floor
    Template m_BumpEffect;
    AnimationCurve m_BumpCurve; // kept for the templates; nothing reads it

    // Distance to a mesh edge below which a character jumps, and the reach of the landing tests.
    static constexpr float c_EdgeJumpDistance = 0.3f;
    static constexpr float c_LandingSampleDistance = 0.5f;
    static constexpr float c_FallSampleDistance = 10.0f;
    static constexpr float c_BackToGroundDuration = 1.0f;

    // Moments the presentation (sound) follows; raised for every character, the user's and the bots'.
    static inline Event<Character&> onJumped;
    static inline Event<Character&> onLanded; // back on the floor after a jump
    static inline Event<Character&, Character&> onBumped; // once per side of a new bump: self, other
    static inline Event<Character&> onDied;

    // Flattens the vector, normalises it and tilts it 45 degrees up: how every death throws a body.
    static Vector3 ThrowDirection(Vector3 _V);

    void StartMove();
    void StopMove();
    // A jump under way starts again from its beginning.
    void Jump();
    // Gives this character the push of a bump with _Other.
    void ComputeBump(Character& _Other);
    // Kills the character and throws its remains along _Direction; does nothing outside play.
    virtual void Die(Vector3 _Direction);
    // Spawns the model under the character and colours it; _UIColor goes to the name label and ranking.
    virtual void AttachModel(const Template& _ModelPrefab, Color _Color, Color _UIColor);
    // Brings the character back onto the walkable floor in one second.
    Sequence BackToGroundCoroutine();

    void SetHaircut(const MeshPtr& _HaircutMesh);
    void SetHairColor(const MaterialPtr& _HairColorMat);
    void SetVestColor(Color _VestColor);
    void SetEmblem(const TexturePtr& _EmblemTexture);

    std::string GetCharacterName() const;
    Color GetCharacterColor() const { return m_Color; }
    int GetRanking() const { return m_Ranking; }
    bool IsDead() const override { return m_IsDead; }
    // What killed the character, for the simulator's and the tests' tallies.
    enum class DeathCause
    {
        NONE,
        WAVE, // caught by a ground wave
        ARM,  // touched by a titan's arm
        FALL, // came down off the walkable floor
    };
    DeathCause deathCause() const { return m_IsDead ? m_DeathCause : DeathCause::NONE; }
    // Died within the kill-credit time of a bump: a fall then is the bump's doing.
    bool diedAfterBump() const { return m_IsDead && m_DiedAfterBump; }

    // Read-outs for the views and tests.
    bool isPlaying() const { return m_IsPlaying; }
    bool isJumping() const { return m_IsJumping; }
    bool isBumping() const { return m_IsBumping; }
    bool isMoving() const { return m_IsMoving; }
    CharacterModel* model() const { return m_Model.get(); }
    Character* lastBumpedCharacter() const { return m_LastBumpedCharacter.get(); }
    Vector3 bumpDirection() const { return m_BumpDirection; }
    float bumpDuration() const { return m_BumpDuration; }
    float bumpForce() const { return m_BumpForce; }

protected:
    Character() = default;

    void Awake() override;
    void OnDestroy() override;
    virtual void OnGamePhaseChanged(GamePhase _OldPhase, GamePhase _NewPhase);
    virtual void Play();
    void FixedUpdate() override;
    void LateUpdate() override;
    // The landing test: a character that comes down off the walkable floor falls to its death.
    virtual void OnJumpEnded();
    // The user's character dies on touching a "Death" collider; a bot replaces this handler.
    void OnTriggerEnter(Collider& _Other) override;

    Vector3 BodyPosition() const;
    // Teleports the body (and its transform) there.
    void SetBodyPosition(Vector3 _Position);
    // Turns the character, body included, to look along _Direction.
    void FaceDirection(Vector3 _Direction);
    // The match is over for this character: it stops, faces the camera, glides back to the floor and cheers.
    void Celebrate();

    Ref<FSMManager> m_FSMManager;
    Ref<CharacterModel> m_Model;
    Ref<ShockwaveManager> m_ShockwaveManager;
    Ref<IGameManager> m_GameManager;
    std::vector<GameObject*> m_MapBuffer;
    bool m_IsPlaying = false;
    bool m_IsMoving = false;
    bool m_IsJumping = false;
    bool m_IsBumping = false;
    bool m_IsDead = false;
    DeathCause m_DeathCause = DeathCause::NONE;

private:
    void AdvanceJump();
    void SearchBump();
    void ApplyPush();
    void EdgeJump();
    // Where the feet are against the walkable floor: on it (within the landing reach), off it but near
    // (within the fall reach), or far from any. _Hit holds the nearest floor point when there is one.
    enum class Footing
    {
        ON_FLOOR,
        NEAR_FLOOR,
        NO_FLOOR,
    };
    Footing FootingAt(NavMeshHit& _Hit) const;
    bool IsPlayer() const;

    Ref<CharacterInfo> m_CharacterInfo;
    Color m_Color = Color::white();
    float m_JumpTime = 0.0f;
    float m_BumpTime = 0.0f;
    float m_SqrBumpRadius = 0.0f;
    Vector3 m_BumpDirection;
    float m_BumpDuration = 0.0f;
    float m_BumpForce = 0.0f;
    int m_Ranking = 0;
    bool m_DiedAfterBump = false;
    Ref<Character> m_LastBumpedCharacter;
};
