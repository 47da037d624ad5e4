#include "content/HazardTemplates.h"

#include "content/ModelParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "titan/Meteor.h"
#include "titan/Rock.h"
#include "titan/Smash.h"
#include "terrain/DepopFX.h"
#include "titan/Swipe.h"
#include "ui/Grow.h"
#include "ui/SelfDestroy.h"

#include <cmath>
#include <cstdint>
#include <memory>


namespace
{
MaterialPtr Named(const char* _Shader, Color _Color, const char* _Name)
{
    MaterialPtr material = Material::Create(_Shader, _Color);
    material->SetName(_Name);
    return material;
}

// The obstacle that keeps path finding off the crash point; the crash object pins it there each frame.
void AddObstacle(World& _World, GameObject& _Root, float _Size)
{
    GameObject& go = Piece(_World, "Obstacle", _Root.transform());
    NavMeshObstacle& obstacle = go.AddComponent<NavMeshObstacle>();
    obstacle.SetSize({_Size, 2.0f, _Size});
    obstacle.SetCarving(true);
    _Root.GetComponent<CrashObject>()->m_Obstacle = &obstacle;
}

MinMaxFloat Between(Vector2 _Range) { return {_Range.x, _Range.y}; }

// A one-shot burst of particles thrown up and out from the floor, shrinking and fading as they slow;
// chips (a _Mesh) tumble as they fly, soft quads (null) do not.
ParticleSystem& AddBurst(GameObject& _Object, const BurstTuning& _Burst, const MaterialPtr& _Material,
                         const MeshPtr& _Mesh = nullptr)
{
    ParticleSystem& particles = _Object.AddComponent<ParticleSystem>();
    ParticleMainModule& main = particles.main();
    main.duration = 1.0f;
    main.looping = false;
    main.startLifetime = Between(_Burst.m_Lifetime);
    main.startSpeed = Between(_Burst.m_Speed);
    main.startSize = Between(_Burst.m_Size);
    main.startColor = {_Burst.StartColorA(), _Burst.StartColorB()};
    main.startRotation = {0.0f, 360.0f};
    main.gravityModifier = _Burst.m_Gravity;
    main.maxParticles = _Burst.m_Count;
    main.simulationSpace = ParticleSystemSimulationSpace::World;
    particles.emission().rateOverTime = 0.0f;
    particles.emission().bursts = {{0.0f, _Burst.m_Count}};
    ParticleShapeModule& shape = particles.shape();
    shape.shapeType = ParticleSystemShapeType::Hemisphere;
    shape.radius = _Burst.m_Radius;
    particles.sizeOverLifetime().enabled = true;
    particles.sizeOverLifetime().size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.3f);
    particles.colorOverLifetime().enabled = true;
    particles.colorOverLifetime().start = Color::white();
    particles.colorOverLifetime().end = Color::white().WithAlpha(0.0f);
    particles.limitVelocityOverLifetime().enabled = true;
    particles.limitVelocityOverLifetime().limit = 1.0f;
    particles.limitVelocityOverLifetime().dampen = 0.6f;
    particles.rotationOverLifetime().enabled = _Mesh != nullptr;
    particles.rotationOverLifetime().angularVelocity = {-240.0f, 240.0f};
    particles.SetSharedMaterial(_Material);
    particles.SetRenderMesh(_Mesh);
    return particles;
}

// A steady stream of soft particles from a ball of _Radius round the object, left behind where they
// were emitted.
ParticleSystem& AddStream(GameObject& _Object, const StreamTuning& _Stream, float _Radius, const MaterialPtr& _Material)
{
    ParticleSystem& particles = _Object.AddComponent<ParticleSystem>();
    ParticleMainModule& main = particles.main();
    main.startLifetime = Between(_Stream.m_Lifetime);
    main.startSpeed = Between(_Stream.m_Speed);
    main.startSize = Between(_Stream.m_Size);
    main.startColor = {_Stream.StartColorA(), _Stream.StartColorB()};
    main.maxParticles = _Stream.m_MaxParticles;
    main.simulationSpace = ParticleSystemSimulationSpace::World;
    particles.emission().rateOverTime = _Stream.m_Rate;
    particles.shape().shapeType = ParticleSystemShapeType::Sphere;
    particles.shape().radius = _Radius;
    particles.colorOverLifetime().enabled = true;
    particles.colorOverLifetime().end = _Stream.m_FadeColor;
    particles.sizeOverLifetime().enabled = true;
    particles.SetSharedMaterial(_Material);
    return particles;
}

