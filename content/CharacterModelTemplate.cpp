/*
 * Turns a tuning record into a character template whose copies share meshes, materials and one
 * animator controller. The tuning is loaded and range-checked first; MakeParts then builds the
 * shared parts once, and the template's builder calls BuildModel for each copy. BuildModel makes
 * two bodies through BuildBody: an animated one whose pieces bear the names of the bones that the
 * clips pose, and a ragdoll twin with colliders and joints, inactive at first. Small helpers
 * derive positions from the tuning for meshes, pivots and colliders alike, which keeps the three
 * in agreement. Haircuts are modelled on a head of radius 1 and scaled when attached.
 */
#include "content/CharacterModelTemplate.h"

#include "characters/CharacterModel.h"
#include "content/EmblemArt.h"
#include "content/ModelParts.h"
#include "content/TuningCheck.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Tuning.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr const char* c_TuningFile = "character_model.json";
constexpr float c_TwoPi = 2.0f * Mathf::PI;

// ---- tuning ----

void CheckSize(const TuningCheck& _Check, const char* _Field, Vector3& _Value, Vector3 _BuiltIn)
{
    // One bad axis rejects the whole vector: {0.5, 0, 0.3} goes back to the built-in size on all
    // three axes, so a torso never mixes file and built-in sizes. NaN fails the comparisons too
    // and is replaced likewise.
    bool ok = true;
    for (int axis = 0; axis < 3; ++axis)
        ok = ok && _Value[axis] > 0.0f && _Value[axis] <= 10.0f;
    if (ok)
        return;
    std::string found = "[";
    found.append(TuningCheck::Describe(_Value.x)).append(", ").append(TuningCheck::Describe(_Value.y));
    found.append(", ").append(TuningCheck::Describe(_Value.z)).append("]");
    _Check.Fail(_Field, "sizes above 0 to 10", found, "the built-in value");
    _Value = _BuiltIn;
}
} // namespace

void CharacterModelTuning::Validate(const std::string& _File)
{
    // A default-constructed tuning supplies the fallback for each field, so the built-in numbers
    // are not repeated here. Field names are passed as strings beside the members; renaming a
    // member means changing both.
    const CharacterModelTuning d;
    const TuningCheck check(_File);
    // Lengths, masses and durations must be above 0; drags and angles may be 0.
    const auto length = [&](const char* _F, float& _V, float _D) { check.Range(_F, _V, _D, 0.0f, 5.0f, false); };
    const auto mass = [&](const char* _F, float& _V, float _D) { check.Range(_F, _V, _D, 0.0f, 1000.0f, false); };
    const auto drag = [&](const char* _F, float& _V, float _D) { check.Range(_F, _V, _D, 0.0f, 100.0f); };
    const auto angle = [&](const char* _F, float& _V, float _D) { check.Range(_F, _V, _D, 0.0f, 180.0f); };
    const auto duration = [&](const char* _F, float& _V, float _D) { check.Range(_F, _V, _D, 0.0f, 60.0f, false); };
    length("m_HeadRadius", m_HeadRadius, d.m_HeadRadius);
    CheckSize(check, "m_TorsoSize", m_TorsoSize, d.m_TorsoSize);
    length("m_LegLength", m_LegLength, d.m_LegLength);
    length("m_LegRadius", m_LegRadius, d.m_LegRadius);
    check.Range("m_HipSpacing", m_HipSpacing, d.m_HipSpacing, 0.0f, 5.0f);
    length("m_ArmLength", m_ArmLength, d.m_ArmLength);
    length("m_ArmRadius", m_ArmRadius, d.m_ArmRadius);
    length("m_EmblemSize", m_EmblemSize, d.m_EmblemSize);
    const auto share = [&](const char* _F, float& _V, float _D) { check.Range(_F, _V, _D, 0.0f, 1.0f); };
    // The trailing false shuts out the lower bound itself, as in the length and mass helpers
    // above: a head rise of exactly 0 is refused, while a shoulder height of 0 passes.
    check.Range("m_HeadRise", m_HeadRise, d.m_HeadRise, 0.0f, 2.0f, false);
    share("m_ShoulderHeight", m_ShoulderHeight, d.m_ShoulderHeight);
    check.Range("m_ShoulderOut", m_ShoulderOut, d.m_ShoulderOut, -1.0f, 2.0f);
    check.Range("m_ArmRestAngle", m_ArmRestAngle, d.m_ArmRestAngle, 0.0f, 90.0f);
    check.Range("m_HandSize", m_HandSize, d.m_HandSize, 0.0f, 3.0f, false);
    check.Range("m_ShoeWidth", m_ShoeWidth, d.m_ShoeWidth, 0.0f, 5.0f, false);
    check.Range("m_ShoeLength", m_ShoeLength, d.m_ShoeLength, 0.0f, 5.0f, false);
    length("m_ShoeHeight", m_ShoeHeight, d.m_ShoeHeight);
    share("m_ShoeShade", m_ShoeShade, d.m_ShoeShade);
    // Out through the front of the head: forwards, and no further to a side or up than that.
    check.Range("m_EyeDirection.x", m_EyeDirection.x, d.m_EyeDirection.x, -1.0f, 1.0f);
    check.Range("m_EyeDirection.y", m_EyeDirection.y, d.m_EyeDirection.y, -1.0f, 1.0f);
    // With z above 0 the vector cannot be zero, so EyeDirection can normalise it whatever x and y
    // hold.
    check.Range("m_EyeDirection.z", m_EyeDirection.z, d.m_EyeDirection.z, 0.0f, 1.0f, false);
    check.Range("m_EyeSize", m_EyeSize, d.m_EyeSize, 0.0f, 1.0f, false);
    check.Range("m_VestMargin", m_VestMargin, d.m_VestMargin, 0.0f, 0.5f);
    check.Range("m_VestHeight", m_VestHeight, d.m_VestHeight, 0.0f, 1.5f, false);
    share("m_VestCentre", m_VestCentre, d.m_VestCentre);
    check.Range("m_EmblemRise", m_EmblemRise, d.m_EmblemRise, -0.5f, 0.5f);
    mass("m_TorsoMass", m_TorsoMass, d.m_TorsoMass);
    mass("m_HeadMass", m_HeadMass, d.m_HeadMass);
    mass("m_ArmMass", m_ArmMass, d.m_ArmMass);
    mass("m_LegMass", m_LegMass, d.m_LegMass);
    drag("m_RagdollDrag", m_RagdollDrag, d.m_RagdollDrag);
    drag("m_RagdollAngularDrag", m_RagdollAngularDrag, d.m_RagdollAngularDrag);
    check.Range("m_RagdollMaxAngularVelocity", m_RagdollMaxAngularVelocity, d.m_RagdollMaxAngularVelocity, 0.0f,
                1000.0f, false);
    angle("m_NeckSwing", m_NeckSwing, d.m_NeckSwing);
    angle("m_NeckTwist", m_NeckTwist, d.m_NeckTwist);
    angle("m_ShoulderSwing", m_ShoulderSwing, d.m_ShoulderSwing);
    angle("m_ShoulderTwist", m_ShoulderTwist, d.m_ShoulderTwist);
    angle("m_HipSwing", m_HipSwing, d.m_HipSwing);
    angle("m_HipTwist", m_HipTwist, d.m_HipTwist);
    check.Range("m_CrossFade", m_CrossFade, d.m_CrossFade, 0.0f, 5.0f);
    duration("m_IdleDuration", m_IdleDuration, d.m_IdleDuration);
    duration("m_RunDuration", m_RunDuration, d.m_RunDuration);
    angle("m_RunLegSwing", m_RunLegSwing, d.m_RunLegSwing);
    angle("m_RunArmSwing", m_RunArmSwing, d.m_RunArmSwing);
    check.Range("m_RunBob", m_RunBob, d.m_RunBob, 0.0f, 1.0f);
    check.Range("m_RunLean", m_RunLean, d.m_RunLean, 0.0f, 90.0f);
    duration("m_JumpDuration", m_JumpDuration, d.m_JumpDuration);
    duration("m_CelebrationDuration", m_CelebrationDuration, d.m_CelebrationDuration);
}

