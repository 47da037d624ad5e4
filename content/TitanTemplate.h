#pragma once
#include "content/TitanTuning.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "titan/TitanTypes.h"

// The titan, built in code. Its root carries the Titan component and faces +z in its own space; the
// scene places it with TitanPlacement, past the arena's +z edge facing -z. Below the root: "Body" (the
// Animator) with the bones "Hips", "Torso", "Head" and, per side, "<Side>Biceps" (upper arm),
// "<Side>Arm" (forearm) and "<Side>Hand" (the arm's FabrikSolver, the hand's mesh); the solvers' targets,
// poles and the rest and raised points of the fists sit under "Body", "LookTarget" under the root.
// The arm objects carry trigger capsules on the "Titan" layer.

// Where the scene puts the titan of a kind: its root, and the turn that faces it towards the arena.
struct TitanPlacement
{
    Vector3 position;
    Quaternion rotation;
};
TitanPlacement TitanPlacementFor(TitanType _Type, const TitanTuning& _Tuning);
TitanPlacement TitanPlacementFor(TitanType _Type);

// Bones the titan's clips pose, by name (also the objects' names).
namespace TitanBones
{
inline constexpr const char* Hips = "Hips";
inline constexpr const char* Torso = "Torso";
inline constexpr const char* Head = "Head";
inline constexpr const char* RightBiceps = "RightBiceps";
inline constexpr const char* RightArm = "RightArm";
inline constexpr const char* RightHand = "RightHand";
inline constexpr const char* LeftBiceps = "LeftBiceps";
inline constexpr const char* LeftArm = "LeftArm";
inline constexpr const char* LeftHand = "LeftHand";
} // namespace TitanBones

// The body's state machine: "Idle" (breathing; the colossal titan sits), "SwipeL" / "SwipeR" (the arm
// of that side sweeps low across the arena), "SwipeRiseL" / "SwipeRiseR" (rises with that arm wound
// up), "Smash" (rises), "EndPattern" (sits back down, then "Idle"); each behind the trigger of its name.
AnimatorControllerPtr BuildTitanAnimatorController(TitanType _Type, const TitanTuning& _Tuning);

// The template "Titan" of that kind: the normal titan, or the colossal one (bigger, farther, sitting
// between attacks). The first form reads the tuning file once per kind and keeps the template.
Template TitanTemplate(TitanType _Type);
Template TitanTemplate(TitanType _Type, const TitanTuning& _Tuning);
