#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <vector>

// A value drawn uniformly between two ends for each new particle (equal ends: a constant).
struct MinMaxFloat
{
    float min = 0.0f;
    float max = 0.0f;

    constexpr MinMaxFloat() = default;
    constexpr MinMaxFloat(float _Value) : min(_Value), max(_Value) {}
    constexpr MinMaxFloat(float _Min, float _Max) : min(_Min), max(_Max) {}
    float Draw() const;
};

// A colour drawn between two ends for each new particle.
struct MinMaxColor
{
    Color min = Color::white();
    Color max = Color::white();

    constexpr MinMaxColor() = default;
    constexpr MinMaxColor(Color _Color) : min(_Color), max(_Color) {}
    constexpr MinMaxColor(Color _Min, Color _Max) : min(_Min), max(_Max) {}
    Color Draw() const;
};

struct Particle
{
    Vector3 position; // in the system's simulation space
    Vector3 velocity;
    float startSize = 1.0f;
    float size = 1.0f; // startSize times the size-over-lifetime factor
    Color startColor = Color::white();
    Color color = Color::white(); // startColor times the colour over lifetime
    float rotation = 0.0f; // degrees, around the view direction
    float angularVelocity = 0.0f; // degrees a second
    float remainingLifetime = 0.0f;
    float startLifetime = 1.0f;
    // 0 at birth, 1 at death.
    float normalizedAge() const { return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f; }
};

enum class ParticleSystemSimulationSpace
{
    Local, // particles move with the object
    World, // particles stay where they were emitted
};

enum class ParticleSystemShapeType
{
    Sphere,     // from inside the sphere, outwards
    Hemisphere, // the half towards the object's +z
    Cone,       // from a disc of radius in the xy plane, spreading up to angle around +z
    Circle,     // in the xy plane, outwards within it
    Box,        // inside the box, along +z
};

struct ParticleBurst
{
    float time = 0.0f; // seconds into each cycle
    int count = 10;
};

struct ParticleMainModule
{
    float duration = 5.0f; // one cycle
    bool looping = true;
    float startDelay = 0.0f;
    MinMaxFloat startLifetime = 5.0f;
    MinMaxFloat startSpeed = 5.0f;
    MinMaxFloat startSize = 1.0f;
    MinMaxColor startColor;
    MinMaxFloat startRotation = 0.0f; // degrees
    float gravityModifier = 0.0f;     // times the world's gravity (9.81 down)
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    bool playOnAwake = true;
    float simulationSpeed = 1.0f;
};

struct ParticleEmissionModule
{
    bool enabled = true;
    float rateOverTime = 10.0f; // particles a second while emitting
    std::vector<ParticleBurst> bursts;
};

struct ParticleShapeModule
{
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;          // cone half-angle, degrees
    float radiusThickness = 1.0f; // 1: the whole volume; 0: the surface only
    Vector3 boxSize = Vector3::one();
};

// Multiplies the start size by the curve at the particle's normalised age.
struct ParticleSizeOverLifetimeModule
{
    bool enabled = false;
    AnimationCurve size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
};

// Multiplies the start colour by a blend from start to end over the particle's life.
struct ParticleColorOverLifetimeModule
{
    bool enabled = false;
    Color start = Color::white();
    Color end = Color::white().WithAlpha(0.0f);
};

struct ParticleRotationOverLifetimeModule
{
    bool enabled = false;
    MinMaxFloat angularVelocity = 90.0f; // degrees a second
};

// Slows particles down: each second the speed above limit loses the fraction dampen.
struct ParticleLimitVelocityModule
{
    bool enabled = false;
    float limit = 0.0f;
    float dampen = 0.5f;
};