CharacterModelTuning LoadCharacterModelTuning()
{
    CharacterModelTuning tuning;
    Tuning::Load(c_TuningFile, tuning);
    // Checked before it is returned, so that the meshes, masses and joint limits made from a
    // loaded tuning start from values that went through the ranges.
    tuning.Validate(Tuning::Path(c_TuningFile).string());
    return tuning;
}

// ---- haircuts ----

namespace
{
// A name's position here is the integer value of its Haircut, and HaircutMesh lists its meshes in
// the same order. A new cut needs an entry at the same place in both lists. A name too few would
// leave a null pointer at the end of the array, which TryParseHaircut would then compare with a
// string.
constexpr std::array<const char*, c_HaircutCount> c_HaircutNames = {"Spikes", "Bowl",     "Mohawk", "Bun",     "Bald",
                                                                   "Puff",   "Ponytail", "Quiff",  "Pigtails"};

// The part of a sphere above a cut that runs from _BackCut at the back of the head (z = -r) up to
// _FrontCut at the front (z = +r): a cap of hair that leaves the face free.
void AppendCap(MeshBuilder& _Builder, float _Radius, float _FrontCut, float _BackCut)
{
    // Works on the finished sphere, one triangle at a time: each is kept or dropped whole by the
    // height of its centre, so the hairline follows the sphere's facets instead of slicing through
    // them.
    const MeshPtr sphere = Primitives::Icosphere(_Radius, 2);
    const std::vector<Vector3>& v = sphere->vertices();
    const std::vector<int>& t = sphere->triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        const Vector3 a = v[static_cast<size_t>(t[i])];
        const Vector3 b = v[static_cast<size_t>(t[i + 1])];
        const Vector3 c = v[static_cast<size_t>(t[i + 2])];
        const Vector3 centre = (a + b + c) / 3.0f;
        // Turns z from [-r, r] into [0, 1] and slides the cut along it. With a front cut of 0.42
        // and a back cut of -0.15, a triangle at the side (z = 0) gets 0.135; at radius 1.06 it
        // stays if its centre is no lower than 0.143.
        const float cut = Mathf::Lerp(_BackCut, _FrontCut, (centre.z / _Radius + 1.0f) * 0.5f);
        if (centre.y < cut * _Radius)
            continue;
        // The compiler may run the three AddVertex calls in any order, but each index still lands
        // in its own argument, so the triangle keeps its winding. Neighbouring triangles share no
        // vertices.
        _Builder.AddTriangle(_Builder.AddVertex(a), _Builder.AddVertex(b), _Builder.AddVertex(c));
    }
}

// A shape stood on the head's surface along _Direction, sunk in by _Sink.
void AppendOnHead(MeshBuilder& _Builder, const Mesh& _Shape, Vector3 _Direction, float _Sink, Vector3 _Scale = Vector3::one())
{
    // The head is the unit sphere here, so the shape's origin lands at 1 - _Sink from its centre:
    // 0.12 gives 0.88, inside the head, while a negative sink lifts it clear, as the bun's -0.22
    // gives 1.22. The direction need not be normalised by the caller, but it must not be zero.
    const Vector3 d = _Direction.normalized();
    _Builder.Append(_Shape, d * (1.0f - _Sink), Quaternion::FromToRotation(Vector3::up(), d), _Scale);
}

// Elevation above the horizon and turn from the front (+z) towards +x, in degrees.
Vector3 HeadDirection(float _Elevation, float _Azimuth)
{
    const float e = _Elevation * Mathf::Deg2Rad;
    const float a = _Azimuth * Mathf::Deg2Rad;
    // (0, 0) gives the front, +z; (0, 90) gives +x; (45, 180) gives about (0, 0.71, -0.71), high
    // at the back, where the ponytail is tied.
    return {std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a)};
}

MeshPtr BuildSpikes()
{
    MeshBuilder b;
    AppendCap(b, 1.06f, 0.42f, -0.15f);
    const MeshPtr spike = Primitives::Cone(0.3f, 0.62f, 6);
    AppendOnHead(b, *spike, Vector3::up(), 0.12f);
    for (int i = 0; i < 4; ++i)
        AppendOnHead(b, *spike, HeadDirection(62.0f, 45.0f + 90.0f * static_cast<float>(i)), 0.12f);
    // The ring starts half a step off the front, so its spikes stand at about 26, 77, 129, 180,
    // 231, 283 and 334 degrees: symmetric about the face, none straight ahead, one exactly at the
    // back.
    for (int i = 0; i < 7; ++i)
        AppendOnHead(b, *spike, HeadDirection(30.0f, 180.0f / 7.0f + 360.0f / 7.0f * static_cast<float>(i)), 0.14f,
                     {1.0f, 0.85f, 1.0f});
    return b.Build("Hair_Spikes");
}

MeshPtr BuildBowl()
{
    MeshBuilder b;
    // Round and full, down to the ears at the sides and the neck at the back, a straight fringe in front.
    AppendCap(b, 1.1f, 0.3f, -0.5f);
    return b.Build("Hair_Bowl");
}

MeshPtr BuildMohawk()
{
    MeshBuilder b;
    const MeshPtr fin = Primitives::Box({0.22f, 1.0f, 0.34f}, 0.06f);
    // A crest over the middle of the head from the forehead to the nape, tallest on top.
    for (int i = 0; i < 7; ++i)
    {
        const float phi = -55.0f + 22.0f * static_cast<float>(i); // from the front, over the top, to the back
        // phi runs from -55 to 77 in steps of 22. The fins are about 0.30 tall at the forehead,
        // 0.50 at the two nearest the top (phi -11 and 11) and 0.20 at the nape.
        const float height = 0.55f - 0.0045f * std::fabs(phi);
        const Vector3 d{0.0f, std::cos(phi * Mathf::Deg2Rad), std::sin(-phi * Mathf::Deg2Rad)};
        // The fin is a box one unit tall, centred on its origin and scaled to height. Placing its
        // middle at 0.9 + height / 2 keeps its foot at 0.9 from the head's centre, just under the
        // surface, however tall it is.
        b.Append(*fin, d * (0.9f + height * 0.5f), Quaternion::FromToRotation(Vector3::up(), d),
                 {1.0f, height, 1.0f});
    }
    return b.Build("Hair_Mohawk");
}

MeshPtr BuildBun()
{
    MeshBuilder b;
    // This cap is the smooth hair under the knot. Its front cut of 0.45 keeps the forehead free,
    // and the back cut of -0.1 takes the hair slightly below the middle of the head.
    AppendCap(b, 1.05f, 0.45f, -0.1f);
    const MeshPtr bun = Primitives::Icosphere(0.42f, 1);
    AppendOnHead(b, *bun, {0.0f, 0.8f, -0.6f}, -0.22f);
    return b.Build("Hair_Bun");
}