// An effect object whose hemisphere faces up (particle hemispheres open towards +z); one-shot effects
// clean up after themselves.
GameObject& EffectRoot(World& _World, const char* _Name, float _Lifetime)
{
    GameObject& root = _World.CreateGameObject(_Name);
    root.AddComponent<SelfDestroy>().m_Delay = _Lifetime;
    return root;
}

GameObject& UpwardChild(World& _World, const char* _Name, GameObject& _Root)
{
    GameObject& go = Piece(_World, _Name, _Root.transform());
    go.transform().SetLocalRotation(Quaternion::Euler(-90.0f, 0.0f, 0.0f));
    return go;
}

// Rocks are lumpy: the same few shapes, each vertex pushed in or out by a fixed hash so every copy of a
// template looks the same.
float Hash(Vector3 _P)
{
    const float h = std::sin(_P.x * 12.9898f + _P.y * 78.233f + _P.z * 37.719f) * 43758.5453f;
    return h - std::floor(h);
}

MeshPtr Lumpy(const Mesh& _Shape, float _Amount, const char* _Name, Color _Tint)
{
    MeshBuilder b;
    b.SetColor(_Tint);
    const std::vector<Vector3>& v = _Shape.vertices();
    const std::vector<int>& t = _Shape.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        int corners[3];
        for (int c = 0; c < 3; ++c)
        {
            const Vector3 p = v[static_cast<size_t>(t[i + static_cast<size_t>(c)])];
            corners[c] = b.AddVertex(p * (1.0f + (Hash(p) - 0.5f) * _Amount));
        }
        b.AddTriangle(corners[0], corners[1], corners[2]);
    }
    return b.Build(_Name);
}

// Meshes and materials every copy shares.
struct Effects
{
    TitanTuning tuning;
    MaterialPtr warning, dust, rock, chips, meteor, fire, blast;
    MeshPtr ring, chip, blastRing;
    std::vector<MeshPtr> rockMeshes;
    MeshPtr meteorMesh;
};

// The effects and the effect templates the hazards spawn. The effect templates own the effects, not
// this, so nothing owns itself.
struct Shared
{
    std::shared_ptr<const Effects> fx;
    Template warningMarker, smashHit, rockHit, meteorHit, waveDust;
};

GameObject& BuildWarning(World& _World, const Effects& _S)
{
    GameObject& root = _World.CreateGameObject("WarningMarker");
    // Spawned half a unit up; the ring itself lies just over the floor.
    GameObject& ring = Piece(_World, "Ring", root.transform(), {0.0f, -0.47f, 0.0f});
    AddMesh(ring, _S.ring, _S.warning);
    return root;
}

// Where something lands: the cloud (dust or fire) and the chips, each a burst of its own.
GameObject& BuildHit(World& _World, const char* _Name, const HitEffectTuning& _Hit, const char* _CloudName,
                     const MaterialPtr& _CloudMaterial, const Effects& _S)
{
    GameObject& root = EffectRoot(_World, _Name, _Hit.m_Lifetime);
    AddBurst(UpwardChild(_World, _CloudName, root), _Hit.m_Cloud, _CloudMaterial);
    GameObject& chips = UpwardChild(_World, "Chips", root);
    ParticleSystem& burst = AddBurst(chips, _Hit.m_Chips, _S.chips, _S.chip);
    // Chips fall under gravity: they vanish as they sink through the floor instead of showing under it.
    // Added after the burst, so each frame it culls what the burst's own step has just moved.
    DepopFX& depop = chips.AddComponent<DepopFX>();
    depop.m_System = &burst;
    depop.m_YOffset = -0.1f; // the floor's top is at 0; chips are born on it
    return root;
}

GameObject& BuildSmashHit(World& _World, const Effects& _S)
{
    return BuildHit(_World, "SmashHitEffect", _S.tuning.m_Effects.m_SmashHit, "Dust", _S.dust, _S);
}

GameObject& BuildRockHit(World& _World, const Effects& _S)
{
    return BuildHit(_World, "RockHitEffect", _S.tuning.m_Effects.m_RockHit, "Dust", _S.dust, _S);
}

