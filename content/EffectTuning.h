#pragma once
#include "content/TuningCheck.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <string>

// The designer's values of the hazards' particle effects, the "m_Effects" part of
// assets/tuning/titan.json. Speeds, lifetimes and sizes are [least, most]: each particle draws its own
// between the two. Lengths in world units, speeds in units per second, durations in seconds.

// How the particles of an effect look and move.
struct ParticleTuning
{
    Vector2 m_Speed{4.0f, 10.0f};
    Vector2 m_Lifetime{0.5f, 1.1f};
    Vector2 m_Size{0.6f, 1.4f};
    // Each particle starts at a colour between these two, then fades out. m_Opacity scales the alpha of
    // each: x of m_ColorA, y of m_ColorB.
    Color m_ColorA = Color::white();
    Color m_ColorB = Color::white();
    Vector2 m_Opacity{1.0f, 1.0f};

    template <class V>
    void ParticleFields(V& _V)
    {
        _V("m_Speed", m_Speed);
        _V("m_Lifetime", m_Lifetime);
        _V("m_Size", m_Size);
        _V("m_ColorA", m_ColorA);
        _V("m_ColorB", m_ColorB);
        _V("m_Opacity", m_Opacity);
    }

    Color StartColorA() const { return m_ColorA.WithAlpha(m_ColorA.a * m_Opacity.x); }
    Color StartColorB() const { return m_ColorB.WithAlpha(m_ColorB.a * m_Opacity.y); }
};

// A one-shot burst: m_Count particles thrown up and out at once from a half ball of m_Radius on the floor.
struct BurstTuning : ParticleTuning
{
    int m_Count = 30;
    float m_Radius = 0.8f;
    float m_Gravity = 0.8f; // times the world's gravity; below 0 the particles rise

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Count", m_Count);
        ParticleFields(_V);
        _V("m_Radius", m_Radius);
        _V("m_Gravity", m_Gravity);
    }
};

// A steady stream of particles, from an object as it moves; each fades towards m_FadeColor.
struct StreamTuning : ParticleTuning
{
    float m_Rate = 50.0f; // particles a second
    int m_MaxParticles = 60;
    Color m_FadeColor = Color::white().WithAlpha(0.0f);

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Rate", m_Rate);
        _V("m_MaxParticles", m_MaxParticles);
        ParticleFields(_V);
        _V("m_FadeColor", m_FadeColor);
    }
};

// Where something lands: a soft cloud (dust, or the meteor's fire) and a spray of chips. The effect's
// object goes m_Lifetime after it appears.
struct HitEffectTuning
{
    float m_Lifetime = 2.0f;
    BurstTuning m_Cloud;
    BurstTuning m_Chips;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Lifetime", m_Lifetime);
        _V("m_Cloud", m_Cloud);
        _V("m_Chips", m_Chips);
    }
};

// The dust a rolling ground wave throws out along the floor.
struct WaveDustTuning
{
    float m_Lifetime = 2.0f;
    BurstTuning m_Dust;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Lifetime", m_Lifetime);
        _V("m_Dust", m_Dust);
    }
};

struct EffectsTuning
{
    HitEffectTuning m_SmashHit = SmashHit();
    HitEffectTuning m_RockHit = RockHit();
    HitEffectTuning m_MeteorHit = MeteorHit();
    WaveDustTuning m_WaveDust = WaveDust();
    // The embers a falling meteor leaves behind, and the dust a sweeping hand scrapes up.
    StreamTuning m_MeteorTrail = MeteorTrail();
    StreamTuning m_SwipeDust = SwipeDust();

    template <class V>
    void Fields(V& _V)
    {
        _V("m_SmashHit", m_SmashHit);
        _V("m_RockHit", m_RockHit);
        _V("m_MeteorHit", m_MeteorHit);
        _V("m_WaveDust", m_WaveDust);
        _V("m_MeteorTrail", m_MeteorTrail);
        _V("m_SwipeDust", m_SwipeDust);
    }

    // Puts every value that would break an effect back to its built-in value; _Prefix leads each field's
    // name in the log ("m_Effects.").
    void Validate(const TuningCheck& _Check, const std::string& _Prefix);

private:
    static HitEffectTuning SmashHit();
    static HitEffectTuning RockHit();
    static HitEffectTuning MeteorHit();
    static WaveDustTuning WaveDust();
    static StreamTuning MeteorTrail();
    static StreamTuning SwipeDust();
};