// A lock of hair through _Points, _Radii thick at each: tapered prisms, a ball at each bend.
void AppendTail(MeshBuilder& _Builder, const std::vector<Vector3>& _Points, const std::vector<float>& _Radii)
{
    // Segment i reads points and radii i and i + 1, so _Radii needs at least as many entries as
    // _Points. Writing the bound as i + 1 < size() makes an empty or one-point list add nothing;
    // size() - 1 would wrap round on an empty one.
    for (size_t i = 0; i + 1 < _Points.size(); ++i)
    {
        const Vector3 along = _Points[i + 1] - _Points[i];
        _Builder.Append(*Primitives::Cylinder(_Radii[i], along.magnitude(), 7, true, _Radii[i + 1]), _Points[i],
                        Quaternion::FromToRotation(Vector3::up(), along));
        // Balls fill the wedge that opens where two prisms meet at an angle, so only inner points
        // get one: a four-point tail has three prisms and two balls. Each ball takes the radius
        // that both prisms have at that point.
        if (i > 0)
            _Builder.Append(*Primitives::Icosphere(_Radii[i], 1), _Points[i]);
    }
}

MeshPtr BuildPuff()
{
    MeshBuilder b;
    // A big round cloud of curls standing well off the head, lumpy all over but for the face.
    AppendCap(b, 1.22f, 0.4f, -0.45f);
    const MeshPtr curl = Primitives::Icosphere(0.36f, 1);
    AppendOnHead(b, *curl, Vector3::up(), -0.18f);
    // This ring goes right round, at 36, 108, 180, 252 and 324 degrees. The lower ring runs only
    // from 75 to 285 degrees in steps of 52.5, which leaves 150 degrees open in front.
    for (int i = 0; i < 5; ++i)
        AppendOnHead(b, *curl, HeadDirection(52.0f, 36.0f + 72.0f * static_cast<float>(i)), -0.14f);
    // Round the sides and the back, clear of the face.
    for (int i = 0; i < 5; ++i)
        AppendOnHead(b, *curl, HeadDirection(12.0f, 75.0f + 52.5f * static_cast<float>(i)), -0.1f);
    return b.Build("Hair_Puff");
}

MeshPtr BuildPonytail()
{
    MeshBuilder b;
    // Pulled back smooth and tied high at the back, the tail jutting out behind before it falls.
    AppendCap(b, 1.05f, 0.45f, -0.2f);
    const Vector3 knot = HeadDirection(45.0f, 180.0f);
    AppendOnHead(b, *Primitives::Cylinder(0.22f, 0.18f, 8), knot, 0.02f);
    // The four radii pair with the four points: the tail leaves the knot narrow, swells to 0.27
    // and ends in a thin tip of 0.05. Adding or removing a point means doing the same with its
    // radius.
    AppendTail(b, {knot * 1.12f, {0.0f, 0.98f, -1.22f}, {0.0f, 0.5f, -1.6f}, {0.0f, -0.3f, -1.5f}},
               {0.18f, 0.27f, 0.24f, 0.05f});
    return b.Build("Hair_Ponytail");
}

MeshPtr BuildQuiff()
{
    MeshBuilder b;
    // Short at the back and sides, a tall wave rising to its peak over the forehead and curling forward.
    AppendCap(b, 1.04f, 0.5f, -0.2f);
    const MeshPtr wave = Primitives::Icosphere(0.5f, 1);
    // The ball is stretched along z and then turned by a negative angle about x, which raises its
    // front end. The second, smaller one sits higher and further forward and is turned more
    // steeply, which carries the wave on.
    b.Append(*wave, {0.0f, 0.86f, 0.3f}, Quaternion::AngleAxis(-24.0f, Vector3::right()), {1.3f, 1.0f, 1.6f});
    b.Append(*wave, {0.0f, 1.22f, 0.8f}, Quaternion::AngleAxis(-35.0f, Vector3::right()), {1.0f, 0.7f, 0.8f});
    return b.Build("Hair_Quiff");
}

MeshPtr BuildPigtails()
{
    MeshBuilder b;
    // A tail tied above each ear, hanging down and out.
    AppendCap(b, 1.05f, 0.42f, -0.3f);
    const MeshPtr tie = Primitives::Icosphere(0.19f, 1);
    // Only x takes the sign, so the two tails are exact mirror images and a change to the shape is
    // made once.
    for (float side : {-1.0f, 1.0f})
    {
        // This point lies about on the unit head's surface, at 1.01 from its centre. The tie goes
        // to 1.11 and the tail starts at 1.17, inside the tie's radius of 0.19, so the joint
        // between them is hidden.
        const Vector3 root{side * 0.92f, 0.4f, -0.12f};
        b.Append(*tie, root * 1.1f);
        AppendTail(b, {root * 1.16f, {side * 1.17f, -0.02f, -0.12f}, {side * 1.24f, -0.56f, -0.06f}},
                   {0.17f, 0.25f, 0.05f});
    }
    return b.Build("Hair_Pigtails");
}
} // namespace

// An out-of-range value gives "Unknown", which TryParseHaircut does not accept, so only listed
// cuts survive a trip through their name and back.
const char* HaircutName(Haircut _Cut)
{
    const int index = static_cast<int>(_Cut);
    return index >= 0 && index < c_HaircutCount ? c_HaircutNames[static_cast<size_t>(index)] : "Unknown";
}

// The match is exact, capitals included. When no name matches, _Out keeps the value it had, so a
// caller may fill it with a default beforehand.
bool TryParseHaircut(const std::string& _Name, Haircut& _Out)
{
    for (int i = 0; i < c_HaircutCount; ++i)
        if (_Name == c_HaircutNames[static_cast<size_t>(i)])
        {
            _Out = static_cast<Haircut>(i);
            return true;
        }
    return false;
}

// The first call builds the whole set and later calls only look it up, so characters with the same
// cut share one mesh. Null is a normal answer: it stands for the bald cut as well as for a value
// out of range, and callers have to cope with it.
MeshPtr HaircutMesh(Haircut _Cut)
{
    static const std::array<MeshPtr, c_HaircutCount> meshes = {
        BuildSpikes(), BuildBowl(),     BuildMohawk(), BuildBun(),      nullptr,
        BuildPuff(),   BuildPonytail(), BuildQuiff(),  BuildPigtails()};
    const int index = static_cast<int>(_Cut);
    return index >= 0 && index < c_HaircutCount ? meshes[static_cast<size_t>(index)] : nullptr;
}

// ---- emblem ----

TexturePtr DefaultEmblemTexture() { return EmblemTexture(Emblem::STAR); }

MaterialPtr MakeHairMaterial(Color _Color)
{
    MaterialPtr hair = Material::Create("Toon", _Color);
    hair->SetName("Hair");
    return hair;
}

// ---- animation ----

