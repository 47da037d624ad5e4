/*
 * Supplies the built-in values of the hazards' particle effects and checks loaded values against
 * them. The factories at the end of the file fill the default members of EffectsTuning, so a
 * default-constructed one is the complete built-in set. Validate makes such a set and walks it
 * beside the loaded values through Checker, which puts the prefix before each field name and
 * leaves the single range tests to TuningCheck. Ranges come first, then the rules that tie two
 * values together, as those compare numbers the range tests have already been through.
 */
#include "content/EffectTuning.h"

#include <utility>

namespace
{
// Dust is the arena's sand; chips take the colour of what they broke off (the titan's stone, a rock,
// a meteor), so they match the colours of titan.json's bodies.
constexpr Color c_Dust = Color::FromBytes(236, 218, 190);
constexpr Color c_Stone = Color::FromBytes(138, 130, 132);
constexpr Color c_DarkStone = Color::FromBytes(104, 96, 102);
constexpr Color c_Rock = Color::FromBytes(120, 110, 112);
constexpr Color c_Meteor = Color::FromBytes(200, 80, 40);

std::string Pair(Vector2 _Value)
{
    std::string pair = "[";
    pair.append(TuningCheck::Describe(_Value.x)).append(", ").append(TuningCheck::Describe(_Value.y)).append("]");
    return pair;
}

// The effect checks add the rules of particle ranges to the common ones.
class Checker
{
public:
    Checker(const TuningCheck& _Check, std::string _Prefix) : m_Check(_Check), m_Prefix(std::move(_Prefix)) {}

    // A [least, most] pair: both inside the range, the least first.
    void Span(const std::string& _Field, Vector2& _Value, Vector2 _BuiltIn, float _Min, float _Max,
              bool _MinIncluded = true) const
    {
        const std::string field = m_Prefix + _Field;
        m_Check.Range(field + ".x", _Value.x, _BuiltIn.x, _Min, _Max, _MinIncluded);
        m_Check.Range(field + ".y", _Value.y, _BuiltIn.y, _Min, _Max, _MinIncluded);
        // Equal ends pass, giving every particle the same value. {12, 6} as a speed passes both
        // range checks (0 to 100) and is caught here.
        if (_Value.x <= _Value.y)
            return;
        m_Check.Fail(field, "the least value first, then the most", Pair(_Value),
                     "the built-in value " + Pair(_BuiltIn));
        // Both ends go back together, as one alone could leave the pair reversed: {12, 6} with a
        // built-in {4, 10} would become {12, 10}.
        _Value = _BuiltIn;
    }

    void Particles(const std::string& _Kind, ParticleTuning& _P, const ParticleTuning& _BuiltIn) const
    {
        Span(_Kind + ".m_Speed", _P.m_Speed, _BuiltIn.m_Speed, 0.0f, 100.0f);
        // Lifetime and size must be above 0, while a speed of exactly 0 is allowed.
        Span(_Kind + ".m_Lifetime", _P.m_Lifetime, _BuiltIn.m_Lifetime, 0.0f, 10.0f, false);
        Span(_Kind + ".m_Size", _P.m_Size, _BuiltIn.m_Size, 0.0f, 20.0f, false);
        // One for each colour, in either order.
        m_Check.Range(m_Prefix + _Kind + ".m_Opacity.x", _P.m_Opacity.x, _BuiltIn.m_Opacity.x, 0.0f, 1.0f);
        m_Check.Range(m_Prefix + _Kind + ".m_Opacity.y", _P.m_Opacity.y, _BuiltIn.m_Opacity.y, 0.0f, 1.0f);
    }

    void Burst(const std::string& _Kind, BurstTuning& _B, const BurstTuning& _BuiltIn) const
    {
        m_Check.Range(m_Prefix + _Kind + ".m_Count", _B.m_Count, _BuiltIn.m_Count, 1, 500);
        Particles(_Kind, _B, _BuiltIn);
        m_Check.Range(m_Prefix + _Kind + ".m_Radius", _B.m_Radius, _BuiltIn.m_Radius, 0.0f, 20.0f);
        // Negative values are valid, since they make particles rise, as the meteor's fire does
        // with -0.2.
        m_Check.Range(m_Prefix + _Kind + ".m_Gravity", _B.m_Gravity, _BuiltIn.m_Gravity, -5.0f, 5.0f);
    }

