/*
 * Builds sounds as sample buffers from recipes of layered waves and noise. Render sizes a clip by
 * the recipe's length, lets AddLayer mix each layer into it and has Normalise set the final peak.
 * AddLayer adds to what the buffer already holds, so many notes can share one buffer, and with
 * wrapping on, their tails run round into its start.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float c_TwoPi = 2.0f * std::numbers::pi_v<float>;

// Xorshift: small, fast and the same on every machine; never the game's generator, so making a
// sound draws nothing from a seeded match.
class NoiseSource
{
public:
    // A state of zero would stay zero under the shifts, so a zero seed is swapped for a fixed
    // nonzero one.
    explicit NoiseSource(uint32_t _Seed) : m_State(_Seed != 0 ? _Seed : 0x6d2b79f5u) {}
    float Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t m_State;
};

// The share of the way a one-pole low-pass moves towards its input each sample.
float PoleFactor(float _CutoffHz)
{
    const float hz = std::clamp(_CutoffHz, 1.0f, 0.45f * SoundClip::c_SampleRate);
    return 1.0f - std::exp(-c_TwoPi * hz / SoundClip::c_SampleRate);
}
} // namespace

// Rises straight to 1, holds, then falls along a curve. With attack 0.1, hold 0.2, release 0.4 and
// curve 2, time 0.5 is halfway down the release and gives 0.5 squared, 0.25. A zero attack or
// release never reaches its division.
float SynthEnvelope::At(float _Time) const
{
    if (_Time < 0.0f)
        return 0.0f;
    if (_Time < m_Attack)
        return _Time / m_Attack;
    const float fall = _Time - m_Attack - m_Hold;
    if (fall <= 0.0f)
        return 1.0f;
    if (fall >= m_Release || m_Release <= 0.0f)
        return 0.0f;
    return std::pow(1.0f - fall / m_Release, std::max(m_Curve, 0.01f));
}

float SoundRecipe::Length() const
{
    float length = 0.0f;
    for (const SynthLayer& layer : m_Layers)
        length = std::max(length, layer.m_Delay + layer.m_Envelope.Length());
    return length;
}

namespace Synth
{
void AddLayer(std::vector<float>& _Out, float _At, const SynthLayer& _Layer, uint32_t _Seed, bool _Wrap)
{
    if (_Out.empty())
        return;
    const float length = _Layer.m_Envelope.Length();
    const int count = static_cast<int>(std::ceil(length * SoundClip::c_SampleRate));
    const long first = std::lround((_At + _Layer.m_Delay) * SoundClip::c_SampleRate);
    const long size = static_cast<long>(_Out.size());
    const bool sweeps = _Layer.m_StartHz > 0.0f && _Layer.m_EndHz > 0.0f && _Layer.m_StartHz != _Layer.m_EndHz;
    const float sweepRatio = sweeps ? std::log(_Layer.m_EndHz / _Layer.m_StartHz) : 0.0f;
    // The sweep advances by one ratio a sample; the envelope is taken every few samples and blended
    // between (a note has thousands of samples, and the curve's power is the dear part).
    const double sweepStep = sweeps ? std::exp(static_cast<double>(sweepRatio) / (length * SoundClip::c_SampleRate)) : 1.0;
    constexpr int c_EnvelopeBlock = 16;
    double sweepHz = _Layer.m_StartHz;
    float envelopeFrom = 0.0f;
    float envelopeTo = 0.0f;
    NoiseSource noise(_Seed);
    float phase = 0.0f;
    float filtered = 0.0f;
    for (int i = 0; i < count; ++i, sweepHz *= sweepStep)
    {
        // Stands before the skips below: a layer starting 441 samples ahead of the buffer is first
        // heard at i = 441, in the block taken at 432.
        if (i % c_EnvelopeBlock == 0)
        {
            envelopeFrom = _Layer.m_Envelope.At(static_cast<float>(i) / SoundClip::c_SampleRate);
            envelopeTo = _Layer.m_Envelope.At(static_cast<float>(i + c_EnvelopeBlock) / SoundClip::c_SampleRate);
        }
        long index = first + i;
        if (index >= size)
        {
            if (!_Wrap)
                break;
            // In a buffer of 1000 samples, a note starting at 900 puts its sample 150 at index 50.
            index %= size;
        }
        if (index < 0)
            continue;
        const float t = static_cast<float>(i) / SoundClip::c_SampleRate;
        float hz = static_cast<float>(sweepHz);
        // Depth is in semitones: 1 swings 440 Hz up to about 466 and down to about 415.
        if (_Layer.m_VibratoHz > 0.0f)
            hz *= std::exp2(_Layer.m_VibratoDepth / 12.0f * std::sin(c_TwoPi * _Layer.m_VibratoHz * t));
        float value = 0.0f;
        switch (_Layer.m_Wave)
        {
        case SynthWave::SINE: value = std::sin(c_TwoPi * phase); break;
        case SynthWave::SQUARE: value = phase < _Layer.m_Duty ? 1.0f : -1.0f; break;
        case SynthWave::SAW: value = 2.0f * phase - 1.0f; break;
        case SynthWave::TRIANGLE: value = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
        case SynthWave::NOISE:
        {
            // The cut-off sweeps with the pitch; the gain keeps the loudness as the band narrows.
            const float a = PoleFactor(hz);
            filtered += a * (noise.Next() - filtered);
            // The filter leaves a / (2 - a) of the noise's power, so a = 0.133 calls for a gain of
            // about 3.75; the cap limits the boost at very low cut-offs.
            value = filtered * std::min(std::sqrt((2.0f - a) / a), 40.0f);
            break;
        }
        }
        if (_Layer.m_Wave != SynthWave::NOISE && _Layer.m_LowPassHz > 0.0f)
        {
            filtered += PoleFactor(_Layer.m_LowPassHz) * (value - filtered);
            value = filtered;
        }
        phase += hz / SoundClip::c_SampleRate;
        // The wave formulas need phase in 0..1; adding it up step by step keeps the wave unbroken
        // while the pitch changes.
        phase -= std::floor(phase);
        const float blend = static_cast<float>(i % c_EnvelopeBlock) / c_EnvelopeBlock;
        const float envelope = envelopeFrom + (envelopeTo - envelopeFrom) * blend;
        _Out[static_cast<size_t>(index)] += value * _Layer.m_Gain * envelope;
    }
}

void Normalise(std::vector<float>& _Samples, float _Peak)
{
    const float peak = Peak(_Samples);
    if (peak <= 0.0f)
        return;
    const float scale = _Peak / peak;
    for (float& sample : _Samples)
        sample *= scale;
}

float Peak(const std::vector<float>& _Samples)
{
    float peak = 0.0f;
    for (const float sample : _Samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

float Rms(const std::vector<float>& _Samples)
{
    if (_Samples.empty())
        return 0.0f;
    double sum = 0.0;
    for (const float sample : _Samples)
        sum += static_cast<double>(sample) * sample;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(_Samples.size())));
}

// Note 69 is 440 Hz and twelve notes make an octave: 81 gives 880 Hz, 60 about 261.6.
float NoteHz(int _Note) { return 440.0f * std::exp2(static_cast<float>(_Note - 69) / 12.0f); }

SoundClip Render(const SoundRecipe& _Recipe)
{
    SoundClip clip;
    const float length = _Recipe.Length();
    if (length <= 0.0f)
        return clip;
    // The extra sample covers rounding: a start at sample 0.6 rounds to 1 and a length of 10.2
    // rounds up to 11, ending at 12, while their sum of 10.8 rounds up to just 11.
    clip.m_Samples.assign(static_cast<size_t>(std::ceil(length * SoundClip::c_SampleRate)) + 1, 0.0f);
    // Steps once per layer, noise or not, so inserting a layer changes the noise of those after
    // it.
    uint32_t seed = _Recipe.m_Seed;
    for (const SynthLayer& layer : _Recipe.m_Layers)
    {
        // Each layer its own noise, so two noise layers of one sound do not cancel or double.
        seed = seed * 1664525u + 1013904223u;
        AddLayer(clip.m_Samples, 0.0f, layer, seed, false);
    }
    Normalise(clip.m_Samples, _Recipe.m_Peak);
    return clip;
}
} // namespace Synth