namespace
{
// Numbers handed out by the controller's AddBone. The clips capture this struct by value, because
// their functions are still called long after BuildCharacterAnimatorController has returned.
struct BoneIndices
{
    int hips;
    int torso;
    int head;
    int armL;
    int armR;
    int legL;
    int legR;
};

// 0 at the ends, 1 in the middle, with a smooth rise over _In and fall over _Out (fractions of [0, 1]).
float Envelope(float _T, float _In, float _Out)
{
    // The product of a rising and a falling slope, each clamped outside its own stretch. With _In
    // 0.25 and _Out 0.4 it is 0.5 at 0.125, 1 from 0.25 to 0.6, and 0.5 again at 0.8. Both
    // fractions are divisors, so they must be above 0.
    return Mathf::SmoothStep(0.0f, 1.0f, _T / _In) * (1.0f - Mathf::SmoothStep(0.0f, 1.0f, (_T - (1.0f - _Out)) / _Out));
}

// Arms hang down from the shoulders: a positive z turn swings a limb towards +x, a positive x turn swings
// it backwards. So the left arm (on -x) lifts sideways with negative z, the right one with positive z.
void ArmsOut(AnimationPose& _Pose, const BoneIndices& _B, float _Lift, float _Forward = 0.0f)
{
    // _Forward is negated because a positive x turn would swing the arms backwards. A _Lift of 0
    // leaves them hanging, 90 holds them level and 150 makes a V overhead.
    _Pose.SetEuler(_B.armL, {-_Forward, 0.0f, -_Lift});
    _Pose.SetEuler(_B.armR, {-_Forward, 0.0f, _Lift});
}

// _T is the phase from 0 to 1, whatever the duration. A looping clip has to give the same pose at
// both ends or it jumps when it wraps, so the looping clips here use sines that return to their
// starting value at 1, or a full turn.
AnimationClip IdleClip(const BoneIndices& _B, float _Duration)
{
    return {_Duration, true, [_B](float _T, AnimationPose& _Pose)
            {
                const float s = std::sin(_T * c_TwoPi);
                // Breathing: the chest swells a little and the arms float out with it.
                _Pose.SetScale(_B.torso, {1.0f + 0.02f * s, 1.0f + 0.03f * s, 1.0f + 0.02f * s});
                // 1 - s lies between 0 and 2, so breathing only lowers the hips, by at most 0.016.
                // The arms' lift stays between 1 and 7 degrees, never pressing into the body.
                _Pose.SetPosition(_B.hips, {0.0f, -0.008f * (1.0f - s), 0.0f});
                ArmsOut(_Pose, _B, 4.0f + 3.0f * s);
                // The 1.2 radian shift keeps the sideways tilt out of step with the nod, so the
                // head does not rock back and forth along a single line.
                _Pose.SetEuler(_B.head, {-2.0f * s, 0.0f, 3.0f * std::sin(_T * c_TwoPi + 1.2f)});
            }};
}

AnimationClip RunClip(const BoneIndices& _B, const CharacterModelTuning& _Tuning)
{
    // Copied into plain floats so that the clip captures four numbers by value. It then holds no
    // copy of the whole tuning and does not depend on the caller's tuning staying alive.
    const float legs = _Tuning.m_RunLegSwing;
    const float arms = _Tuning.m_RunArmSwing;
    const float bob = _Tuning.m_RunBob;
    const float lean = _Tuning.m_RunLean;
    return {_Tuning.m_RunDuration, true, [=](float _T, AnimationPose& _Pose)
            {
                const float s = std::sin(_T * c_TwoPi);
                // Up at every stride, when the legs are furthest apart.
                _Pose.SetPosition(_B.hips, {0.0f, bob * std::fabs(s), 0.0f});
                _Pose.SetEuler(_B.hips, {0.0f, 8.0f * s, 0.0f});
                _Pose.SetEuler(_B.torso, {lean, -14.0f * s, 0.0f});
                // The head rides on the torso and the torso on the hips, so their turns add up.
                // The yaws 8 - 14 + 6 cancel, which keeps the face pointing along the run while
                // the body twists; the pitch leaves 0.4 of the lean.
                _Pose.SetEuler(_B.head, {-lean * 0.6f, 6.0f * s, 0.0f});
                // At a quarter of the loop s is 1: the left leg is forward (negative x) and the
                // right one back, while the arms below take the opposite signs, so each arm swings
                // against the leg on its side.
                _Pose.SetEuler(_B.legL, {-legs * s, 0.0f, 0.0f});
                _Pose.SetEuler(_B.legR, {legs * s, 0.0f, 0.0f});
                _Pose.SetEuler(_B.armL, {arms * s, 0.0f, -12.0f});
                _Pose.SetEuler(_B.armR, {-arms * s, 0.0f, 12.0f});
            }};
}

AnimationClip JumpClip(const BoneIndices& _B, float _Duration)
{
    return {_Duration, false, [_B](float _T, AnimationPose& _Pose)
            {
                // A squash at take-off, then knees up and arms thrown up, then limbs back down to land.
                const float tuck = Envelope(_T, 0.25f, 0.4f);
                // Here 1 means no squash and 0.5 is the strongest possible. It starts at 1, falls
                // to about 0.53 at _T = 0.04, returns to 1 during the full tuck, because 1 - tuck
                // is then 0, and dips again shortly before the end for the landing.
                const float squash = 1.0f - Envelope(_T, 0.04f, 0.12f) * (1.0f - tuck) * 0.5f;
                // Standing still, the height is 0.9 + 0.1 = 1; in full tuck it is 1.05, a slight
                // stretch; at the take-off squash it is about 0.96, with the width growing to
                // about 1.03.
                _Pose.SetScale(_B.torso, {1.0f + 0.06f * (1.0f - squash), 0.9f + 0.1f * squash + 0.05f * tuck, 1.0f});
                _Pose.SetEuler(_B.torso, {-6.0f * tuck, 0.0f, 0.0f});
                _Pose.SetEuler(_B.head, {-10.0f * tuck, 0.0f, 0.0f});
                _Pose.SetEuler(_B.legL, {-65.0f * tuck, 0.0f, -10.0f * tuck});
                _Pose.SetEuler(_B.legR, {-65.0f * tuck, 0.0f, 10.0f * tuck});
                ArmsOut(_Pose, _B, 20.0f + 130.0f * tuck, 10.0f * tuck);
            }};
}

// Both arms up in a V, hopping on the spot.
AnimationClip CheerClip(const BoneIndices& _B, float _Duration)
{
    return {_Duration, true, [_B](float _T, AnimationPose& _Pose)
            {
                const float hop = std::fabs(std::sin(_T * c_TwoPi)); // two hops a loop
                // The sixth power keeps the squash close to the moment of touching the floor: it
                // is 1 at hop 0, but already only 1/64 at half height.
                const float landing = std::pow(1.0f - hop, 6.0f);
                _Pose.SetPosition(_B.hips, {0.0f, 0.28f * hop, 0.0f});
                _Pose.SetScale(_B.torso, {1.0f + 0.08f * landing, 1.0f - 0.12f * landing, 1.0f + 0.08f * landing});
                _Pose.SetEuler(_B.head, {-14.0f, 0.0f, 0.0f});
                // Two swings a loop, matching the two hops; the arms move between 136 and 164
                // degrees.
                const float wave = 14.0f * std::sin(_T * 2.0f * c_TwoPi);
                ArmsOut(_Pose, _B, 150.0f + wave, 8.0f);
                _Pose.SetEuler(_B.legL, {-30.0f * hop, 0.0f, -8.0f * hop});
                _Pose.SetEuler(_B.legR, {-30.0f * hop, 0.0f, 8.0f * hop});
            }};
}

// A full turn on the spot with the arms flung out.
AnimationClip SpinClip(const BoneIndices& _B, float _Duration)
{
    return {_Duration, true, [_B](float _T, AnimationPose& _Pose)
            {
                // Half a sine wave, so there is one hop a loop and the feet are down at both ends,
                // where the clip wraps.
                const float hop = std::sin(_T * Mathf::PI);
                _Pose.SetPosition(_B.hips, {0.0f, 0.12f * hop, 0.0f});
                // Grows evenly to 360, the same heading as 0, so the turn continues across the
                // loop without a visible step.
                _Pose.SetEuler(_B.hips, {0.0f, 360.0f * _T, 0.0f});
                _Pose.SetEuler(_B.torso, {-6.0f, 0.0f, 0.0f});
                _Pose.SetEuler(_B.head, {-16.0f, 0.0f, 8.0f * std::sin(_T * c_TwoPi)});
                ArmsOut(_Pose, _B, 88.0f + 10.0f * std::sin(_T * 2.0f * c_TwoPi));
                _Pose.SetEuler(_B.legL, {0.0f, 0.0f, -14.0f * hop});
                _Pose.SetEuler(_B.legR, {0.0f, 0.0f, 14.0f * hop});
            }};
}

// One hand on the hip, the other waving overhead, hips swaying from foot to foot.
AnimationClip WaveDanceClip(const BoneIndices& _B, float _Duration)
{
    return {_Duration, true, [_B](float _T, AnimationPose& _Pose)
            {
                const float sway = std::sin(_T * c_TwoPi);
                _Pose.SetPosition(_B.hips, {0.07f * sway, 0.03f * std::fabs(sway), 0.0f});
                _Pose.SetEuler(_B.hips, {0.0f, 0.0f, -7.0f * sway});
                _Pose.SetEuler(_B.torso, {0.0f, 0.0f, 10.0f * sway});
                _Pose.SetEuler(_B.head, {-6.0f, 10.0f * sway, -8.0f * sway});
                _Pose.SetEuler(_B.armR, {-10.0f, 0.0f, 155.0f + 25.0f * std::sin(_T * 3.0f * c_TwoPi)});
                _Pose.SetEuler(_B.armL, {25.0f, 0.0f, -42.0f});
                // While the hips are over +x the left leg swings forward, its weight taken off it,
                // and the other way round for the right. max() holds the standing leg straight for
                // its half of the loop.
                _Pose.SetEuler(_B.legL, {-25.0f * std::max(sway, 0.0f), 0.0f, 0.0f});
                _Pose.SetEuler(_B.legR, {-25.0f * std::max(-sway, 0.0f), 0.0f, 0.0f});
            }};
}

// Fists pumped in turn, bouncing on the knees.
AnimationClip FistPumpClip(const BoneIndices& _B, float _Duration)
{
    return {_Duration, true, [_B](float _T, AnimationPose& _Pose)
            {
                const float s = std::sin(_T * c_TwoPi);
                const float bounce = std::fabs(std::sin(_T * 2.0f * c_TwoPi));
                _Pose.SetPosition(_B.hips, {0.0f, 0.09f * bounce, 0.0f});
                _Pose.SetScale(_B.torso, {1.0f, 0.94f + 0.08f * bounce, 1.0f});
                _Pose.SetEuler(_B.torso, {-4.0f, 12.0f * s, 0.0f});
                _Pose.SetEuler(_B.head, {-10.0f, 0.0f, 0.0f});
                // The sign of s chooses the fist: the left one rises from 60 to 170 degrees in the
                // first half of the loop while the right waits at 60, then they swap. The body
                // bounces four times a loop, so twice for each pump.
                _Pose.SetEuler(_B.armL, {-20.0f, 0.0f, -(60.0f + 110.0f * std::max(s, 0.0f))});
                _Pose.SetEuler(_B.armR, {-20.0f, 0.0f, 60.0f + 110.0f * std::max(-s, 0.0f)});
            }};
}

// Sizes the clip array, drives the loop that names the states and reaches the model through
// CharacterCelebrationCount. Raise it together with adding a clip: std::array would fill a missing
// entry with an empty AnimationClip without any compile error.
constexpr int c_CelebrationCount = 4;
} // namespace