    void Stream(const std::string& _Kind, StreamTuning& _S, const StreamTuning& _BuiltIn) const
    {
        m_Check.Range(m_Prefix + _Kind + ".m_Rate", _S.m_Rate, _BuiltIn.m_Rate, 0.0f, 1000.0f, false);
        m_Check.Range(m_Prefix + _Kind + ".m_MaxParticles", _S.m_MaxParticles, _BuiltIn.m_MaxParticles, 1, 2000);
        Particles(_Kind, _S, _BuiltIn);
    }

    // The effect's object must outlive its particles, or they vanish in mid-flight.
    void Outlives(const std::string& _Kind, float& _Lifetime, float _BuiltIn, BurstTuning& _Burst,
                  const BurstTuning& _BurstBuiltIn) const
    {
        // A burst throws its particles all at once, so the last one is gone by the upper end of
        // the lifetime range; an equal effect lifetime is long enough.
        if (_Lifetime >= _Burst.m_Lifetime.y)
            return;
        m_Check.Relation(m_Prefix + _Kind + ".m_Lifetime must be at least the longest particle lifetime of its bursts",
                         TuningCheck::Describe(_Lifetime) + " and " + Pair(_Burst.m_Lifetime));
        // Both sides are restored, since the effect's lifetime alone might not settle it: a
        // built-in 2 s is still too short for particles that live up to 5 s.
        _Lifetime = _BuiltIn;
        _Burst.m_Lifetime = _BurstBuiltIn.m_Lifetime;
    }

    void Hit(const std::string& _Kind, HitEffectTuning& _Hit, const HitEffectTuning& _BuiltIn) const
    {
        m_Check.Range(m_Prefix + _Kind + ".m_Lifetime", _Hit.m_Lifetime, _BuiltIn.m_Lifetime, 0.0f, 30.0f, false);
        Burst(_Kind + ".m_Cloud", _Hit.m_Cloud, _BuiltIn.m_Cloud);
        Burst(_Kind + ".m_Chips", _Hit.m_Chips, _BuiltIn.m_Chips);
        Outlives(_Kind, _Hit.m_Lifetime, _BuiltIn.m_Lifetime, _Hit.m_Cloud, _BuiltIn.m_Cloud);
        Outlives(_Kind, _Hit.m_Lifetime, _BuiltIn.m_Lifetime, _Hit.m_Chips, _BuiltIn.m_Chips);
    }

private:
    // A reference, so the TuningCheck must outlive this object; Validate keeps its Checker as a
    // local for that one call.
    const TuningCheck& m_Check;
    std::string m_Prefix;
};

// Leaves m_Lifetime (0.5 to 1.1 s) and m_Opacity (full) at the ParticleTuning defaults; a caller
// that wants others sets them on the result.
BurstTuning MakeBurst(int _Count, Vector2 _Speed, Vector2 _Size, float _Radius, float _Gravity, Color _A, Color _B)
{
    BurstTuning burst;
    burst.m_Count = _Count;
    burst.m_Speed = _Speed;
    burst.m_Size = _Size;
    burst.m_Radius = _Radius;
    burst.m_Gravity = _Gravity;
    burst.m_ColorA = _A;
    burst.m_ColorB = _B;
    return burst;
}

// Dust thins out towards one end of its range.
BurstTuning DustBurst(int _Count, Vector2 _Speed, Vector2 _Size, float _Radius)
{
    // Both colours are the same, so the particles differ in opacity alone, from 1 down to 0.7.
    BurstTuning dust = MakeBurst(_Count, _Speed, _Size, _Radius, 0.3f, c_Dust, c_Dust);
    dust.m_Opacity = {1.0f, 0.7f};
    return dust;
}

BurstTuning ChipsBurst(int _Count, Vector2 _Speed, Vector2 _Size, Color _A, Color _B)
{
    // Twice the world's gravity brings chips down much sooner than dust, which falls at 0.3 of it.
    return MakeBurst(_Count, _Speed, _Size, 0.8f, 2.0f, _A, _B);
}

// Unlike MakeBurst it takes the lifetime, which together with the rate decides how many particles
// are alive and so how large _Max must be.
StreamTuning MakeStream(float _Rate, int _Max, Vector2 _Lifetime, Vector2 _Speed, Vector2 _Size, Color _A, Color _B)
{
    StreamTuning stream;
    stream.m_Rate = _Rate;
    stream.m_MaxParticles = _Max;
    stream.m_Lifetime = _Lifetime;
    stream.m_Speed = _Speed;
    stream.m_Size = _Size;
    stream.m_ColorA = _A;
    stream.m_ColorB = _B;
    return stream;
}
} // namespace