// A meteor starts no ground wave: a glowing ring spreading over the floor from the blast shows its reach.
GameObject& BuildMeteorHit(World& _World, const Effects& _S)
{
    GameObject& root = BuildHit(_World, "MeteorHitEffect", _S.tuning.m_Effects.m_MeteorHit, "Fire", _S.fire, _S);
    GameObject& ring = Piece(_World, "BlastRing", root.transform(), {0.0f, 0.04f, 0.0f});
    AddMesh(ring, _S.blastRing, _S.blast);
    Grow& grow = ring.AddComponent<Grow>();
    // 1 m across at the blast; its radius passes the explosion's in half a second (30 frames).
    grow.m_GrowthFactor = _S.tuning.m_MeteorExplosionRadius / 15.0f;
    grow.m_FromColor = _S.tuning.m_MeteorColor.WithAlpha(0.9f);
    grow.m_ToColor = Color::FromBytes(255, 196, 80).WithAlpha(0.6f);
    return root;
}

// The dust a rolling ground wave kicks up: a ring of puffs flung outwards along the floor.
GameObject& BuildWaveDust(World& _World, const Effects& _S)
{
    const WaveDustTuning& wave = _S.tuning.m_Effects.m_WaveDust;
    GameObject& root = EffectRoot(_World, "WaveDust", wave.m_Lifetime);
    ParticleSystem& particles = AddBurst(UpwardChild(_World, "Dust", root), wave.m_Dust, _S.dust);
    // Outwards within the floor's plane (the circle lies in the object's xy plane, turned flat).
    particles.shape().shapeType = ParticleSystemShapeType::Circle;
    return root;
}

void AddFallShadow(World& _World, GameObject& _Root, float _Radius)
{
    GameObject& shadow = Piece(_World, "Shadow", _Root.transform());
    BlobShadow& blob = shadow.AddComponent<BlobShadow>();
    blob.SetRadius(_Radius);
    // It starts high: faint and small at the top of the fall, full and dark as it lands.
    blob.SetFadeHeight(FallingObject::c_StartHeight + 5.0f);
    blob.SetMinScale(0.25f);
    blob.SetOpacity(0.55f);
    _Root.GetComponent<FallingObject>()->m_Shadow = &shadow;
}

GameObject& BuildRock(World& _World, const Shared& _S, size_t _Shape, const char* _Name)
{
    const Effects& fx = *_S.fx;
    const FallingTuning& t = fx.tuning.m_Rock;
    GameObject& root = _World.CreateGameObject(_Name);
    Rock& rock = root.AddComponent<Rock>();
    rock.m_Speed = t.m_Speed;
    rock.m_RotSpeed = t.m_RotSpeed;
    rock.m_HitEffect = _S.rockHit;
    GameObject& body = Piece(_World, "Model", root.transform());
    AddMesh(body, fx.rockMeshes[_Shape], fx.rock);
    AddFallShadow(_World, root, t.m_ShadowRadius);
    AddObstacle(_World, root, t.m_Size + 1.0f);
    return root;
}

GameObject& BuildMeteor(World& _World, const Shared& _S)
{
    const Effects& fx = *_S.fx;
    const FallingTuning& t = fx.tuning.m_Meteor;
    GameObject& root = _World.CreateGameObject("Meteor");
    Meteor& meteor = root.AddComponent<Meteor>();
    meteor.m_Speed = t.m_Speed;
    meteor.m_RotSpeed = t.m_RotSpeed;
    meteor.m_ExplosionRadius = fx.tuning.m_MeteorExplosionRadius;
    meteor.m_HitEffect = _S.meteorHit;
    GameObject& body = Piece(_World, "Model", root.transform());
    AddMesh(body, fx.meteorMesh, fx.meteor);
    // A trail of embers left behind in the sky as it comes down, rising from inside the meteor.
    GameObject& trail = Piece(_World, "Trail", root.transform());
    AddStream(trail, fx.tuning.m_Effects.m_MeteorTrail, t.m_Size * 0.4f, fx.fire);
    AddFallShadow(_World, root, t.m_ShadowRadius);
    AddObstacle(_World, root, t.m_Size + 1.0f);
    return root;
}

GameObject& BuildSmash(World& _World, const Shared& _S)
{
    const TitanTuning& t = _S.fx->tuning;
    GameObject& root = _World.CreateGameObject("Smash");
    Smash& smash = root.AddComponent<Smash>();
    smash.m_HitEffect = _S.smashHit;
    smash.m_RaiseCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // The strike starts slow and slams: steep at the end.
    smash.m_SmashCurve = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.4f, 2.4f}});
    smash.m_RaiseDuration = t.m_SmashRaiseDuration;
    smash.m_SmashDuration = t.m_SmashDuration;
    smash.m_HandTargetOffset = t.m_SmashHandTargetOffset;
    smash.m_WarningGOPrefab = _S.warningMarker;
    // The fist's shadow, darkening as it comes down on the crash point.
    BlobShadow& shadow = root.AddComponent<BlobShadow>();
    shadow.SetRadius(3.2f);
    shadow.SetFadeHeight(40.0f);
    shadow.SetMinScale(0.3f);
    AddObstacle(_World, root, 4.0f);
    return root;
}