int CharacterCelebrationCount() { return c_CelebrationCount; }

AnimatorControllerPtr BuildCharacterAnimatorController(const CharacterModelTuning& _Tuning)
{
    auto controller = std::make_shared<AnimatorController>("Character");
    BoneIndices b{};
    // Bones come before states because the clips below capture these indices. The same
    // CharacterBones names are given to the pieces in BuildModel and BuildBody, which ties a pose
    // to its object.
    b.hips = controller->AddBone(CharacterBones::Hips);
    b.torso = controller->AddBone(CharacterBones::Torso);
    b.head = controller->AddBone(CharacterBones::Head);
    b.armL = controller->AddBone(CharacterBones::ArmL);
    b.armR = controller->AddBone(CharacterBones::ArmR);
    b.legL = controller->AddBone(CharacterBones::LegL);
    b.legR = controller->AddBone(CharacterBones::LegR);
    controller->SetCrossFade(_Tuning.m_CrossFade);

    controller->AddState("Idle", IdleClip(b, _Tuning.m_IdleDuration));
    controller->AddState("Run", RunClip(b, _Tuning));
    controller->AddState("Jump", JumpClip(b, _Tuning.m_JumpDuration));
    // Landing fires Run or Idle; a jump that ends first, or that nobody lands, settles into Idle.
    controller->SetExit("Jump", "Idle");
    const float celebration = _Tuning.m_CelebrationDuration;
    // The factors give the longer moves more time: with a tuned duration of 2 s, the four last 2,
    // 2.2, 2.8 and 2 s.
    const std::array<AnimationClip, c_CelebrationCount> celebrations = {
        CheerClip(b, celebration), SpinClip(b, celebration * 1.1f), WaveDanceClip(b, celebration * 1.4f),
        FistPumpClip(b, celebration)};
    for (int i = 0; i < c_CelebrationCount; ++i)
        controller->AddState("Celebration_" + std::to_string(i), celebrations[static_cast<size_t>(i)]);
    // Runs after the last AddState, so each state gets a trigger of its own name; a state added
    // below this loop would have none.
    for (int i = 0; i < controller->stateCount(); ++i)
        controller->AddTrigger(controller->state(i).name, controller->state(i).name);
    return controller;
}

// ---- template ----

