#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Color.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include <string>

// The designer's values of the character model, in assets/tuning/character_model.json. Lengths in
// metres, masses in kilograms, angles in degrees, durations in seconds.
struct CharacterModelTuning
{
    // Shape: a big head on a short body with stubby limbs.
    float m_HeadRadius = 0.34f;
    Vector3 m_TorsoSize{0.62f, 0.64f, 0.46f};
    float m_LegLength = 0.42f;
    float m_LegRadius = 0.13f;
    float m_HipSpacing = 0.15f; // from the middle to each leg
    float m_ArmLength = 0.40f;
    float m_ArmRadius = 0.10f;
    float m_EmblemSize = 0.30f;
    // The head's centre stands this many head radii above the neck: below 1 the chin sinks into the body.
    float m_HeadRise = 0.92f;
    // The shoulders sit this far up the torso (a share of its height) and stand out of its sides by
    // this many arm radii; at rest the arms hang this many degrees off the vest.
    float m_ShoulderHeight = 0.8f;
    float m_ShoulderOut = 0.45f;
    float m_ArmRestAngle = 6.0f;
    float m_HandSize = 1.3f; // the round mitten's radius, in arm radii
    // A chunky shoe, its width and length in leg radii, its height in metres, in a darker shade of the body.
    float m_ShoeWidth = 2.2f;
    float m_ShoeLength = 2.9f;
    float m_ShoeHeight = 0.12f;
    float m_ShoeShade = 0.45f;
    // The right eye looks out from the head's centre this way (the left mirrors it); its size in head radii.
    Vector3 m_EyeDirection{0.36f, 0.08f, 0.93f};
    float m_EyeSize = 0.17f;
    // The vest stands this far off the torso's sides, covers this share of its height round this share
    // of its height; the emblem sits this share of the vest's height above the vest's middle.
    float m_VestMargin = 0.06f;
    float m_VestHeight = 0.72f;
    float m_VestCentre = 0.58f;
    float m_EmblemRise = 0.06f;

    Color m_HairColor = Color::FromBytes(92, 58, 34);
    Color m_VestColor = Color::FromBytes(52, 64, 92);
    Color m_EyeColor = Color::FromBytes(24, 22, 34);
    Color m_ArrowColor = Color::FromBytes(255, 214, 40);
    Color m_TargetColor = Color::FromBytes(255, 255, 255);

    // Ragdoll: 85 kg in all, so that the death throw (50000 N for one 0.02 s physics step) leaves at
    // about 12 m/s, 45 degrees up: some 4 m high and 15 m away by the time it is back at floor level.
    float m_TorsoMass = 44.0f;
    float m_HeadMass = 13.0f;
    float m_ArmMass = 5.0f;
    float m_LegMass = 9.0f;
    float m_RagdollDrag = 0.05f;
    float m_RagdollAngularDrag = 0.3f;
    float m_RagdollMaxAngularVelocity = 12.0f; // radians per second
    float m_NeckSwing = 35.0f;
    float m_NeckTwist = 30.0f;
    float m_ShoulderSwing = 80.0f;
    float m_ShoulderTwist = 45.0f;
    float m_HipSwing = 60.0f;
    float m_HipTwist = 20.0f;