GameObject& BuildSwipe(World& _World, const Shared& _S)
{
    const Effects& fx = *_S.fx;
    GameObject& root = _World.CreateGameObject("Swipe");
    // In the palm of the hand it rides in.
    root.transform().SetLocalPosition({0.0f, -2.5f, 0.0f});
    Swipe& swipe = root.AddComponent<Swipe>();
    swipe.m_HitEffect = _S.rockHit;
    swipe.m_SwipeDuration = Swipe::c_Duration;
    // Dust thrown up all round the palm as it scrapes across the floor.
    GameObject& dust = Piece(_World, "Dust", root.transform());
    AddStream(dust, fx.tuning.m_Effects.m_SwipeDust, 2.0f, fx.dust);
    return root;
}

Template EffectTemplate(const std::shared_ptr<const Effects>& _Fx, const char* _Name,
                        GameObject& (*_Build)(World&, const Effects&))
{
    return Template(_Name, [_Fx, _Build](World& _W) -> GameObject& { return _Build(_W, *_Fx); });
}

std::shared_ptr<Shared> MakeShared(const TitanTuning& _Tuning)
{
    auto s = std::make_shared<Effects>();
    s->tuning = _Tuning;
    s->warning = Named("Transparent", _Tuning.m_WarningColor.WithAlpha(0.85f), "Warning");
    s->dust = Named("Particle", Color::white(), "Dust");
    s->chips = Named("Toon", Color::white(), "Chips");
    s->rock = Named("Toon", _Tuning.m_RockColor, "Rock");
    s->meteor = Named("Unlit", _Tuning.m_MeteorColor, "Meteor");
    s->fire = Named("Particle", Color::white(), "Fire");
    s->ring = Primitives::Ring(_Tuning.m_WarningRadius * 0.78f, _Tuning.m_WarningRadius, 32);
    s->chip = Primitives::Icosphere(0.5f, 0);
    s->blast = Named("Transparent", _Tuning.m_MeteorColor, "Blast");
    s->blastRing = Primitives::Ring(0.4f, 0.5f, 40);

    const float size = _Tuning.m_Rock.m_Size;
    const Color light(1.0f, 1.0f, 1.0f);
    s->rockMeshes.push_back(Lumpy(*Primitives::Icosphere(size * 0.5f, 1), 0.35f, "Rock_Boulder", light));
    s->rockMeshes.push_back(Lumpy(*Primitives::Box(Vector3{1.0f, 0.55f, 0.8f} * size, size * 0.12f), 0.25f, "Rock_Slab", light));
    // A cluster of stubby crystals round a core.
    MeshBuilder spikes;
    spikes.Append(*Primitives::Icosphere(size * 0.32f, 1));
    const MeshPtr spike = Primitives::Cylinder(size * 0.16f, size * 0.62f, 5, true, size * 0.04f);
    const Vector3 directions[] = {{0, 1, 0}, {0.9f, 0.2f, 0.3f}, {-0.7f, 0.3f, 0.6f}, {0.1f, -0.8f, -0.6f}, {-0.3f, 0.1f, -0.95f}};
    for (const Vector3& d : directions)
        spikes.Append(*spike, d.normalized() * (size * 0.18f), Quaternion::FromToRotation(Vector3::up(), d.normalized()));
    s->rockMeshes.push_back(spikes.Build("Rock_Spikes"));
    s->meteorMesh = Lumpy(*Primitives::Icosphere(_Tuning.m_Meteor.m_Size * 0.5f, 1), 0.3f, "Meteor", light);

    auto shared = std::make_shared<Shared>();
    shared->fx = s;
    shared->warningMarker = EffectTemplate(s, "WarningMarker", &BuildWarning);
    shared->smashHit = EffectTemplate(s, "SmashHitEffect", &BuildSmashHit);
    shared->rockHit = EffectTemplate(s, "RockHitEffect", &BuildRockHit);
    shared->meteorHit = EffectTemplate(s, "MeteorHitEffect", &BuildMeteorHit);
    shared->waveDust = EffectTemplate(s, "WaveDust", &BuildWaveDust);
    return shared;
}