namespace
{
// Everything the copies share: meshes sized from the tuning, materials before any copy changes them,
// the controller.
struct ModelParts
{
    // A copy, not a reference: BuildModel reads sizes, pivots and joint limits from it each time a
    // copy is made, when the caller's tuning may be long gone.
    CharacterModelTuning tuning;
    MeshPtr torso;
    MeshPtr vest; // sub-mesh 0 the vest, sub-mesh 1 the emblem patch on its front
    MeshPtr head;
    MeshPtr eyes;
    MeshPtr deadEyes;
    MeshPtr arm;
    MeshPtr leg;
    MeshPtr arrow;
    MeshPtr target;
    MaterialPtr skin;
    MaterialPtr vestMaterial;
    MaterialPtr emblemMaterial;
    MaterialPtr hair;
    MaterialPtr eyeMaterial;
    MaterialPtr arrowMaterial;
    MaterialPtr targetMaterial;
    AnimatorControllerPtr controller;
    // A layer's index, not a mask; it has to be shifted, 1 << ragdollLayer, wherever a mask is
    // wanted.
    int ragdollLayer = 0;
};

// Where the pieces sit, from the tuning.
float HeadCentreY(const CharacterModelTuning& _T) { return _T.m_HeadRadius * _T.m_HeadRise; }
// Measured from the torso's foot, where its pivot is. Setting the neck 0.03 below the torso's top
// lets the head overlap it, so that no gap shows when the head tilts.
float NeckY(const CharacterModelTuning& _T) { return _T.m_TorsoSize.y - 0.03f; }
Vector3 ShoulderPosition(const CharacterModelTuning& _T, float _Side)
{
    // m_ShoulderOut counts in arm radii from the torso's side face: 0 puts the pivot on the face,
    // 1 a full radius outside it, and a negative value inside the torso.
    const float out = _T.m_TorsoSize.x * 0.5f + _T.m_ArmRadius * _T.m_ShoulderOut;
    return {_Side * out, _T.m_TorsoSize.y * _T.m_ShoulderHeight, 0.0f};
}
Vector3 HipPosition(const CharacterModelTuning& _T, float _Side) { return {_Side * _T.m_HipSpacing, 0.0f, 0.0f}; }
// Relative to the shoulder pivot, and used for both the mesh and the collider so that they
// coincide. With length 0.6 and radius 0.1 the centre is at -0.25, half a radius higher than half
// the length, which pushes the top of the arm into the shoulder. LegCentre does the same with a
// fixed 0.05.
Vector3 ArmCentre(const CharacterModelTuning& _T) { return {0.0f, -_T.m_ArmLength * 0.5f + _T.m_ArmRadius * 0.5f, 0.0f}; }
Vector3 LegCentre(const CharacterModelTuning& _T) { return {0.0f, -_T.m_LegLength * 0.5f + 0.05f, 0.0f}; }

// Both eyes look out through the front of the head, mirrored.
Vector3 EyeDirection(const CharacterModelTuning& _T, float _Side)
{
    return Vector3{_Side * _T.m_EyeDirection.x, _T.m_EyeDirection.y, _T.m_EyeDirection.z}.normalized();
}

MeshPtr BuildEyes(const CharacterModelTuning& _T, bool _Dead)
{
    const float r = _T.m_HeadRadius;
    const Vector3 centre{0.0f, HeadCentreY(_T), 0.0f};
    MeshBuilder b;
    const MeshPtr eye = Primitives::Icosphere(_T.m_EyeSize * r, 1);
    const MeshPtr bar = Primitives::Box({0.3f * r, 0.07f * r, 0.06f * r}, 0.01f);
    for (float side : {-1.0f, 1.0f})
    {
        const Vector3 d = EyeDirection(_T, side);
        // Turns the shapes' z axis outwards along the eye's direction, so the flattened side of
        // the eye and the thin side of the bar lie against the curve of the head.
        const Quaternion face = Quaternion::FromToRotation(Vector3::forward(), d);
        // Slightly under the surface, at 0.96 of the radius, so the shapes are rooted in the head
        // and only their outer part shows.
        const Vector3 at = centre + d * (r * 0.96f);
        // A dead eye is two bars crossed into an X. The 45 degree turn stands on the right of the
        // product, so it happens in the bar's own plane before the whole cross is turned to face
        // outwards.
        if (_Dead)
            for (float turn : {45.0f, -45.0f})
                b.Append(*bar, at, face * Quaternion::AngleAxis(turn, Vector3::forward()));
        else
            b.Append(*eye, at, face, {0.8f, 1.25f, 0.5f});
    }
    return b.Build(_Dead ? "Eyes_Dead" : "Eyes");
}

MeshPtr BuildVest(const CharacterModelTuning& _T)
{
    const Vector3 torso = _T.m_TorsoSize;
    const Vector3 size{torso.x + _T.m_VestMargin, torso.y * _T.m_VestHeight, torso.z + _T.m_VestMargin};
    const float centreY = torso.y * _T.m_VestCentre;
    MeshBuilder cloth;
    cloth.Append(*Primitives::Box(size, 0.1f), {0.0f, centreY, 0.0f});
    // Cloth and patch are built as two separate meshes and merged by hand below, because each
    // needs its own triangle list to be drawn with its own material.
    Mesh fabric;
    cloth.BuildInto(fabric);

    // The patch is on the back (-z), just off the vest's surface, where the match's camera sees it
    // behind the running character and where the shop turns the character to show it; its uvs read
    // left to right as seen from behind.
    MeshBuilder patch;
    // m_EmblemRise is a share of the vest's height, counted from its middle: a vest 0.5 tall with
    // a rise of 0.1 lifts the patch by 0.05. The gap of 0.006 keeps the patch from flickering
    // against the cloth.
    patch.Append(*Primitives::Quad({_T.m_EmblemSize, _T.m_EmblemSize}),
                 {0.0f, centreY + size.y * _T.m_EmblemRise, -(size.z * 0.5f + 0.006f)}, Quaternion::identity());
    Mesh emblem;
    patch.BuildInto(emblem);

    MeshPtr vest = Mesh::Create("Vest");
    std::vector<Vector3> vertices = fabric.vertices();
    std::vector<Vector3> normals = fabric.normals();
    std::vector<Vector2> uvs = fabric.uv();
    std::vector<Color> colors = fabric.colors();
    // Has to be read before the inserts below, while the list still holds only cloth. With 24
    // cloth vertices the patch's indices 0, 1, 2 become 24, 25, 26. Positions, normals, uvs and
    // colours are all extended in the same order, so one index fits all four.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), emblem.vertices().begin(), emblem.vertices().end());
    normals.insert(normals.end(), emblem.normals().begin(), emblem.normals().end());
    uvs.insert(uvs.end(), emblem.uv().begin(), emblem.uv().end());
    colors.insert(colors.end(), emblem.colors().begin(), emblem.colors().end());
    std::vector<int> patchTriangles = emblem.triangles();
    for (int& index : patchTriangles)
        index += base;
    vest->SetVertices(vertices);
    vest->SetNormals(normals);
    vest->SetUVs(uvs);
    vest->SetColors(colors);
    // The sub-mesh order is a contract with BuildBody, which gives its materials in the order
    // vest, emblem.
    vest->SetTriangles(fabric.triangles(), 0);
    vest->SetTriangles(patchTriangles, 1);
    vest->RecalculateBounds();
    return vest;
}

MeshPtr BuildArm(const CharacterModelTuning& _T)
{
    MeshBuilder b;
    // The same radius, length and centre as the ragdoll's arm capsule. The hand below adds to the
    // picture alone; AddRagdollPhysics gives it no collider of its own.
    b.Append(*Primitives::Capsule(_T.m_ArmRadius, _T.m_ArmLength, 8, 2), ArmCentre(_T));
    // A round mitten, a touch wider than the arm.
    b.Append(*Primitives::Icosphere(_T.m_ArmRadius * _T.m_HandSize, 1),
             {0.0f, -_T.m_ArmLength + _T.m_ArmRadius * 1.35f, 0.0f});
    return b.Build("Arm");
}

MeshPtr BuildLeg(const CharacterModelTuning& _T)
{
    MeshBuilder b;
    // Appended before SetColor, so the shade darkens the shoe and leaves the leg alone. Both share
    // the skin material, and the shoe differs only by its vertex colour.
    b.Append(*Primitives::Capsule(_T.m_LegRadius, _T.m_LegLength, 8, 2), LegCentre(_T));
    // The shoe's sole on the floor, its toe a little forward.
    b.SetColor(Color(_T.m_ShoeShade, _T.m_ShoeShade, _T.m_ShoeShade));
    const Vector3 shoe{_T.m_LegRadius * _T.m_ShoeWidth, _T.m_ShoeHeight, _T.m_LegRadius * _T.m_ShoeLength};
    // Half the shoe's height cancels out, so the sole lies exactly m_LegLength below the hip.
    // BuildModel sets the hips m_LegLength above the root, which puts the soles at height 0 for
    // any leg length.
    b.Append(*Primitives::Box(shoe, 0.045f), {0.0f, -_T.m_LegLength + shoe.y * 0.5f, _T.m_LegRadius * 0.5f});
    return b.Build("Leg");
}

MeshPtr BuildArrow()
{
    MeshBuilder b;
    // Points down at the head it marks.
    b.Append(*Primitives::Cone(0.28f, 0.42f, 12), {0.0f, 0.42f, 0.0f}, Quaternion::AngleAxis(180.0f, Vector3::right()));
    // The shaft spans 0.41 to 0.71 and so begins just below the cone's base at 0.42, leaving no
    // gap between the two.
    b.Append(*Primitives::Box({0.16f, 0.3f, 0.16f}, 0.03f), {0.0f, 0.56f, 0.0f});
    return b.Build("Arrow");
}

std::shared_ptr<const ModelParts> MakeParts(const CharacterModelTuning& _Tuning)
{
    auto parts = std::make_shared<ModelParts>();
    const CharacterModelTuning& t = _Tuning;
    parts->tuning = t;
    MeshBuilder torso;
    // The rounding shrinks with a thin torso: a depth of 0.3 gives 0.09, and the cap of 0.14
    // applies from a depth of about 0.47. The box is raised by half its height so that the pivot
    // is at its foot, on the hips.
    torso.Append(*Primitives::Box(t.m_TorsoSize, std::min(0.14f, t.m_TorsoSize.z * 0.3f)),
                 {0.0f, t.m_TorsoSize.y * 0.5f, 0.0f});
    parts->torso = torso.Build("Torso");
    parts->vest = BuildVest(t);
    MeshBuilder head;
    // The head's pivot is the neck, not its middle, so that it nods from there. Its mesh, the
    // eyes, the hair and the ragdoll's ball therefore all add HeadCentreY.
    head.Append(*Primitives::Icosphere(t.m_HeadRadius, 2), {0.0f, HeadCentreY(t), 0.0f});
    parts->head = head.Build("Head");
    parts->eyes = BuildEyes(t, false);
    parts->deadEyes = BuildEyes(t, true);
    parts->arm = BuildArm(t);
    parts->leg = BuildLeg(t);
    parts->arrow = BuildArrow();
    parts->target = Primitives::Ring(0.62f, 0.78f, 32);

    parts->skin = Material::Create("Toon", Color::white());
    parts->skin->SetName("Skin");
    parts->vestMaterial = Material::Create("Toon", t.m_VestColor);
    parts->vestMaterial->SetName("Vest");
    parts->vestMaterial->SetTexture("_Emblem", DefaultEmblemTexture());
    parts->emblemMaterial = Material::Create("Transparent", Color::white());
    parts->emblemMaterial->SetName("Emblem");
    parts->emblemMaterial->SetMainTexture(DefaultEmblemTexture());
    parts->hair = MakeHairMaterial(t.m_HairColor);
    parts->eyeMaterial = Material::Create("Toon", t.m_EyeColor);
    parts->eyeMaterial->SetName("Eyes");
    parts->arrowMaterial = Material::Create("Toon", t.m_ArrowColor);
    parts->arrowMaterial->SetName("Arrow");
    parts->targetMaterial = Material::Create("Transparent", t.m_TargetColor.WithAlpha(0.8f));
    parts->targetMaterial->SetName("Target");
    parts->controller = BuildCharacterAnimatorController(t);
    parts->ragdollLayer = LayerMask::NameToLayer("Ragdoll");
    return parts;
}

// One copy of the body: on the animated model the torso rides on the hips, which carry the legs; on the
// ragdoll the torso is the root body and carries everything.
struct Body
{
    // Plain pointers to objects made in the world; this struct owns none of them and only carries
    // them from BuildBody to the wiring in BuildModel.
    MeshRenderer* torso = nullptr;
    GameObject* vest = nullptr;
    GameObject* head = nullptr;
    GameObject* hair = nullptr;
    // In both arrays index 0 is the left limb, on -x, and index 1 the right.
    std::array<GameObject*, 2> arms{};
    std::array<GameObject*, 2> legs{};
    std::vector<Ref<Renderer>> skin; // besides the torso
};

// The ragdoll passes its torso's own transform as _Hips. Both bodies still come out alike, because
// the animated torso sits at zero offset on its hips and so a leg's offset is the same from
// either.
Body BuildBody(World& _World, const ModelParts& _Parts, GameObject& _Torso, Transform& _Hips, bool _Dead)
{
    const CharacterModelTuning& t = _Parts.tuning;
    Body body;
    body.torso = &AddMesh(_Torso, _Parts.torso, _Parts.skin);

    GameObject& vest = Piece(_World, "Vest", _Torso.transform(), Vector3::zero());
    // AddMesh takes a single material, so the pair is set afterwards: the first draws the cloth,
    // the second the patch.
    AddMesh(vest, _Parts.vest, _Parts.vestMaterial).SetSharedMaterials({_Parts.vestMaterial, _Parts.emblemMaterial});
    body.vest = &vest;

    GameObject& head = Piece(_World, CharacterBones::Head, _Torso.transform(), {0.0f, NeckY(t), 0.0f});
    body.skin.emplace_back(&AddMesh(head, _Parts.head, _Parts.skin));
    GameObject& eyes = Piece(_World, "Eyes", head.transform(), Vector3::zero());
    AddMesh(eyes, _Dead ? _Parts.deadEyes : _Parts.eyes, _Parts.eyeMaterial);
    GameObject& hair = Piece(_World, "Hair", head.transform(), {0.0f, HeadCentreY(t), 0.0f});
    // Haircut meshes are centred on a head of radius 1, so the object sits at the head's centre
    // and is scaled by its radius; a head of 0.4 shrinks a spike of 0.62 to about 0.25.
    hair.transform().SetLocalScale(Vector3::one() * t.m_HeadRadius);
    AddMesh(hair, HaircutMesh(Haircut::SPIKES), _Parts.hair);
    body.head = &head;
    body.hair = &hair;

    const std::array<const char*, 2> armNames = {CharacterBones::ArmL, CharacterBones::ArmR};
    const std::array<const char*, 2> legNames = {CharacterBones::LegL, CharacterBones::LegR};
    for (size_t i = 0; i < 2; ++i)
    {
        // The sign mirrors the position and the resting turn together: the left arm gets a
        // negative z turn and the right a positive one, which both lean outwards.
        const float side = i == 0 ? -1.0f : 1.0f;
        GameObject& arm = Piece(_World, armNames[i], _Torso.transform(), ShoulderPosition(t, side));
        // At rest the arms stand off the vest a little.
        arm.transform().SetLocalRotation(Quaternion::AngleAxis(side * t.m_ArmRestAngle, Vector3::forward()));
        body.skin.emplace_back(&AddMesh(arm, _Parts.arm, _Parts.skin));
        body.arms[i] = &arm;
        GameObject& leg = Piece(_World, legNames[i], _Hips, HipPosition(t, side));
        body.skin.emplace_back(&AddMesh(leg, _Parts.leg, _Parts.skin));
        body.legs[i] = &leg;
    }
    return body;
}

Rigidbody& AddBody(GameObject& _Object, float _Mass, const CharacterModelTuning& _T)
{
    Rigidbody& rigidbody = _Object.AddComponent<Rigidbody>();
    rigidbody.SetMass(_Mass);
    rigidbody.SetDrag(_T.m_RagdollDrag);
    rigidbody.SetAngularDrag(_T.m_RagdollAngularDrag);
    rigidbody.SetMaxAngularVelocity(_T.m_RagdollMaxAngularVelocity);
    return rigidbody;
}

// _Axis runs along the limb, up for the head and down for arms and legs, and the twist is measured
// about it. It must not be parallel to the fixed swing axis, right.
void AddJoint(GameObject& _Limb, Rigidbody& _Root, Vector3 _Axis, float _Swing, float _Twist)
{
    CharacterJoint& joint = _Limb.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&_Root);
    // Zero is enough because each limb's origin already is its neck, shoulder or hip.
    joint.SetAnchor(Vector3::zero());
    joint.SetAxis(_Axis);
    joint.SetSwingAxis(Vector3::right());
    // Equal limits in both directions let the limb swing within a round cone; the twist is
    // symmetric as well, so 20 allows -20 to 20.
    joint.SetSwingLimits(_Swing, _Swing);
    joint.SetTwistLimits(-_Twist, _Twist);
}

