#include "content/TitanTemplate.h"

#include "content/HazardTemplates.h"
#include "content/ModelParts.h"
#include "engine/anim/Animator.h"
#include "engine/anim/FabrikSolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Mathf.h"
#include "engine/core/PreparedCopies.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "titan/BlendShapeFollower.h"
#include "titan/SmashCloseUp.h"
#include "titan/SweepCloseUp.h"
#include "titan/Titan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace
{
constexpr float c_TwoPi = 2.0f * Mathf::PI;

// ---- the rig: where the joints sit and where the hands go, in the Body's space ----

// Lengths grow with the titan's scale; the sweep height and the arm colliders do not, since they are
// measured against the characters.
struct Rig
{
    float s = 1.0f;
    float bodyForward = 0.0f;
    float seatDrop = 0.0f;
    Vector3 hips;     // the Hips bone under Body
    Vector3 shoulder; // the right shoulder in the torso's space (the left one mirrors x)
    Vector3 neck;     // the Head bone in the torso's space
    float upper = 0.0f;
    float fore = 0.0f;
    float hand = 0.0f;
    float sweepHeight = 0.0f;
    float colliderRadius = 0.0f;
    float sweepStart = 0.0f, sweepEnd = 0.0f;     // elbow angle about the shoulder, towards the own side
    float headingStart = 0.0f, headingEnd = 0.0f; // forearm heading, towards the own side
    // Right-side hand points (x mirrored on the left): rest, raised for a smash, wound up, lifted.
    Vector3 restWrist, restHint;
    Vector3 upWrist;
    Vector3 windWrist, windHint;
    Vector3 liftWrist, liftHint;
    Vector3 poleRest;
};

Rig MakeRig(const TitanBodyTuning& _T, const TitanProportionsTuning& _P)
{
    const float s = _T.m_Scale;
    Rig r;
    r.s = s;
    r.bodyForward = _T.m_BodyForward;
    r.seatDrop = _T.m_SeatDrop;
    r.hips = _P.m_Hips * s;
    r.shoulder = _P.m_Shoulder * s;
    r.neck = _P.m_Neck * s;
    r.upper = _P.m_UpperArmLength * s;
    r.fore = _P.m_ForearmLength * s;
    // From the wrist to the fingertips of the open hand, as BuildHand lays it out.
    r.hand = 5.5f * s;
    r.sweepHeight = _T.m_SweepHeight;
    r.colliderRadius = _T.m_ArmColliderRadius;
    r.sweepStart = _T.m_SweepStartAngle;
    r.sweepEnd = _T.m_SweepEndAngle;
    r.headingStart = 30.0f;
    r.headingEnd = -85.0f;
    r.restWrist = Vector3{16.0f, 6.0f, 9.0f} * s;
    r.restHint = Vector3{26.0f, 14.0f, -4.0f} * s;
    r.upWrist = Vector3{14.0f, 42.0f, 10.0f} * s;
    r.windWrist = Vector3{30.0f, 22.0f, 16.0f} * s;
    r.windHint = Vector3{26.0f, 34.0f, 0.0f} * s;
    r.liftWrist = Vector3{-2.0f, 16.0f, 14.0f} * s;
    r.liftHint = Vector3{14.0f, 26.0f, 4.0f} * s;
    r.poleRest = Vector3{_T.m_PoleXOffsets.x, 30.0f * s, 4.0f * s};
    return r;
}

Vector3 Mirror(Vector3 _V, float _Side) { return {_V.x * _Side, _V.y, _V.z}; }

// The bones the clips pose.
struct Bones
{
    int hips = -1, torso = -1, head = -1;
    std::array<int, 2> upper{}, fore{}, hand{}; // [0] right, [1] left
};

float SideOf(int _Index) { return _Index == 0 ? 1.0f : -1.0f; }

// The body's part of a pose.
struct BodyState
{
    Vector3 hipsOffset;
    float lean = 0.0f;  // degrees forward
    float twist = 0.0f; // degrees, +z towards +x
    float roll = 0.0f;
    Vector3 headEuler;
    Quaternion torso() const { return Quaternion::Euler(lean, twist, roll); }
};

// Where one hand goes: the wrist, a point the elbow bends towards, the way the palm faces.
struct ArmTarget
{
    Vector3 wrist;
    Vector3 hint;
    Vector3 palm;
};

ArmTarget Lerp(const ArmTarget& _A, const ArmTarget& _B, float _T)
{
    return {Vector3::Lerp(_A.wrist, _B.wrist, _T), Vector3::Lerp(_A.hint, _B.hint, _T),
            Vector3::Lerp(_A.palm, _B.palm, _T).normalized()};
}

BodyState Lerp(const BodyState& _A, const BodyState& _B, float _T)
{
    return {Vector3::Lerp(_A.hipsOffset, _B.hipsOffset, _T), Mathf::Lerp(_A.lean, _B.lean, _T),
            Mathf::Lerp(_A.twist, _B.twist, _T), Mathf::Lerp(_A.roll, _B.roll, _T),
            Vector3::Lerp(_A.headEuler, _B.headEuler, _T)};
}

float Smooth(float _T)
{
    const float t = Mathf::Clamp01(_T);
    return t * t * (3.0f - 2.0f * t);
}

// Eases in over the first _Ramp of the way and out over the last, at an even speed between: a steady
// sweep moves its arm no faster than it must.
float Cruise(float _T, float _Ramp)
{
    const float t = Mathf::Clamp01(_T);
    const float speed = 1.0f / (1.0f - _Ramp);
    if (t < _Ramp)
        return 0.5f * speed / _Ramp * t * t;
    if (t > 1.0f - _Ramp)
        return 1.0f - 0.5f * speed / _Ramp * (1.0f - t) * (1.0f - t);
    return speed * (t - 0.5f * _Ramp);
}

// The share of [_From, _To] that _T has covered, clamped.
float Span(float _T, float _From, float _To) { return Mathf::Clamp01((_T - _From) / (_To - _From)); }

Vector3 ShoulderPoint(const Rig& _Rig, const BodyState& _Body, float _Side)
{
    return _Rig.hips + _Body.hipsOffset + _Body.torso() * Mirror(_Rig.shoulder, _Side);
}

// A turn whose -y runs along _Down and whose +z faces _Front as nearly as it can.
Quaternion AlongDown(Vector3 _Down, Vector3 _Front)
{
    const Vector3 up = (_Down * -1.0f).normalized();
    Vector3 front = _Front - up * Vector3::Dot(_Front, up);
    if (front.sqrMagnitude() < 1e-6f)
    {
        const Vector3 other = std::fabs(up.y) < 0.9f ? Vector3::up() : Vector3::forward();
        front = other - up * Vector3::Dot(other, up);
    }
    return Quaternion::LookRotation(front.normalized(), up);
}

// The elbow of a two-bone arm from _Shoulder reaching for _Wrist, bent towards _Hint.
Vector3 Elbow(Vector3 _Shoulder, Vector3 _Wrist, float _Upper, float _Fore, Vector3 _Hint)
{
    Vector3 reach = _Wrist - _Shoulder;
    float d = reach.magnitude();
    const Vector3 u = d > 1e-5f ? reach / d : Vector3::down();
    d = Mathf::Clamp(d, std::fabs(_Upper - _Fore) + 1e-3f, _Upper + _Fore - 1e-3f);
    const float along = (_Upper * _Upper - _Fore * _Fore + d * d) / (2.0f * d);
    const float out = std::sqrt(std::max(0.0f, _Upper * _Upper - along * along));
    Vector3 bend = _Hint - _Shoulder;
    bend = bend - u * Vector3::Dot(bend, u);
    if (bend.sqrMagnitude() < 1e-8f)
        bend = Vector3::Cross(u, Vector3::right());
    return _Shoulder + u * along + bend.normalized() * out;
}

// Turns the upper arm and forearm of one side so that the wrist reaches the target.
void PoseArm(const Rig& _Rig, const Bones& _Bones, const BodyState& _Body, int _Index, const ArmTarget& _Target,
             AnimationPose& _Pose)
{
    const float side = SideOf(_Index);
    const Vector3 shoulder = ShoulderPoint(_Rig, _Body, side);
    const Vector3 elbow = Elbow(shoulder, _Target.wrist, _Rig.upper, _Rig.fore, _Target.hint);
    const Vector3 foreDir = (_Target.wrist - elbow).normalized();
    const Quaternion upperWorld = AlongDown(elbow - shoulder, foreDir);
    const Quaternion foreWorld = AlongDown(foreDir, _Target.palm);
    _Pose.SetRotation(_Bones.upper[static_cast<size_t>(_Index)], Quaternion::Inverse(_Body.torso()) * upperWorld);
    _Pose.SetRotation(_Bones.fore[static_cast<size_t>(_Index)], Quaternion::Inverse(upperWorld) * foreWorld);
}

void PoseBody(const Bones& _Bones, const BodyState& _Body, AnimationPose& _Pose)
{
    _Pose.SetPosition(_Bones.hips, _Body.hipsOffset);
    _Pose.SetRotation(_Bones.torso, _Body.torso());
    _Pose.SetEuler(_Bones.head, _Body.headEuler);
}

ArmTarget RestTarget(const Rig& _Rig, float _Side, float _Seat)
{
    const Vector3 drop{0.0f, -0.6f * _Rig.seatDrop * _Seat, -0.25f * _Rig.seatDrop * _Seat};
    return {Mirror(_Rig.restWrist, _Side) + drop, Mirror(_Rig.restHint, _Side) + drop, Vector3::forward()};
}

ArmTarget WindTarget(const Rig& _Rig, float _Side)
{
    return {Mirror(_Rig.windWrist, _Side), Mirror(_Rig.windHint, _Side), Vector3{_Side, -0.3f, 0.6f}.normalized()};
}

ArmTarget LiftTarget(const Rig& _Rig, float _Side)
{
    return {Mirror(_Rig.liftWrist, _Side), Mirror(_Rig.liftHint, _Side), Vector3::forward()};
}

// The arm flat at the sweep height: the elbow on its circle round the shoulder at angle _P of the way,
// the forearm and open hand lying palm down along the heading.
ArmTarget SweepTarget(const Rig& _Rig, const BodyState& _Body, float _Side, float _P)
{
    const Vector3 shoulder = ShoulderPoint(_Rig, _Body, _Side);
    const float drop = shoulder.y - _Rig.sweepHeight;
    const float radius = std::sqrt(std::max(0.0f, _Rig.upper * _Rig.upper - drop * drop));
    const float angle = Mathf::Lerp(_Rig.sweepStart, _Rig.sweepEnd, _P) * Mathf::Deg2Rad;
    const float heading = Mathf::Lerp(_Rig.headingStart, _Rig.headingEnd, _P) * Mathf::Deg2Rad;
    const Vector3 elbow{shoulder.x + _Side * radius * std::sin(angle), _Rig.sweepHeight,
                        shoulder.z + radius * std::cos(angle)};
    const Vector3 dir{_Side * std::sin(heading), 0.0f, std::cos(heading)};
    return {elbow + dir * _Rig.fore, elbow, Vector3::down()};
}

BodyState Standing(const Rig& _Rig, float _Seat)
{
    BodyState body;
    body.hipsOffset = {0.0f, -_Rig.seatDrop * _Seat, -0.3f * _Rig.seatDrop * _Seat};
    body.lean = Mathf::Lerp(2.0f, -6.0f, _Seat);
    return body;
}

// ---- clips ----

AnimationClip IdleClip(const Rig& _Rig, const Bones& _B, float _Seat)
{
    return {3.4f, true, [=](float _T, AnimationPose& _Pose)
            {
                const float breath = std::sin(_T * c_TwoPi);
                BodyState body = Standing(_Rig, _Seat);
                body.hipsOffset.y += 0.25f * _Rig.s * breath;
                body.lean += 0.8f * breath;
                body.headEuler = {-3.0f + 1.5f * std::sin(_T * c_TwoPi + 1.0f), 4.0f * std::sin(_T * c_TwoPi * 0.5f), 0.0f};
                PoseBody(_B, body, _Pose);
                for (int i = 0; i < 2; ++i)
                    PoseArm(_Rig, _B, body, i, RestTarget(_Rig, SideOf(i), _Seat), _Pose);
            }};
}

// From sitting to standing; _Swiper (0 right, 1 left, -1 none) winds its arm up on the way.
AnimationClip RiseClip(const Rig& _Rig, const Bones& _B, float _Duration, int _Swiper)
{
    return {_Duration, false, [=](float _T, AnimationPose& _Pose)
            {
                const float k = Smooth(_T);
                BodyState body = Lerp(Standing(_Rig, 1.0f), Standing(_Rig, 0.0f), k);
                body.lean += 4.0f * k;
                if (_Swiper >= 0)
                    body.twist = 12.0f * SideOf(_Swiper) * k;
                PoseBody(_B, body, _Pose);
                for (int i = 0; i < 2; ++i)
                {
                    const ArmTarget to = i == _Swiper ? WindTarget(_Rig, SideOf(i)) : RestTarget(_Rig, SideOf(i), 0.0f);
                    PoseArm(_Rig, _B, body, i, Lerp(RestTarget(_Rig, SideOf(i), 1.0f), to, k), _Pose);
                }
            }};
}

AnimationClip SitClip(const Rig& _Rig, const Bones& _B, float _Duration)
{
    return {_Duration, false, [=](float _T, AnimationPose& _Pose)
            {
                const float k = Smooth(_T);
                const BodyState body = Lerp(Standing(_Rig, 0.0f), Standing(_Rig, 1.0f), k);
                PoseBody(_B, body, _Pose);
                for (int i = 0; i < 2; ++i)
                    PoseArm(_Rig, _B, body, i, RestTarget(_Rig, SideOf(i), k), _Pose);
            }};
}

// Times of the sweep clip, as fractions of its length: wind up, slam down on the own side, sweep low
// across, lift, back to rest.
constexpr float c_WindEnd = 0.12f;
constexpr float c_SlamEnd = 0.2f;
constexpr float c_SweepEnd = 0.9f;
constexpr float c_LiftEnd = 0.96f;
// Share of the sweep spent speeding up, and again slowing down.
constexpr float c_SweepRamp = 0.12f;

AnimationClip SwipeClip(const Rig& _Rig, const Bones& _B, float _Duration, int _Swiper, bool _FromWound)
{
    const float side = SideOf(_Swiper);
    BodyState rest = Standing(_Rig, 0.0f);
    BodyState wound = rest;
    wound.lean += 4.0f;
    wound.twist = 12.0f * side;
    BodyState low = rest;
    low.lean += 3.0f;
    low.twist = 12.0f * side;
    low.roll = -4.0f * side;
    BodyState across = low;
    across.twist = -12.0f * side;
    across.roll = 3.0f * side;
    BodyState lifted = rest;
    lifted.twist = -5.0f * side;
    wound.headEuler = {6.0f, 10.0f * side, 0.0f};
    low.headEuler = {12.0f, 14.0f * side, 0.0f};
    across.headEuler = {12.0f, -14.0f * side, 0.0f};
    const ArmTarget sweepFrom = SweepTarget(_Rig, low, side, 0.0f);
    const ArmTarget sweepTo = SweepTarget(_Rig, across, side, 1.0f);
    const ArmTarget start = _FromWound ? WindTarget(_Rig, side) : RestTarget(_Rig, side, 0.0f);
    const BodyState startBody = _FromWound ? wound : rest;

    return {_Duration, false, [=](float _T, AnimationPose& _Pose)
            {
                BodyState body;
                ArmTarget arm;
                if (_T < c_WindEnd)
                {
                    const float k = Smooth(Span(_T, 0.0f, c_WindEnd));
                    body = Lerp(startBody, wound, k);
                    arm = Lerp(start, WindTarget(_Rig, side), k);
                }
                else if (_T < c_SlamEnd)
                {
                    // The slam speeds up as it comes down.
                    const float k = Span(_T, c_WindEnd, c_SlamEnd);
                    body = Lerp(wound, low, Smooth(k));
                    arm = Lerp(WindTarget(_Rig, side), sweepFrom, k * k);
                }
                else if (_T < c_SweepEnd)
                {
                    const float k = Cruise(Span(_T, c_SlamEnd, c_SweepEnd), c_SweepRamp);
                    body = Lerp(low, across, k);
                    arm = SweepTarget(_Rig, body, side, k);
                }
                else if (_T < c_LiftEnd)
                {
                    const float k = Smooth(Span(_T, c_SweepEnd, c_LiftEnd));
                    body = Lerp(across, lifted, k);
                    arm = Lerp(sweepTo, LiftTarget(_Rig, side), k);
                }
                else
                {
                    const float k = Smooth(Span(_T, c_LiftEnd, 1.0f));
                    body = Lerp(lifted, rest, k);
                    arm = Lerp(LiftTarget(_Rig, side), RestTarget(_Rig, side, 0.0f), k);
                }
                PoseBody(_B, body, _Pose);
                PoseArm(_Rig, _B, body, _Swiper, arm, _Pose);
                const int other = 1 - _Swiper;
                PoseArm(_Rig, _B, body, other, RestTarget(_Rig, SideOf(other), 0.0f), _Pose);
            }};
}

AnimatorControllerPtr BuildController(TitanType _Type, const Rig& _Rig, const TitanBodyTuning& _T)
{
    auto controller = std::make_shared<AnimatorController>(_Type == TitanType::COLOSSAL ? "ColossalTitan" : "Titan");
    Bones b;
    b.hips = controller->AddBone(TitanBones::Hips);
    b.torso = controller->AddBone(TitanBones::Torso);
    b.head = controller->AddBone(TitanBones::Head);
    b.upper = {controller->AddBone(TitanBones::RightBiceps), controller->AddBone(TitanBones::LeftBiceps)};
    b.fore = {controller->AddBone(TitanBones::RightArm), controller->AddBone(TitanBones::LeftArm)};
    b.hand = {controller->AddBone(TitanBones::RightHand), controller->AddBone(TitanBones::LeftHand)};
    controller->SetCrossFade(0.25f);

    const bool colossal = _Type == TitanType::COLOSSAL;
    const float seat = colossal ? 1.0f : 0.0f;
    controller->AddState("Idle", IdleClip(_Rig, b, seat));
    controller->AddState("SwipeR", SwipeClip(_Rig, b, _T.m_SwipeDuration, 0, colossal));
    controller->AddState("SwipeL", SwipeClip(_Rig, b, _T.m_SwipeDuration, 1, colossal));
    controller->AddState("SwipeRiseR", RiseClip(_Rig, b, _T.m_RiseTime, 0));
    controller->AddState("SwipeRiseL", RiseClip(_Rig, b, _T.m_RiseTime, 1));
    controller->AddState("Smash", RiseClip(_Rig, b, _T.m_RiseTime, -1));
    controller->AddState("EndPattern", SitClip(_Rig, b, _T.m_SitTime));
    // A normal titan is back at rest when its sweep ends; a colossal one stands until it sits down.
    if (!colossal)
    {
        controller->SetExit("SwipeR", "Idle");
        controller->SetExit("SwipeL", "Idle");
    }
    controller->SetExit("EndPattern", "Idle");
    for (int i = 0; i < controller->stateCount(); ++i)
        if (controller->state(i).name != "Idle")
            controller->AddTrigger(controller->state(i).name, controller->state(i).name);
    return controller;
}

// ---- meshes ----

// A repeatable value in [-1, 1] for the lattice cell that holds _P.
float CellNoise(Vector3 _P)
{
    const auto cell = [](float _V) { return static_cast<uint32_t>(static_cast<int32_t>(std::floor(_V))); };
    uint32_t h = cell(_P.x) * 73856093u ^ cell(_P.y) * 19349663u ^ cell(_P.z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

// Stone rather than paint: every facet takes its own shade, broad blotches run across the facets, a
// faint warm or cool cast varies from blotch to blotch, and faces that look down sit darker. _Grain is
// the blotches' size in model units; the mesh must be flat (a triangle's own three vertices).
void Weather(Mesh& _Mesh, float _Variation, float _Grain)
{
    const std::vector<Vector3>& v = _Mesh.vertices();
    const std::vector<int>& t = _Mesh.triangles();
    std::vector<Color> colors = _Mesh.colors();
    colors.resize(v.size(), Color::white());
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        const size_t a = static_cast<size_t>(t[i]), b = static_cast<size_t>(t[i + 1]), c = static_cast<size_t>(t[i + 2]);
        const Vector3 centre = (v[a] + v[b] + v[c]) / 3.0f;
        const Vector3 normal = Vector3::Cross(v[b] - v[a], v[c] - v[a]).normalized();
        const float facet = CellNoise(centre * (8.0f / _Grain));
        const float blotch = CellNoise(centre / _Grain + Vector3{0.5f, 0.5f, 0.5f});
        const float cast = CellNoise(centre / (_Grain * 1.7f) + Vector3{17.0f, 3.0f, 9.0f});
        const float down = std::max(0.0f, -normal.y);
        const float shade = 1.0f + _Variation * (0.5f * facet + 0.5f * blotch) - 0.6f * _Variation * down;
        const Color tint(shade * (1.0f + 0.25f * _Variation * cast), shade, shade * (1.0f - 0.25f * _Variation * cast), 1.0f);
        for (const size_t k : {a, b, c})
            colors[k] = colors[k] * tint;
    }
    _Mesh.SetColors(colors);
}

// A mesh with blend shapes: the base built once, and each shape as the same pieces moved, so that the
// vertices match one to one.
MeshPtr Morph(const std::string& _Name, const std::function<void(MeshBuilder&, int)>& _Build,
              const std::vector<std::string>& _Shapes)
{
    MeshBuilder base;
    _Build(base, -1);
    MeshPtr mesh = base.Build(_Name);
    for (size_t i = 0; i < _Shapes.size(); ++i)
    {
        MeshBuilder shaped;
        _Build(shaped, static_cast<int>(i));
        const MeshPtr target = shaped.Build(_Name + "_" + _Shapes[i]);
        std::vector<Vector3> dv(mesh->vertices().size());
        std::vector<Vector3> dn(mesh->vertices().size());
        for (size_t v = 0; v < dv.size() && v < target->vertices().size(); ++v)
        {
            dv[v] = target->vertices()[v] - mesh->vertices()[v];
            dn[v] = target->normals()[v] - mesh->normals()[v];
        }
        mesh->AddBlendShapeFrame(_Shapes[i], dv, dn);
    }
    mesh->MarkDynamic();
    return mesh;
}

// The open hand hangs along -y from the wrist with its palm towards +z; the fist curls the fingers
// in towards the palm. _Side mirrors it for the left hand.
// The palm at the normal titan's size: width, length, and how far its middle lies below the wrist.
constexpr float c_PalmWidth = 3.8f;
constexpr float c_PalmLength = 3.2f;
constexpr float c_PalmCentre = 1.7f;

MeshPtr BuildHand(float _S, float _Side, bool _WithSpread)
{
    auto build = [_S, _Side, _WithSpread](MeshBuilder& _B, int _Shape)
    {
        const bool fist = _WithSpread ? _Shape == 1 : _Shape == 0;
        const bool spread = _WithSpread && _Shape == 0;
        const MeshPtr palm = Primitives::Box(Vector3{c_PalmWidth, c_PalmLength, 1.5f} * _S, 0.35f * _S);
        _B.Append(*palm, Vector3{0.0f, -c_PalmCentre, 0.0f} * _S);
        const MeshPtr knuckle = Primitives::Box(Vector3{0.9f, 1.5f, 1.15f} * _S, 0.2f * _S);
        const MeshPtr tip = Primitives::Box(Vector3{0.85f, 1.3f, 1.05f} * _S, 0.2f * _S);
        for (int f = 0; f < 4; ++f)
        {
            const float x = (-1.35f + 0.9f * static_cast<float>(f)) * _S * _Side;
            const Vector3 root{x, -3.3f * _S, 0.0f};
            Quaternion bend = Quaternion::identity();
            Quaternion curl = Quaternion::identity();
            if (fist)
            {
                bend = Quaternion::AngleAxis(-95.0f, Vector3::right());
                curl = Quaternion::AngleAxis(-190.0f, Vector3::right());
            }
            else
            {
                // The open hand's fingers fan a little; spread, they fan wide.
                const float fan = spread ? 12.0f : 5.0f;
                bend = Quaternion::AngleAxis((static_cast<float>(f) - 1.5f) * fan * _Side, Vector3::forward());
            }
            const Vector3 knuckleCentre = root + bend * Vector3{0.0f, -0.75f * _S, 0.0f};
            _B.Append(*knuckle, knuckleCentre, bend);
            const Vector3 joint = root + bend * Vector3{0.0f, -1.5f * _S, 0.0f};
            const Quaternion tipTurn = fist ? curl : bend;
            // The tips a shade darker: knuckles and nails read at a glance, open or clenched.
            const Color skin = _B.color();
            _B.SetColor(skin * Color(0.8f, 0.8f, 0.8f, 1.0f));
            _B.Append(*tip, joint + tipTurn * Vector3{0.0f, -0.65f * _S, 0.0f}, tipTurn);
            _B.SetColor(skin);
        }
        // The thumb on the outer side, folded over the fingers in a fist.
        const MeshPtr thumb = Primitives::Box(Vector3{1.0f, 2.2f, 1.1f} * _S, 0.22f * _S);
        const Quaternion thumbTurn = fist ? Quaternion::AngleAxis(-80.0f * _Side, Vector3::forward()) *
                                                Quaternion::AngleAxis(-60.0f, Vector3::right())
                                          : Quaternion::AngleAxis((spread ? 50.0f : 30.0f) * _Side, Vector3::forward());
        _B.Append(*thumb, Vector3{2.1f * _Side, -1.6f, fist ? 1.1f : 0.3f} * _S, thumbTurn);
    };
    std::vector<std::string> shapes;
    if (_WithSpread)
        shapes.push_back("Spread");
    shapes.push_back("Fist");
    return Morph(_Side > 0.0f ? "RightHand" : "LeftHand", build, shapes);
}

// A slot of a mouth, closed and sullen at rest, opened wide with drooping corners when angry.
MeshPtr BuildMouth(float _S)
{
    return Morph(
        "Mouth",
        [_S](MeshBuilder& _B, int _Shape)
        {
            const bool angry = _Shape == 0;
            const MeshPtr piece = Primitives::Box(Vector3{1.8f, 1.0f, 1.0f} * _S, 0.2f * _S);
            _B.Append(*piece, {}, Quaternion::identity(), angry ? Vector3{1.3f, 2.6f, 1.0f} : Vector3{1.4f, 0.45f, 1.0f});
            for (float side : {-1.0f, 1.0f})
            {
                const Vector3 at = angry ? Vector3{2.3f * side, -0.7f, -0.1f} * _S : Vector3{2.1f * side, -0.1f, -0.1f} * _S;
                const Quaternion tilt = Quaternion::AngleAxis((angry ? 28.0f : 6.0f) * side, Vector3::forward());
                _B.Append(*piece, at, tilt, angry ? Vector3{1.1f, 1.4f, 0.9f} : Vector3{1.1f, 0.4f, 0.9f});
            }
        },
        {"Angry"});
}

// Upper and lower teeth, hidden behind the lips at rest and bared when angry.
MeshPtr BuildTeeth(float _S)
{
    return Morph(
        "Teeth",
        [_S](MeshBuilder& _B, int _Shape)
        {
            const bool angry = _Shape == 0;
            const MeshPtr tooth = Primitives::Box(Vector3{0.7f, 0.8f, 0.5f} * _S, 0.08f * _S);
            for (int i = 0; i < 5; ++i)
            {
                const float x = (static_cast<float>(i) - 2.0f) * 0.78f * _S;
                const Vector3 upper = angry ? Vector3{x * 1.15f, 0.85f * _S, 0.35f * _S} : Vector3{x, 0.05f * _S, -0.4f * _S};
                const Vector3 lower = angry ? Vector3{x * 1.05f, -0.95f * _S, 0.3f * _S} : Vector3{x, -0.05f * _S, -0.4f * _S};
                const Vector3 size = angry ? Vector3::one() : Vector3{1.0f, 0.2f, 1.0f};
                _B.Append(*tooth, upper, Quaternion::identity(), size);
                _B.Append(*tooth, lower, Quaternion::identity(), size);
            }
        },
        {"Angry"});
}

// An eyeball whose pupil looks out along the direction the titan's eye offset turns forward into.
MeshPtr BuildEyeWhite(float _Radius) { return Primitives::Icosphere(_Radius, 2); }

MeshPtr BuildPupil(float _Radius, Vector3 _Look)
{
    MeshBuilder b;
    b.Append(*Primitives::Icosphere(_Radius * 0.5f, 1), _Look * (_Radius * 0.78f),
             Quaternion::FromToRotation(Vector3::forward(), _Look), {1.0f, 1.0f, 0.55f});
    return b.Build("Pupil");
}

struct Parts
{
    TitanType type = TitanType::NORMAL;
    TitanBodyTuning tuning;
    TitanProportionsTuning proportions;
    Rig rig;
    AnimatorControllerPtr controller;
    MeshPtr belly, chest, head, brow, upperArm, foreArm;
    std::array<MeshPtr, 2> hands{};
    MeshPtr mouth, teeth, eyeWhite, pupil;
    MaterialPtr stone, darkStone, eye, pupilMaterial, mouthMaterial, teethMaterial;
    Quaternion eyeRest;
    Template smash, swipe;
    int titanLayer = 0;
};

std::shared_ptr<const Parts> MakeParts(TitanType _Type, const TitanTuning& _Tuning, const Template& _Smash,
                                       const Template& _Swipe)
{
    auto parts = std::make_shared<Parts>();
    parts->type = _Type;
    parts->tuning = _Type == TitanType::COLOSSAL ? _Tuning.m_Colossal : _Tuning.m_Normal;
    parts->proportions = _Tuning.m_Proportions;
    const TitanProportionsTuning& p = parts->proportions;
    parts->rig = MakeRig(parts->tuning, p);
    const Rig& r = parts->rig;
    const float s = r.s;
    parts->controller = BuildController(_Type, r, parts->tuning);

    const auto shade = [](float _Shade) { return Color(_Shade, _Shade, _Shade); };
    MeshBuilder belly;
    belly.Append(*Primitives::Cylinder(p.m_BellyRadius * s, p.m_BellyLength * s, 10, true, p.m_BellyTopRadius * s),
                 p.m_BellyCentre * s);
    belly.SetColor(shade(p.m_BeltShade));
    belly.Append(*Primitives::Cylinder(p.m_BeltRadius * s, p.m_BeltHeight * s, 10, true), p.m_BeltCentre * s);
    parts->belly = belly.Build("TitanBelly");

    MeshBuilder chest;
    chest.Append(*Primitives::Box(p.m_ChestSize * s, 2.0f * s), p.m_ChestCentre * s);
    for (float side : {-1.0f, 1.0f})
        chest.Append(*Primitives::Icosphere(p.m_ShoulderRadius * s, 1), Mirror(p.m_ShoulderCentre, side) * s,
                     Quaternion::identity(), {1.0f, 0.8f, 1.0f});
    chest.SetColor(shade(p.m_ChestPlateShade));
    chest.Append(*Primitives::Box(p.m_ChestPlateSize * s, 0.6f * s), p.m_ChestPlateCentre * s);
    parts->chest = chest.Build("TitanChest");

    MeshBuilder head;
    head.Append(*Primitives::Icosphere(p.m_HeadRadius * s, 2), p.m_HeadCentre * s, Quaternion::identity(),
                {1.05f, 0.95f, 1.0f});
    head.Append(*Primitives::Box(p.m_NoseSize * s, 0.4f * s), p.m_NoseCentre * s);
    parts->head = head.Build("TitanHead");
    MeshBuilder brow;
    brow.Append(*Primitives::Box(p.m_BrowSize * s, 0.5f * s), p.m_BrowCentre * s);
    parts->brow = brow.Build("TitanBrow");

    MeshBuilder upperArm;
    const float upperRadius = p.m_UpperArmRadius * s;
    upperArm.Append(*Primitives::Capsule(upperRadius, r.upper + upperRadius, 10, 2), {0.0f, -r.upper * 0.5f, 0.0f});
    upperArm.Append(*Primitives::Icosphere(p.m_BicepsRadius * s, 1), {0.0f, -r.upper * 0.35f, 0.4f * s},
                    Quaternion::identity(), {1.0f, 1.6f, 1.0f});
    parts->upperArm = upperArm.Build("TitanUpperArm");
    // The forearm tapers to the wrist and sits a little towards the palm side, so that lying palm down
    // in a sweep it hugs the floor.
    // A thick muscle below the elbow and a dark cuff at the wrist make it read as an arm, not a beam,
    // when it lies across the floor.
    MeshBuilder foreArm;
    foreArm.Append(*Primitives::Icosphere(p.m_ElbowRadius * s, 1));
    foreArm.Append(*Primitives::Cylinder(p.m_ForearmRadius * s, r.fore, 12, true, p.m_WristRadius * s),
                   {0.0f, 0.0f, 0.6f}, Quaternion::AngleAxis(180.0f, Vector3::right()));
    foreArm.Append(*Primitives::Icosphere(p.m_ForearmRadius * 1.2f * s, 1), {0.0f, -r.fore * 0.3f, 0.3f * s},
                   Quaternion::identity(), {1.0f, 0.34f * r.fore / (p.m_ForearmRadius * 1.2f * s), 0.9f});
    foreArm.SetColor(shade(p.m_BeltShade));
    foreArm.Append(*Primitives::Cylinder(p.m_WristRadius * 1.25f * s, 1.4f * s, 12),
                   {0.0f, -r.fore + 1.1f * s, 0.6f});
    parts->foreArm = foreArm.Build("TitanForearm");
    const bool spread = _Type == TitanType::NORMAL;
    parts->hands = {BuildHand(s, 1.0f, spread), BuildHand(s, -1.0f, spread)};
    parts->mouth = BuildMouth(s);
    parts->teeth = BuildTeeth(s);

    // The titan turns each eye so that its forward axis meets the target and then adds this offset, so
    // the pupil sits where the offset brings forward.
    const Quaternion offset = Quaternion::Euler(Titan::c_EyeTiltX, Titan::c_EyeTurnY, 0.0f);
    parts->eyeRest = offset;
    parts->eyeWhite = BuildEyeWhite(p.m_EyeRadius * s);
    parts->pupil = BuildPupil(p.m_EyeRadius * s, Quaternion::Inverse(offset) * Vector3::forward());

    const float grain = 3.0f * s;
    for (const MeshPtr& stone : {parts->belly, parts->chest, parts->head, parts->brow, parts->upperArm,
                                 parts->foreArm, parts->hands[0], parts->hands[1]})
        Weather(*stone, _Tuning.m_StoneVariation, grain);
    parts->stone = Material::Create("Toon", _Tuning.m_StoneColor);
    parts->stone->SetName("TitanStone");
    parts->darkStone = Material::Create("Toon", _Tuning.m_DarkStoneColor);
    parts->darkStone->SetName("TitanDarkStone");
    parts->eye = Material::Create("Toon", _Tuning.m_EyeColor);
    parts->eye->SetName("TitanEye");
    parts->pupilMaterial = Material::Create("Toon", _Tuning.m_PupilColor);
    parts->pupilMaterial->SetName("TitanPupil");
    parts->mouthMaterial = Material::Create("Toon", _Tuning.m_MouthColor);
    parts->mouthMaterial->SetName("TitanMouth");
    parts->teethMaterial = Material::Create("Toon", _Tuning.m_TeethColor);
    parts->teethMaterial->SetName("TitanTeeth");

    parts->smash = _Smash;
    parts->swipe = _Swipe;
    parts->titanLayer = LayerMask::NameToLayer("Titan");
    return parts;
}

// ---- the hierarchy ----

SkinnedMeshRenderer& AddSkinned(GameObject& _Object, const MeshPtr& _Mesh, const MaterialPtr& _Material)
{
    SkinnedMeshRenderer& renderer = _Object.AddComponent<SkinnedMeshRenderer>();
    renderer.SetSharedMesh(_Mesh);
    renderer.SetSharedMaterial(_Material);
    return renderer;
}

// A trigger capsule down the bone, from its joint to _Length below it.
void AddArmCollider(GameObject& _Object, float _Length, float _Radius, int _Layer)
{
    CapsuleCollider& capsule = _Object.AddComponent<CapsuleCollider>();
    capsule.SetDirection(1);
    capsule.SetRadius(_Radius);
    capsule.SetHeight(_Length + 2.0f * _Radius);
    capsule.SetCenter({0.0f, -_Length * 0.5f, 0.0f});
    capsule.SetIsTrigger(true);
    _Object.SetLayer(_Layer);
    _Object.SetTag(c_DeathTag);
}

struct ArmObjects
{
    GameObject* biceps = nullptr;
    GameObject* fore = nullptr;
    FabrikSolver* solver = nullptr;
    SkinnedMeshRenderer* hand = nullptr;
    Transform* target = nullptr;
    Transform* base = nullptr;
    Transform* up = nullptr;
};

ArmObjects BuildArm(World& _World, const Parts& _Parts, Transform& _Torso, Transform& _Body, int _Index)
{
    const Rig& r = _Parts.rig;
    const float side = SideOf(_Index);
    const bool right = _Index == 0;
    ArmObjects arm;
    GameObject& biceps = Piece(_World, right ? TitanBones::RightBiceps : TitanBones::LeftBiceps, _Torso,
                               Mirror(r.shoulder, side));
    AddMesh(biceps, _Parts.upperArm, _Parts.stone);
    AddArmCollider(biceps, r.upper, std::max(r.colliderRadius, 2.0f * r.s), _Parts.titanLayer);
    GameObject& fore = Piece(_World, right ? TitanBones::RightArm : TitanBones::LeftArm, biceps.transform(),
                             {0.0f, -r.upper, 0.0f});
    AddMesh(fore, _Parts.foreArm, _Parts.stone);
    // Down the forearm and over the open hand: the part that lies flat on the floor in a sweep.
    AddArmCollider(fore, r.fore + r.hand, r.colliderRadius, _Parts.titanLayer);
    // The hand is as wide as the palm: a flat trigger over the palm (where a fist's fingers curl too), so
    // whoever the hand passes over is touched even where the far end of the sweep moves fastest.
    BoxCollider& palm = fore.AddComponent<BoxCollider>();
    palm.SetCenter({0.0f, -r.fore - c_PalmCentre * r.s, 0.0f});
    palm.SetSize({c_PalmWidth * r.s, c_PalmLength * r.s, 2.0f * r.colliderRadius});
    palm.SetIsTrigger(true);
    GameObject& hand = Piece(_World, right ? TitanBones::RightHand : TitanBones::LeftHand, fore.transform(),
                             {0.0f, -r.fore, 0.0f});
    arm.hand = &AddSkinned(hand, _Parts.hands[static_cast<size_t>(_Index)], _Parts.stone);
    // A sweep rides in the hand: its copy waits here, dormant, so that a sweep builds and moves nothing.
    hand.AddComponent<PreparedCopies>().m_Copies = {{_Parts.swipe, 1, true, true}};

    const std::string prefix = right ? "Right" : "Left";
    // The fist rests where the standing clips put it, so a smash starts and ends without a jump.
    const Vector3 rest = RestTarget(r, side, 0.0f).wrist;
    GameObject& target = Piece(_World, (prefix + "HandTarget").c_str(), _Body, rest);
    GameObject& pole = Piece(_World, (prefix + "HandPole").c_str(), _Body, Mirror(r.poleRest, side));
    GameObject& base = Piece(_World, (prefix + "ArmAttractionBase").c_str(), _Body, rest);
    GameObject& up = Piece(_World, (prefix + "ArmAttractionUp").c_str(), _Body, Mirror(r.upWrist, side));

    FabrikSolver& solver = hand.AddComponent<FabrikSolver>();
    solver.SetChain({&biceps.transform(), &fore.transform(), &hand.transform()});
    solver.m_Target = &target.transform();
    solver.m_Pole = &pole.transform();
    // The smash switches the solvers on for its blow; otherwise the clips pose the arms.
    solver.SetEnabled(false);

    arm.biceps = &biceps;
    arm.fore = &fore;
    arm.solver = &solver;
    arm.target = &target.transform();
    arm.base = &base.transform();
    arm.up = &up.transform();
    return arm;
}

// The inset that shows the face while a smash comes down: a camera a little below the face, in front
// of it, looking back up at it, carried by the torso so that the head's own turns show. It draws in the
// upper right, under the counters, over the match and over the interface, so that no name label of the
// match is drawn across the face.
constexpr float c_CloseUpFieldOfView = 35.0f;
constexpr float c_CloseUpDistance = 36.0f; // from the head's middle, in the normal titan's units
constexpr float c_CloseUpDrop = 4.0f;
const Rect c_CloseUpRect{0.6f, 0.62f, 0.37f, 0.2f};
// Where the sweep's inset looks from: above the open hand and back towards the titan, in its units.
constexpr float c_SweepCloseUpHeight = 14.0f;
constexpr float c_SweepCloseUpBack = 7.0f;

void BuildCloseUp(World& _World, GameObject& _Root, Transform& _Torso, const Rig& _Rig)
{
    const float s = _Rig.s;
    const Vector3 head = _Rig.neck + Vector3{0.0f, 7.0f * s, 0.0f};
    GameObject& go = Piece(_World, "FaceCamera", _Torso, head + Vector3{0.0f, -c_CloseUpDrop * s, c_CloseUpDistance * s});
    const float up = std::atan2(c_CloseUpDrop, c_CloseUpDistance) * Mathf::Rad2Deg;
    go.transform().SetLocalRotation(Quaternion::Euler(-up, 180.0f, 0.0f));
    Camera& camera = go.AddComponent<Camera>();
    camera.SetFieldOfView(c_CloseUpFieldOfView);
    camera.SetFarClipPlane(200.0f * s);
    camera.SetRect(c_CloseUpRect);
    camera.SetDepth(0.5f);
    camera.SetDrawsOverInterface(true);
    camera.SetClearFlags(CameraClearFlags::Skybox);
    camera.SetCullingMask(LayerMask::Everything & ~(1 << LayerMask::NameToLayer("Reward")));
    SmashCloseUp& closeUp = _Root.AddComponent<SmashCloseUp>();
    closeUp.m_Camera = &camera;

    // The sweep's inset: the same corner, a camera of the titan's own that the sweep places above the
    // open hand each frame. Drawn after the face's, so a sweep during a smash shows the hand.
    GameObject& handGo = Piece(_World, "HandCamera", _Root.transform(), Vector3::zero());
    Camera& handCamera = handGo.AddComponent<Camera>();
    handCamera.CopyFrom(camera);
    handCamera.SetDepth(0.6f);
    SweepCloseUp& sweep = _Root.AddComponent<SweepCloseUp>();
    sweep.m_Camera = &handCamera;
    sweep.m_HandMiddle = {0.0f, -0.5f * _Rig.hand, 0.0f};
    sweep.m_Height = c_SweepCloseUpHeight * s;
    sweep.m_Back = c_SweepCloseUpBack * s;
}

GameObject& BuildTitan(World& _World, const Parts& _Parts)
{
    const Rig& r = _Parts.rig;
    const TitanBodyTuning& t = _Parts.tuning;
    const TitanProportionsTuning& p = _Parts.proportions;
    const float s = r.s;
    GameObject& root = _World.CreateGameObject(_Parts.type == TitanType::COLOSSAL ? "ColossalTitan" : "Titan");
    Titan& titan = root.AddComponent<Titan>();

    GameObject& body = Piece(_World, "Body", root.transform(), {0.0f, 0.0f, r.bodyForward});
    GameObject& hips = Piece(_World, TitanBones::Hips, body.transform(), r.hips);
    AddMesh(hips, _Parts.belly, _Parts.darkStone);
    GameObject& torso = Piece(_World, TitanBones::Torso, hips.transform(), Vector3::zero());
    AddMesh(torso, _Parts.chest, _Parts.stone);

    GameObject& head = Piece(_World, TitanBones::Head, torso.transform(), r.neck);
    AddMesh(head, _Parts.head, _Parts.stone);
    GameObject& brow = Piece(_World, "Brow", head.transform(), Vector3::zero());
    AddMesh(brow, _Parts.brow, _Parts.darkStone);
    std::array<GameObject*, 2> eyes{};
    for (int i = 0; i < 2; ++i)
    {
        const float side = SideOf(i);
        GameObject& eye =
            Piece(_World, i == 0 ? "RightEye" : "LeftEye", head.transform(), Mirror(p.m_EyeCentre, side) * s);
        eye.transform().SetLocalRotation(_Parts.eyeRest);
        AddMesh(eye, _Parts.eyeWhite, _Parts.eye);
        GameObject& pupil = Piece(_World, "Pupil", eye.transform(), Vector3::zero());
        AddMesh(pupil, _Parts.pupil, _Parts.pupilMaterial);
        eyes[static_cast<size_t>(i)] = &eye;
    }
    GameObject& mouth = Piece(_World, "Mouth", head.transform(), p.m_MouthCentre * s);
    SkinnedMeshRenderer& mouthRenderer = AddSkinned(mouth, _Parts.mouth, _Parts.mouthMaterial);
    GameObject& teeth = Piece(_World, "Teeth", mouth.transform(), Vector3{0.0f, 0.0f, 0.2f} * s);
    SkinnedMeshRenderer& teethRenderer = AddSkinned(teeth, _Parts.teeth, _Parts.teethMaterial);

    const ArmObjects right = BuildArm(_World, _Parts, torso.transform(), body.transform(), 0);
    const ArmObjects left = BuildArm(_World, _Parts, torso.transform(), body.transform(), 1);
    BlendShapeFollower& follower = left.hand->gameObject().AddComponent<BlendShapeFollower>();
    follower.m_Source = right.hand;
    follower.m_Target = left.hand;
    follower.m_ShapeCount = _Parts.hands[0]->blendShapeCount();

    GameObject& look = Piece(_World, "LookTarget", root.transform(), {0.0f, 0.0f, t.m_Distance});
    BuildCloseUp(_World, root, torso.transform(), r);

    Animator& animator = body.AddComponent<Animator>();
    animator.SetController(_Parts.controller);

    titan.m_TitanType = _Parts.type;
    titan.m_Animator = &animator;
    titan.m_SmashPrefab = _Parts.smash;
    titan.m_SwipePrefab = _Parts.swipe;
    titan.m_HandsBlendShape = right.hand;
    titan.m_ExpressionCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    titan.m_Teeth = &teethRenderer;
    titan.m_Mouth = &mouthRenderer;
    titan.m_UpTeethAngyValue = t.m_UpTeethAngryValue;
    titan.m_DownTeethAngryValue = t.m_DownTeethAngryValue;
    titan.m_MouthAngryValue = t.m_MouthAngryValue;
    titan.m_RightEye = eyes[0];
    titan.m_LeftEye = eyes[1];
    titan.m_RightArm = right.fore;
    titan.m_RightBiceps = right.biceps;
    titan.m_LeftArm = left.fore;
    titan.m_LeftBiceps = left.biceps;
    titan.m_RightHand = right.solver;
    titan.m_LeftHand = left.solver;
    titan.m_CrashPointYOffset = t.m_CrashPointYOffset;
    titan.m_RiseTime = t.m_RiseTime;
    titan.m_SitTime = t.m_SitTime;
    titan.m_BaseRightArmAttraction = right.base;
    titan.m_BaseLeftArmAttraction = left.base;
    titan.m_RightHandTarget = right.target;
    titan.m_LeftHandTarget = left.target;
    titan.m_RightArmAttractionUp = right.up;
    titan.m_LeftArmAttractionUp = left.up;
    titan.LookTarget = &look.transform();
    titan.m_PoleXOffsets = t.m_PoleXOffsets;
    return root;
}
} // namespace

AnimatorControllerPtr BuildTitanAnimatorController(TitanType _Type, const TitanTuning& _Tuning)
{
    const TitanBodyTuning& body = _Type == TitanType::COLOSSAL ? _Tuning.m_Colossal : _Tuning.m_Normal;
    return BuildController(_Type, MakeRig(body, _Tuning.m_Proportions), body);
}

TitanPlacement TitanPlacementFor(TitanType _Type, const TitanTuning& _Tuning)
{
    const TitanBodyTuning& body = _Type == TitanType::COLOSSAL ? _Tuning.m_Colossal : _Tuning.m_Normal;
    return {{0.0f, 0.0f, body.m_Distance}, Quaternion::AngleAxis(180.0f, Vector3::up())};
}

TitanPlacement TitanPlacementFor(TitanType _Type)
{
    return TitanPlacementFor(_Type, LoadedTitanTuning());
}

namespace
{
Template MakeTitanTemplate(TitanType _Type, const TitanTuning& _Tuning, const Template& _Smash, const Template& _Swipe)
{
    const std::shared_ptr<const Parts> parts = MakeParts(_Type, _Tuning, _Smash, _Swipe);
    return Template(_Type == TitanType::COLOSSAL ? "ColossalTitan" : "Titan",
                    [parts](World& _World) -> GameObject& { return BuildTitan(_World, *parts); });
}
} // namespace

Template TitanTemplate(TitanType _Type, const TitanTuning& _Tuning)
{
    return MakeTitanTemplate(_Type, _Tuning, SmashTemplate(_Tuning), SwipeTemplate(_Tuning));
}

Template TitanTemplate(TitanType _Type)
{
    // The blows the game scene keeps copies of, so that the titan's first smash and sweep build nothing.
    const TitanTuning& tuning = LoadedTitanTuning();
    static const Template normal = MakeTitanTemplate(TitanType::NORMAL, tuning, SmashTemplate(), SwipeTemplate());
    static const Template colossal = MakeTitanTemplate(TitanType::COLOSSAL, tuning, SmashTemplate(), SwipeTemplate());
    return _Type == TitanType::COLOSSAL ? colossal : normal;
}
