#pragma once
#include "engine/audio/SoundClip.h"

#include <cstdint>
#include <string>
#include <vector>

// The game's sounds are made here, from a recipe, not recorded: oscillators and noise shaped by an
// envelope, with a pitch sweep. The same recipe always renders the same samples (the noise has its own
// seeded generator, not the game's), so every sound can be remade from its source.
enum class SynthWave
{
    SINE,
    SQUARE,
    SAW,
    TRIANGLE,
    NOISE, // white noise through a low-pass whose cut-off follows the sweep
};

// Rises linearly over the attack, stays at full over the hold, then falls to zero over the release,
// along (1 - x)^curve: 1 is a straight fall, higher values a quick drop with a long tail.
struct SynthEnvelope
{
    float m_Attack = 0.005f;
    float m_Hold = 0.0f;
    float m_Release = 0.2f;
    float m_Curve = 2.0f;

    float Length() const { return m_Attack + m_Hold + m_Release; }
    float At(float _Time) const;
};

// One voice of a sound: its wave sweeps exponentially from m_StartHz to m_EndHz over its envelope.
struct SynthLayer
{
    SynthWave m_Wave = SynthWave::SINE;
    float m_StartHz = 440.0f;
    float m_EndHz = 440.0f;
    float m_Gain = 1.0f;
    float m_Delay = 0.0f; // seconds after the sound's start
    SynthEnvelope m_Envelope;
    float m_Duty = 0.5f;        // share of the period a square wave is high
    float m_VibratoHz = 0.0f;   // pitch wobble rate, 0 for none
    float m_VibratoDepth = 0.0f; // in semitones
    float m_LowPassHz = 0.0f;   // a gentle one-pole filter on tonal waves, 0 for none
};

struct SoundRecipe
{
    std::string m_Name;
    uint32_t m_Seed = 1;
    float m_Peak = 0.9f; // the rendered sound is scaled so its loudest sample reaches this
    std::vector<SynthLayer> m_Layers;

    // The end of the last layer's envelope.
    float Length() const;
};

namespace Synth
{
// The whole recipe, normalised to its peak. An empty recipe gives an empty clip.
SoundClip Render(const SoundRecipe& _Recipe);
// Adds one layer into _Out starting at _At seconds (delay included); samples past the end wrap to the
// start when _Wrap is set (a music loop), and are dropped otherwise.
void AddLayer(std::vector<float>& _Out, float _At, const SynthLayer& _Layer, uint32_t _Seed, bool _Wrap);
// Scales so the loudest sample reaches _Peak; silence stays silence.
void Normalise(std::vector<float>& _Samples, float _Peak);
float Peak(const std::vector<float>& _Samples);
float Rms(const std::vector<float>& _Samples);
// A note number to its frequency: 69 is A at 440 Hz, 60 middle C.
float NoteHz(int _Note);
} // namespace Synth