// The templates of one tuning share their meshes, materials and effect templates; each keeps them alive.
Template Own(const std::shared_ptr<Shared>& _Shared, const char* _Name,
             GameObject& (*_Build)(World&, const Shared&))
{
    return Template(_Name, [_Shared, _Build](World& _W) -> GameObject& { return _Build(_W, *_Shared); });
}

const std::shared_ptr<Shared>& DefaultShared()
{
    static const std::shared_ptr<Shared> shared = MakeShared(LoadedTitanTuning());
    return shared;
}

Template SmashOf(const std::shared_ptr<Shared>& _S) { return Own(_S, "Smash", &BuildSmash); }
Template SwipeOf(const std::shared_ptr<Shared>& _S) { return Own(_S, "Swipe", &BuildSwipe); }

std::vector<Template> RocksOf(const std::shared_ptr<Shared>& _S)
{
    return {Own(_S, "Rock_Boulder", [](World& _W, const Shared& _P) -> GameObject& { return BuildRock(_W, _P, 0, "Rock_Boulder"); }),
            Own(_S, "Rock_Slab", [](World& _W, const Shared& _P) -> GameObject& { return BuildRock(_W, _P, 1, "Rock_Slab"); }),
            Own(_S, "Rock_Spikes", [](World& _W, const Shared& _P) -> GameObject& { return BuildRock(_W, _P, 2, "Rock_Spikes"); })};
}

std::vector<Template> MeteorsOf(const std::shared_ptr<Shared>& _S) { return {Own(_S, "Meteor", &BuildMeteor)}; }
} // namespace

Template SmashTemplate(const TitanTuning& _Tuning) { return SmashOf(MakeShared(_Tuning)); }
Template SwipeTemplate(const TitanTuning& _Tuning) { return SwipeOf(MakeShared(_Tuning)); }
std::vector<Template> RockTemplates(const TitanTuning& _Tuning) { return RocksOf(MakeShared(_Tuning)); }
std::vector<Template> MeteorTemplates(const TitanTuning& _Tuning) { return MeteorsOf(MakeShared(_Tuning)); }
Template WarningMarkerTemplate(const TitanTuning& _Tuning) { return EffectTemplate(MakeShared(_Tuning)->fx, "WarningMarker", &BuildWarning); }
Template SmashHitEffectTemplate(const TitanTuning& _Tuning) { return EffectTemplate(MakeShared(_Tuning)->fx, "SmashHitEffect", &BuildSmashHit); }
Template RockHitEffectTemplate(const TitanTuning& _Tuning) { return EffectTemplate(MakeShared(_Tuning)->fx, "RockHitEffect", &BuildRockHit); }
Template MeteorHitEffectTemplate(const TitanTuning& _Tuning) { return EffectTemplate(MakeShared(_Tuning)->fx, "MeteorHitEffect", &BuildMeteorHit); }
Template WaveDustTemplate(const TitanTuning& _Tuning) { return EffectTemplate(MakeShared(_Tuning)->fx, "WaveDust", &BuildWaveDust); }

Template SmashTemplate()
{
    static const Template t = SmashOf(DefaultShared());
    return t;
}
Template SwipeTemplate()
{
    static const Template t = SwipeOf(DefaultShared());
    return t;
}
std::vector<Template> RockTemplates()
{
    static const std::vector<Template> t = RocksOf(DefaultShared());
    return t;
}
std::vector<Template> MeteorTemplates()
{
    static const std::vector<Template> t = MeteorsOf(DefaultShared());
    return t;
}
Template WarningMarkerTemplate()
{
    static const Template t = EffectTemplate(DefaultShared()->fx, "WarningMarker", &BuildWarning);
    return t;
}
Template WaveDustTemplate()
{
    static const Template t = EffectTemplate(DefaultShared()->fx, "WaveDust", &BuildWaveDust);
    return t;
}

std::vector<PreparedCopies::Entry> HazardCopies()
{
    // Late in a match a blow lands every 0.5 to 0.8 s and its effects live 2 to 2.5 s; a smash is in play
    // one at a time, and a rock of each shape three or four at a time. The smashes and rocks join the
    // match when they wake, so they wait dormant until the first is taken. (Sweeps wait in the titan's
    // hands.)
    const Shared& shared = *DefaultShared();
    std::vector<PreparedCopies::Entry> copies = {{shared.smashHit, 8},       {shared.rockHit, 6},
                                                 {shared.meteorHit, 3},      {shared.warningMarker, 5},
                                                 {WaveDustTemplate(), 6},    {SmashTemplate(), 2, false, true}};
    for (const Template& rock : RockTemplates())
        copies.push_back({rock, 4, false, true});
    return copies;
}