// Emits and moves particles (in LateUpdate, with the engine's Random, so runs repeat). Storage for
// maxParticles is reserved once; frames allocate nothing. The GL backend draws each particle as a
// camera-facing quad, or as renderMesh when one is set, with the system's material.
class ParticleSystem : public Behaviour
{
public:
    ParticleMainModule& main() { return m_Main; }
    const ParticleMainModule& main() const { return m_Main; }
    ParticleEmissionModule& emission() { return m_Emission; }
    ParticleShapeModule& shape() { return m_Shape; }
    ParticleSizeOverLifetimeModule& sizeOverLifetime() { return m_SizeOverLifetime; }
    ParticleColorOverLifetimeModule& colorOverLifetime() { return m_ColorOverLifetime; }
    ParticleRotationOverLifetimeModule& rotationOverLifetime() { return m_RotationOverLifetime; }
    ParticleLimitVelocityModule& limitVelocityOverLifetime() { return m_LimitVelocity; }

    // Starts (or resumes after Pause). A stopped system starts a new cycle.
    void Play();
    // Stops emitting; live particles finish their lives unless _Clear.
    void Stop(bool _Clear = false);
    void Pause();
    void Clear();
    // True from Play until stopped (or a non-looping cycle ends) and its particles are gone; false paused.
    bool isPlaying() const { return m_Playing && !m_Paused; }
    bool isPaused() const { return m_Paused; }
    bool isEmitting() const { return m_Playing && m_Emitting; }
    bool isStopped() const { return !m_Playing && !m_Paused && m_Particles.empty(); }
    // Playing or with particles left.
    bool isAlive() const { return m_Playing || !m_Particles.empty(); }

    // Emits at once, playing or not (beyond maxParticles nothing is emitted).
    void Emit(int _Count);
    // Fast-forwards _Seconds in small steps, then pauses (as for a preview). _Restart clears first.
    void Simulate(float _Seconds, bool _Restart = true);
    // One simulation step of _DeltaTime seconds (LateUpdate calls it with the frame's duration).
    void Step(float _DeltaTime);

    int particleCount() const { return static_cast<int>(m_Particles.size()); }
    // Copies the live particles into _Out (reusing its storage); answers the count.
    int GetParticles(std::vector<Particle>& _Out) const;
    // Replaces the live particles (at most maxParticles; those at or below zero lifetime are dropped).
    void SetParticles(const std::vector<Particle>& _Particles);
    // The live particles, their size and colour brought up to their age first.
    const std::vector<Particle>& particles() const;
    // Seconds into the current cycle.
    float time() const { return m_Time; }

    // Drawing.
    const MaterialPtr& sharedMaterial() const { return m_Material; }
    void SetSharedMaterial(MaterialPtr _Material) { m_Material = std::move(_Material); }
    // Null: quads.
    const MeshPtr& renderMesh() const { return m_RenderMesh; }
    void SetRenderMesh(MeshPtr _Mesh) { m_RenderMesh = std::move(_Mesh); }
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int _Order) { m_SortingOrder = _Order; }
    // From particle positions to world space: the transform in Local space, identity in World space.
    Matrix4x4 simulationToWorldMatrix() const;

protected:
    void Awake() override;
    void PrepareDormant() override { Reserve(); }
    void OnEnable() override;
    void LateUpdate() override;

private:
    void EmitOne();
    void EmitBursts(float _From, float _To);
    void Reserve();
    void RefreshLooks() const;

    ParticleMainModule m_Main;
    ParticleEmissionModule m_Emission;
    ParticleShapeModule m_Shape;
    ParticleSizeOverLifetimeModule m_SizeOverLifetime;
    ParticleColorOverLifetimeModule m_ColorOverLifetime;
    ParticleRotationOverLifetimeModule m_RotationOverLifetime;
    ParticleLimitVelocityModule m_LimitVelocity;

    // Size and colour follow from a particle's age alone, so a step leaves them to whoever reads the
    // particles (drawing, mostly): a frame that draws nothing does not pay for them. The first
    // m_StaleLooks particles have stepped since their size and colour were last worked out.
    mutable std::vector<Particle> m_Particles;
    mutable size_t m_StaleLooks = 0;
    MaterialPtr m_Material;
    MeshPtr m_RenderMesh;
    int m_SortingOrder = 0;
    float m_Time = 0.0f;    // into the cycle
    float m_Delay = 0.0f;   // start delay left
    float m_EmitCarry = 0.0f; // fractional particle owed by the rate
    bool m_Playing = false;
    bool m_Paused = false;
    bool m_Emitting = false;
};