// The ragdoll's physics: a box for the torso (the root body), a ball for the head, capsules for the
// limbs, each limb held to the torso by a character joint at its pivot.
Rigidbody& AddRagdollPhysics(const Body& _Body, GameObject& _Root, const CharacterModelTuning& _T)
{
    BoxCollider& torso = _Root.AddComponent<BoxCollider>();
    torso.SetSize(_T.m_TorsoSize);
    torso.SetCenter({0.0f, _T.m_TorsoSize.y * 0.5f, 0.0f});
    // Made before the limbs, because each joint below connects to it. A limb likewise gets its own
    // body before its joint.
    Rigidbody& root = AddBody(_Root, _T.m_TorsoMass, _T);

    SphereCollider& head = _Body.head->AddComponent<SphereCollider>();
    head.SetRadius(_T.m_HeadRadius);
    head.SetCenter({0.0f, HeadCentreY(_T), 0.0f});
    AddBody(*_Body.head, _T.m_HeadMass, _T);
    AddJoint(*_Body.head, root, Vector3::up(), _T.m_NeckSwing, _T.m_NeckTwist);

    for (GameObject* arm : _Body.arms)
    {
        CapsuleCollider& capsule = arm->AddComponent<CapsuleCollider>();
        capsule.SetRadius(_T.m_ArmRadius);
        capsule.SetHeight(_T.m_ArmLength);
        capsule.SetCenter(ArmCentre(_T));
        AddBody(*arm, _T.m_ArmMass, _T);
        AddJoint(*arm, root, Vector3::down(), _T.m_ShoulderSwing, _T.m_ShoulderTwist);
    }
    for (GameObject* leg : _Body.legs)
    {
        CapsuleCollider& capsule = leg->AddComponent<CapsuleCollider>();
        capsule.SetRadius(_T.m_LegRadius);
        capsule.SetHeight(_T.m_LegLength);
        capsule.SetCenter(LegCentre(_T));
        AddBody(*leg, _T.m_LegMass, _T);
        AddJoint(*leg, root, Vector3::down(), _T.m_HipSwing, _T.m_HipTwist);
    }
    return root;
}