HitEffectTuning EffectsTuning::SmashHit()
{
    HitEffectTuning hit;
    hit.m_Lifetime = 2.5f;
    hit.m_Cloud = DustBurst(48, {6.0f, 14.0f}, {1.2f, 2.6f}, 2.0f);
    hit.m_Chips = ChipsBurst(16, {8.0f, 16.0f}, {0.3f, 0.7f}, c_DarkStone, c_Stone);
    // Longer than the default 0.5 to 1.1 s; the upper end must stay within the 2.5 s of
    // m_Lifetime, or the built-in values would fail the Outlives rule themselves.
    hit.m_Chips.m_Lifetime = {0.8f, 1.4f};
    return hit;
}

HitEffectTuning EffectsTuning::RockHit()
{
    HitEffectTuning hit;
    hit.m_Lifetime = 2.0f;
    hit.m_Cloud = DustBurst(32, {4.0f, 10.0f}, {0.9f, 1.8f}, 1.2f);
    hit.m_Chips = ChipsBurst(12, {6.0f, 12.0f}, {0.25f, 0.55f}, c_Rock, c_Rock);
    return hit;
}

HitEffectTuning EffectsTuning::MeteorHit()
{
    HitEffectTuning hit;
    hit.m_Lifetime = 2.5f;
    // The fire starts within half the blast's radius (m_MeteorExplosionRadius) and rises as it burns.
    hit.m_Cloud = MakeBurst(40, {8.0f, 16.0f}, {1.0f, 2.4f}, 1.75f, -0.2f, Color::FromBytes(255, 200, 80), c_Meteor);
    hit.m_Chips = ChipsBurst(18, {8.0f, 18.0f}, {0.3f, 0.7f}, c_Rock, c_Meteor);
    return hit;
}

WaveDustTuning EffectsTuning::WaveDust()
{
    WaveDustTuning wave;
    wave.m_Lifetime = 2.0f;
    // Speeds only 2 units a second apart keep the dust together as it spreads, and zero gravity
    // does not pull it down.
    wave.m_Dust = MakeBurst(40, {7.0f, 9.0f}, {0.8f, 1.5f}, 0.5f, 0.0f, c_Dust, c_Dust);
    wave.m_Dust.m_Opacity = {0.8f, 0.5f};
    return wave;
}

// At 50 particles a second living up to 0.8 s, about 40 are alive at once, under the cap of 60.
StreamTuning EffectsTuning::MeteorTrail()
{
    StreamTuning trail =
        MakeStream(50.0f, 60, {0.4f, 0.8f}, {0.5f, 1.5f}, {0.6f, 1.3f}, Color::FromBytes(255, 210, 90), c_Meteor);
    // Embers cool to smoke.
    trail.m_FadeColor = Color::FromBytes(80, 60, 60).WithAlpha(0.0f);
    return trail;
}

StreamTuning EffectsTuning::SwipeDust()
{
    // 60 a second for up to 1 s makes about 60 alive, under the cap of 80; raise the cap along
    // with the rate or the lifetime.
    StreamTuning dust = MakeStream(60.0f, 80, {0.5f, 1.0f}, {1.0f, 3.0f}, {0.8f, 1.8f}, c_Dust, c_Dust);
    dust.m_Opacity = {0.8f, 0.4f};
    return dust;
}

void EffectsTuning::Validate(const TuningCheck& _Check, const std::string& _Prefix)
{
    // The fallback for every field comes from the factories above, so a change to one of them also
    // changes what a rejected value returns to.
    const EffectsTuning d;
    const Checker check(_Check, _Prefix);
    check.Hit("m_SmashHit", m_SmashHit, d.m_SmashHit);
    check.Hit("m_RockHit", m_RockHit, d.m_RockHit);
    check.Hit("m_MeteorHit", m_MeteorHit, d.m_MeteorHit);
    // This goes straight to _Check, so the prefix is added by hand; the Checker methods add it
    // themselves.
    _Check.Range(_Prefix + "m_WaveDust.m_Lifetime", m_WaveDust.m_Lifetime, d.m_WaveDust.m_Lifetime, 0.0f, 30.0f, false);
    check.Burst("m_WaveDust.m_Dust", m_WaveDust.m_Dust, d.m_WaveDust.m_Dust);
    check.Outlives("m_WaveDust", m_WaveDust.m_Lifetime, d.m_WaveDust.m_Lifetime, m_WaveDust.m_Dust,
                   d.m_WaveDust.m_Dust);
    check.Stream("m_MeteorTrail", m_MeteorTrail, d.m_MeteorTrail);
    check.Stream("m_SwipeDust", m_SwipeDust, d.m_SwipeDust);
}