    // Animation.
    float m_CrossFade = 0.12f;
    float m_IdleDuration = 2.4f;
    float m_RunDuration = 0.42f;
    float m_RunLegSwing = 45.0f;
    float m_RunArmSwing = 55.0f;
    float m_RunBob = 0.07f;
    float m_RunLean = 12.0f;
    float m_JumpDuration = 0.9f;
    float m_CelebrationDuration = 1.1f;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_HeadRadius", m_HeadRadius);
        _V("m_TorsoSize", m_TorsoSize);
        _V("m_LegLength", m_LegLength);
        _V("m_LegRadius", m_LegRadius);
        _V("m_HipSpacing", m_HipSpacing);
        _V("m_ArmLength", m_ArmLength);
        _V("m_ArmRadius", m_ArmRadius);
        _V("m_EmblemSize", m_EmblemSize);
        _V("m_HeadRise", m_HeadRise);
        _V("m_ShoulderHeight", m_ShoulderHeight);
        _V("m_ShoulderOut", m_ShoulderOut);
        _V("m_ArmRestAngle", m_ArmRestAngle);
        _V("m_HandSize", m_HandSize);
        _V("m_ShoeWidth", m_ShoeWidth);
        _V("m_ShoeLength", m_ShoeLength);
        _V("m_ShoeHeight", m_ShoeHeight);
        _V("m_ShoeShade", m_ShoeShade);
        _V("m_EyeDirection", m_EyeDirection);
        _V("m_EyeSize", m_EyeSize);
        _V("m_VestMargin", m_VestMargin);
        _V("m_VestHeight", m_VestHeight);
        _V("m_VestCentre", m_VestCentre);
        _V("m_EmblemRise", m_EmblemRise);
        _V("m_HairColor", m_HairColor);
        _V("m_VestColor", m_VestColor);
        _V("m_EyeColor", m_EyeColor);
        _V("m_ArrowColor", m_ArrowColor);
        _V("m_TargetColor", m_TargetColor);
        _V("m_TorsoMass", m_TorsoMass);
        _V("m_HeadMass", m_HeadMass);
        _V("m_ArmMass", m_ArmMass);
        _V("m_LegMass", m_LegMass);
        _V("m_RagdollDrag", m_RagdollDrag);
        _V("m_RagdollAngularDrag", m_RagdollAngularDrag);
        _V("m_RagdollMaxAngularVelocity", m_RagdollMaxAngularVelocity);
        _V("m_NeckSwing", m_NeckSwing);
        _V("m_NeckTwist", m_NeckTwist);
        _V("m_ShoulderSwing", m_ShoulderSwing);
        _V("m_ShoulderTwist", m_ShoulderTwist);
        _V("m_HipSwing", m_HipSwing);
        _V("m_HipTwist", m_HipTwist);
        _V("m_CrossFade", m_CrossFade);
        _V("m_IdleDuration", m_IdleDuration);
        _V("m_RunDuration", m_RunDuration);
        _V("m_RunLegSwing", m_RunLegSwing);
        _V("m_RunArmSwing", m_RunArmSwing);
        _V("m_RunBob", m_RunBob);
        _V("m_RunLean", m_RunLean);
        _V("m_JumpDuration", m_JumpDuration);
        _V("m_CelebrationDuration", m_CelebrationDuration);
    }

    // Puts every value outside its range back to the built-in one, logging the file, field and value.
    void Validate(const std::string& _File);
};

// Reads the tuning file; problems are logged and the values concerned keep their built-in ones.
CharacterModelTuning LoadCharacterModelTuning();

// The haircuts the shop sells, as separate meshes worn over the head.
enum class Haircut
{
    SPIKES,
    BOWL,
    MOHAWK,
    BUN,
    BALD,
    PUFF, // a big round afro
    PONYTAIL,
    QUIFF,
    PIGTAILS,
};
inline constexpr int c_HaircutCount = 9;

const char* HaircutName(Haircut _Cut);
// "Spikes", "Bowl", "Mohawk", "Bun", "Bald", "Puff", "Ponytail", "Quiff" or "Pigtails"; false for anything
// else.
bool TryParseHaircut(const std::string& _Name, Haircut& _Out);
// The hair of a cut, made for a head of radius 1 centred on the origin and facing +z (the model scales
// it to its head); built once and shared. Bald has no hair: null.
MeshPtr HaircutMesh(Haircut _Cut);

// The picture a vest carries before the shop dresses it: a white star.
TexturePtr DefaultEmblemTexture();

// The hair's material in a colour: the model's own, and each of the shop's hair colours.
MaterialPtr MakeHairMaterial(Color _Color);
// The vest, made for the tuning: sub-mesh 0 the cloth, sub-mesh 1 the emblem's patch on its front (+z).
MeshPtr CharacterVestMesh(const CharacterModelTuning& _Tuning);

// Bones the character's clips pose, by name.
namespace CharacterBones
{
inline constexpr const char* Hips = "Hips";
inline constexpr const char* Torso = "Torso";
inline constexpr const char* Head = "Head";
inline constexpr const char* ArmL = "ArmL";
inline constexpr const char* ArmR = "ArmR";
inline constexpr const char* LegL = "LegL";
inline constexpr const char* LegR = "LegR";
} // namespace CharacterBones

// The character's state machine: "Idle" (default), "Run", "Jump" (back to "Idle" when it ends) and the
// looping celebrations "Celebration_0" to "Celebration_<count - 1>", each behind the trigger of its name.
AnimatorControllerPtr BuildCharacterAnimatorController(const CharacterModelTuning& _Tuning);
int CharacterCelebrationCount();

// The template "CharacterModel": a CharacterModel over the animated body, its ragdoll twin on the
// "Ragdoll" layer (hidden), the arrow (hidden) and the spare target ring. The first form reads the
// tuning file once and keeps the template.
Template CharacterModelTemplate();
Template CharacterModelTemplate(const CharacterModelTuning& _Tuning);