GameObject& BuildModel(World& _World, const ModelParts& _Parts)
{
    const CharacterModelTuning& t = _Parts.tuning;
    GameObject& root = _World.CreateGameObject("CharacterModel");
    CharacterModel& model = root.AddComponent<CharacterModel>();

    // The animated body.
    GameObject& body = Piece(_World, "Model", root.transform(), Vector3::zero());
    GameObject& hips = Piece(_World, CharacterBones::Hips, body.transform(), {0.0f, t.m_LegLength, 0.0f});
    GameObject& torso = Piece(_World, CharacterBones::Torso, hips.transform(), Vector3::zero());
    const Body alive = BuildBody(_World, _Parts, torso, hips.transform(), false);
    // Twice the centre's height is the top of the head when m_HeadRise is 1. A smaller rise seats
    // the hat a little into the head: radius 0.5 and rise 0.9 give 0.9, while the top is at 0.95.
    GameObject& hat = Piece(_World, "HatContainer", alive.head->transform(), {0.0f, HeadCentreY(t) * 2.0f, 0.0f});
    Animator& animator = body.AddComponent<Animator>();
    animator.SetController(_Parts.controller);
    // Only the picture reads the body's bones (the ragdoll is a twin posed at rest).
    animator.SetPosedOnlyWhenDrawn(true);
    BlobShadow& shadow = body.AddComponent<BlobShadow>();
    shadow.SetRadius(0.6f);
    shadow.SetFadeHeight(6.0f);

    // The ragdoll twin, posed like the body at rest, hidden until death.
    GameObject& ragdoll = Piece(_World, "Ragdoll", root.transform(), {0.0f, t.m_LegLength, 0.0f});
    // The ragdoll object is itself the torso, so it stands at hip height and the physics moves the
    // whole twin through this one root body.
    const Body dead = BuildBody(_World, _Parts, ragdoll, ragdoll.transform(), true);
    Rigidbody& ragdollBody = AddRagdollPhysics(dead, ragdoll, t);
    // Its shadow finds whatever floor is under it, and none over the void.
    BlobShadow& ragdollShadow = ragdoll.AddComponent<BlobShadow>();
    ragdollShadow.SetRadius(0.6f);
    ragdollShadow.SetFadeHeight(8.0f);
    ragdollShadow.SetUseRaycast(true);
    // The ragdoll's own layer is left out of the mask; otherwise the ray cast down for the floor
    // could hit the body's own colliders.
    ragdollShadow.SetLayerMask(~(1 << _Parts.ragdollLayer));
    // Reaches only the children that exist by now, so it has to come after BuildBody; a piece
    // attached later would stay on its old layer.
    ragdoll.SetLayerRecursively(_Parts.ragdollLayer);
    ragdoll.SetActive(false);

    // Height above the floor: legs, then neck, then the same head height as the hat's. The arrow
    // floats 0.75 above it and so follows any change of the tuned sizes.
    const float top = t.m_LegLength + NeckY(t) + HeadCentreY(t) * 2.0f;
    GameObject& arrow = Piece(_World, "Arrow", root.transform(), {0.0f, top + 0.75f, 0.0f});
    AddMesh(arrow, _Parts.arrow, _Parts.arrowMaterial);
    arrow.SetActive(false);

    // Lifted 0.03 so that the flat ring does not sink into the floor. Unlike the arrow and the
    // ragdoll, it is left active.
    GameObject& target = Piece(_World, "Target", root.transform(), {0.0f, 0.03f, 0.0f});
    AddMesh(target, _Parts.target, _Parts.targetMaterial);

    model.m_Model = &body;
    model.m_Ragdoll = &ragdoll;
    model.m_Target = &target;
    model.m_HatContainer = &hat.transform();
    model.m_HatScale = 1.0f;
    model.m_ModelRenderer = alive.torso;
    model.m_RagdollRenderer = dead.torso;
    model.m_RagdollRigidbody = &ragdollBody;
    model.m_Animator = &animator;
    // Taken from the same constant that names the "Celebration_" states, so the model's count
    // matches what the controller holds.
    model.m_CelebrationCount = CharacterCelebrationCount();
    model.m_ArrowGo = &arrow;
    model.m_HairInstance = alive.hair;
    model.m_VestInstance = alive.vest;
    // Hair, vest and skin are handed over for both bodies, since the twins have separate objects
    // and a change of looks on one does not reach the other.
    model.m_RagdollHairInstance = dead.hair;
    model.m_RagdollVestInstance = dead.vest;
    model.m_ModelSkinRenderers = alive.skin;
    model.m_RagdollSkinRenderers = dead.skin;
    return root;
}
} // namespace

// Builds a new mesh on each call instead of returning a template's shared one. It has the same two
// sub-meshes, so it needs two materials.
MeshPtr CharacterVestMesh(const CharacterModelTuning& _Tuning) { return BuildVest(_Tuning); }

Template CharacterModelTemplate(const CharacterModelTuning& _Tuning)
{
    // The parts are built right here, before any copy is asked for, and the builder's shared
    // pointer keeps them alive as long as it exists. Each call makes its own set. The tuning is
    // used as given; its ranges are checked in LoadCharacterModelTuning, not here.
    const std::shared_ptr<const ModelParts> parts = MakeParts(_Tuning);
    return Template("CharacterModel", [parts](World& _World) -> GameObject& { return BuildModel(_World, *parts); });
}

Template CharacterModelTemplate()
{
    // The tuning file is read on the first call only, so later edits to it do not show until the
    // program starts again. Callers get copies of one template and thereby share its parts.
    static const Template model = CharacterModelTemplate(LoadCharacterModelTuning());
    return model;
}
