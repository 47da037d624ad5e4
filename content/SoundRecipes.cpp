#include "content/SoundRecipes.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
SynthEnvelope Env(float _Attack, float _Hold, float _Release, float _Curve = 2.0f)
{
    return {.m_Attack = _Attack, .m_Hold = _Hold, .m_Release = _Release, .m_Curve = _Curve};
}

SynthLayer Layer(SynthWave _Wave, float _FromHz, float _ToHz, float _Gain, SynthEnvelope _Envelope, float _Delay = 0.0f)
{
    return {.m_Wave = _Wave, .m_StartHz = _FromHz, .m_EndHz = _ToHz, .m_Gain = _Gain, .m_Delay = _Delay, .m_Envelope = _Envelope};
}

SynthLayer Filtered(SynthLayer _Layer, float _LowPassHz)
{
    _Layer.m_LowPassHz = _LowPassHz;
    return _Layer;
}

SynthLayer Wobbling(SynthLayer _Layer, float _Hz, float _Semitones)
{
    _Layer.m_VibratoHz = _Hz;
    _Layer.m_VibratoDepth = _Semitones;
    return _Layer;
}

SynthLayer WithDuty(SynthLayer _Layer, float _Duty)
{
    _Layer.m_Duty = _Duty;
    return _Layer;
}

float Hz(int _Note) { return Synth::NoteHz(_Note); }

using W = SynthWave;

// The loops peak well under the effects (about 15 dB), so a blow always stands out of the music.
constexpr float c_MusicPeak = 0.18f;

// A loop of whole bars; notes are placed in beats and their tails wrap round to the start.
class LoopWriter
{
public:
    LoopWriter(float _Bpm, int _Bars, uint32_t _Seed) : m_Beat(60.0f / _Bpm), m_Beats(4 * _Bars), m_Seed(_Seed)
    {
        m_Samples.assign(static_cast<size_t>(std::lround(m_Beats * m_Beat * SoundClip::c_SampleRate)), 0.0f);
    }
    float beat() const { return m_Beat; }
    int beats() const { return m_Beats; }
    void Add(float _Beat, const SynthLayer& _Layer)
    {
        m_Seed = m_Seed * 1664525u + 1013904223u;
        Synth::AddLayer(m_Samples, _Beat * m_Beat, _Layer, m_Seed, true);
    }
    SoundClip Finish(float _Peak)
    {
        // Off-centre waves (a narrow square) leave an offset; a loop has no ends to hide it behind.
        double sum = 0.0;
        for (const float sample : m_Samples)
            sum += sample;
        const float mean = m_Samples.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(m_Samples.size()));
        for (float& sample : m_Samples)
            sample -= mean;
        Synth::Normalise(m_Samples, _Peak);
        SoundClip clip;
        clip.m_Samples = std::move(m_Samples);
        return clip;
    }

private:
    float m_Beat;
    int m_Beats;
    uint32_t m_Seed;
    std::vector<float> m_Samples;
};

SynthLayer Kick(float _Gain) { return Layer(W::SINE, 140.0f, 42.0f, _Gain, Env(0.002f, 0.02f, 0.28f, 2.5f)); }
SynthLayer Snare(float _Gain) { return Layer(W::NOISE, 5000.0f, 1800.0f, _Gain, Env(0.001f, 0.0f, 0.16f, 2.5f)); }
SynthLayer Hat(float _Gain) { return Layer(W::NOISE, 9000.0f, 9000.0f, _Gain, Env(0.001f, 0.0f, 0.05f, 3.0f)); }
} // namespace

SoundRecipe GameSoundRecipe(GameSound _Sound)
{
    switch (_Sound)
    {
    case GameSound::BUTTON:
        // A short, soft tick: the squash of the button under the finger.
        return {"ui_button", 11, 0.8f,
                {Layer(W::SINE, 1400.0f, 700.0f, 1.0f, Env(0.001f, 0.0f, 0.07f, 3.0f)),
                 Layer(W::TRIANGLE, 2800.0f, 2000.0f, 0.3f, Env(0.001f, 0.0f, 0.03f, 3.0f))}};
    case GameSound::JUMP:
        // An upward chirp.
        return {"jump", 12, 0.8f,
                {Filtered(WithDuty(Layer(W::SQUARE, 260.0f, 720.0f, 0.5f, Env(0.005f, 0.05f, 0.14f, 1.5f)), 0.3f), 2400.0f),
                 Layer(W::SINE, 200.0f, 520.0f, 0.8f, Env(0.005f, 0.05f, 0.14f, 1.5f))}};
    case GameSound::LAND:
        // A soft thud of feet on stone.
        return {"land", 13, 0.8f,
                {Layer(W::NOISE, 700.0f, 150.0f, 0.7f, Env(0.001f, 0.0f, 0.12f, 2.5f)),
                 Layer(W::SINE, 130.0f, 60.0f, 0.9f, Env(0.002f, 0.0f, 0.1f, 2.0f))}};
    case GameSound::BUMP:
        // A rubbery boing: the two bodies spring apart.
        return {"bump", 14, 0.85f,
                {Wobbling(Layer(W::SINE, 170.0f, 330.0f, 1.0f, Env(0.003f, 0.03f, 0.2f, 2.0f)), 22.0f, 1.5f),
                 Layer(W::NOISE, 1200.0f, 200.0f, 0.5f, Env(0.001f, 0.0f, 0.05f, 2.0f))}};
    case GameSound::WAVE_RISE:
        // The floor swelling up into the ring: rising rumble and hiss.
        return {"wave_rise", 15, 0.85f,
                {Layer(W::NOISE, 180.0f, 1600.0f, 0.8f, Env(0.55f, 0.1f, 0.45f, 1.5f)),
                 Layer(W::SINE, 48.0f, 80.0f, 0.7f, Env(0.4f, 0.2f, 0.5f, 1.5f)),
                 Filtered(Layer(W::SAW, 70.0f, 110.0f, 0.25f, Env(0.5f, 0.1f, 0.4f, 2.0f)), 400.0f)}};
    case GameSound::SMASH_WARNING:
        // Two rising alarm whoops: something big is about to come down here.
        return {"smash_warning", 16, 0.75f,
                {Filtered(Layer(W::SQUARE, 520.0f, 880.0f, 0.6f, Env(0.01f, 0.14f, 0.08f, 1.0f)), 2600.0f),
                 Filtered(Layer(W::SQUARE, 520.0f, 880.0f, 0.6f, Env(0.01f, 0.14f, 0.08f, 1.0f), 0.28f), 2600.0f),
                 Layer(W::SINE, 260.0f, 440.0f, 0.4f, Env(0.01f, 0.14f, 0.08f, 1.0f)),
                 Layer(W::SINE, 260.0f, 440.0f, 0.4f, Env(0.01f, 0.14f, 0.08f, 1.0f), 0.28f)}};
    case GameSound::SMASH_IMPACT:
        // The fist: a deep boom under a crack of stone, with a long tail.
        return {"smash_impact", 17, 0.95f,
                {Layer(W::SINE, 95.0f, 28.0f, 1.0f, Env(0.003f, 0.05f, 1.1f, 2.2f)),
                 Layer(W::NOISE, 4500.0f, 180.0f, 0.7f, Env(0.001f, 0.02f, 0.6f, 2.5f)),
                 Filtered(Layer(W::SQUARE, 60.0f, 30.0f, 0.35f, Env(0.002f, 0.0f, 0.5f, 2.0f)), 300.0f),
                 Layer(W::NOISE, 600.0f, 90.0f, 0.5f, Env(0.05f, 0.2f, 0.9f, 2.0f), 0.05f)}};
    case GameSound::SWEEP:
        // One gust of the arm cutting through the air; gusts follow each other while the arm sweeps,
        // overlapping, so the wind swells in and out without a seam.
        return {"sweep", 18, 0.8f,
                {Layer(W::NOISE, 500.0f, 1800.0f, 0.9f, Env(0.25f, 0.05f, 0.4f, 1.3f)),
                 Layer(W::NOISE, 1800.0f, 600.0f, 0.5f, Env(0.1f, 0.05f, 0.35f, 1.6f), 0.2f),
                 Layer(W::SINE, 80.0f, 60.0f, 0.25f, Env(0.2f, 0.1f, 0.4f, 1.5f))}};
    case GameSound::ROCK_IMPACT:
        // A heavy stone landing: shorter and higher than the fist.
        return {"rock_impact", 19, 0.9f,
                {Layer(W::SINE, 150.0f, 45.0f, 1.0f, Env(0.002f, 0.02f, 0.55f, 2.2f)),
                 Layer(W::NOISE, 2500.0f, 200.0f, 0.8f, Env(0.001f, 0.0f, 0.35f, 2.5f))}};
    case GameSound::METEOR_IMPACT:
        // An explosion: a burst of noise that darkens, a low boom, a crackle.
        return {"meteor_impact", 20, 0.95f,
                {Layer(W::NOISE, 6000.0f, 120.0f, 1.0f, Env(0.002f, 0.05f, 1.0f, 1.8f)),
                 Layer(W::SINE, 75.0f, 25.0f, 0.9f, Env(0.003f, 0.1f, 1.2f, 2.0f)),
                 Filtered(Layer(W::SAW, 110.0f, 40.0f, 0.4f, Env(0.002f, 0.0f, 0.45f, 2.0f)), 500.0f),
                 Layer(W::NOISE, 3000.0f, 3000.0f, 0.25f, Env(0.001f, 0.0f, 0.05f, 3.0f), 0.12f),
                 Layer(W::NOISE, 3000.0f, 3000.0f, 0.2f, Env(0.001f, 0.0f, 0.05f, 3.0f), 0.21f)}};
    case GameSound::TILE_BREAK:
        // Crunch and a few clinks of falling shards.
        return {"tile_break", 21, 0.8f,
                {Layer(W::NOISE, 4000.0f, 700.0f, 0.8f, Env(0.001f, 0.0f, 0.16f, 2.5f)),
                 Layer(W::TRIANGLE, 950.0f, 900.0f, 0.35f, Env(0.001f, 0.0f, 0.05f, 3.0f), 0.03f),
                 Layer(W::TRIANGLE, 1350.0f, 1300.0f, 0.3f, Env(0.001f, 0.0f, 0.05f, 3.0f), 0.07f),
                 Layer(W::TRIANGLE, 720.0f, 700.0f, 0.3f, Env(0.001f, 0.0f, 0.06f, 3.0f), 0.12f)}};
    case GameSound::USER_DEATH:
        // The user's own fall: a long, sad slide down with a wobble, over a thump.
        return {"death_user", 22, 0.9f,
                {Filtered(Wobbling(Layer(W::SQUARE, 660.0f, 110.0f, 0.6f, Env(0.01f, 0.3f, 0.6f, 1.5f)), 7.0f, 0.6f), 1800.0f),
                 Layer(W::TRIANGLE, 330.0f, 55.0f, 0.6f, Env(0.01f, 0.3f, 0.6f, 1.5f)),
                 Layer(W::NOISE, 900.0f, 120.0f, 0.6f, Env(0.001f, 0.0f, 0.2f, 2.5f))}};
    case GameSound::BOT_DEATH:
        // A bot knocked out: a quick pop and a falling whistle.
        return {"death_bot", 23, 0.8f,
                {Layer(W::SINE, 1000.0f, 220.0f, 0.8f, Env(0.002f, 0.02f, 0.2f, 1.5f)),
                 Layer(W::NOISE, 2500.0f, 600.0f, 0.6f, Env(0.001f, 0.0f, 0.08f, 2.5f))}};
    case GameSound::KILL:
        // The credit for a kill: a bright two-note chime.
        return {"kill", 24, 0.8f,
                {Layer(W::SINE, Hz(88), Hz(88), 0.8f, Env(0.002f, 0.03f, 0.45f, 2.0f)),
                 Layer(W::SINE, Hz(93), Hz(93), 0.8f, Env(0.002f, 0.05f, 0.6f, 2.0f), 0.09f),
                 Layer(W::TRIANGLE, Hz(100), Hz(100), 0.2f, Env(0.002f, 0.0f, 0.3f, 2.5f), 0.09f)}};
    case GameSound::COIN:
        // One coin into the counter; the burst plays it again and again a little higher each time.
        return {"coin", 25, 0.7f,
                {Layer(W::SINE, Hz(95), Hz(95), 0.7f, Env(0.001f, 0.01f, 0.08f, 2.0f)),
                 Layer(W::SINE, Hz(100), Hz(100), 0.7f, Env(0.001f, 0.02f, 0.14f, 2.0f), 0.035f)}};
    case GameSound::VICTORY:
    {
        // A rising major arpeggio that lands on a held chord.
        SoundRecipe recipe{"stinger_victory", 26, 0.9f, {}};
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i)
        {
            const float at = 0.13f * static_cast<float>(i);
            const float hold = i == 3 ? 0.7f : 0.06f;
            recipe.m_Layers.push_back(Filtered(Layer(W::SQUARE, Hz(notes[i]), Hz(notes[i]), 0.5f, Env(0.005f, hold, 0.25f, 1.5f), at), 3200.0f));
            recipe.m_Layers.push_back(Layer(W::TRIANGLE, Hz(notes[i] - 12), Hz(notes[i] - 12), 0.5f, Env(0.005f, hold, 0.25f, 1.5f), at));
        }
        for (const int note : {72, 76, 79})
            recipe.m_Layers.push_back(Layer(W::SINE, Hz(note), Hz(note), 0.35f, Env(0.02f, 0.7f, 0.6f, 1.5f), 0.39f));
        recipe.m_Layers.push_back(Layer(W::TRIANGLE, Hz(48), Hz(48), 0.6f, Env(0.01f, 0.9f, 0.5f, 1.5f), 0.39f));
        return recipe;
    }
    case GameSound::DEFEAT:
    {
        // A slow chromatic fall into a low minor chord.
        SoundRecipe recipe{"stinger_defeat", 27, 0.85f, {}};
        const int notes[] = {67, 66, 65, 64};
        for (int i = 0; i < 4; ++i)
        {
            const float at = 0.3f * static_cast<float>(i);
            const float hold = i == 3 ? 0.8f : 0.18f;
            recipe.m_Layers.push_back(Filtered(Wobbling(Layer(W::SAW, Hz(notes[i]), Hz(notes[i]), 0.4f, Env(0.01f, hold, 0.3f, 1.5f), at), 5.0f, 0.3f), 1400.0f));
            recipe.m_Layers.push_back(Layer(W::TRIANGLE, Hz(notes[i] - 12), Hz(notes[i] - 12), 0.5f, Env(0.01f, hold, 0.3f, 1.5f), at));
        }
        for (const int note : {52, 55, 59})
            recipe.m_Layers.push_back(Layer(W::SINE, Hz(note), Hz(note), 0.4f, Env(0.05f, 0.8f, 0.8f, 1.5f), 0.9f));
        return recipe;
    }
    case GameSound::COUNT: break;
    }
    return {};
}

SoundClip MenuMusicLoop()
{
    // 96 beats a minute, eight bars of C, A minor, F, G: an easy pad, a walking bass and a soft tick.
    LoopWriter loop(96.0f, 8, 31);
    const int roots[] = {48, 45, 41, 43};
    const int chords[][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 8; ++bar)
    {
        const int chord = bar / 2;
        const float start = 4.0f * static_cast<float>(bar);
        if (bar % 2 == 0)
            for (const int note : chords[chord])
                loop.Add(start, Filtered(Wobbling(Layer(W::TRIANGLE, Hz(note), Hz(note), 0.22f, Env(0.4f, 2.0f * 4.0f * loop.beat() - 0.9f, 0.9f, 1.5f)), 4.0f, 0.08f), 1800.0f));
        for (int beat = 0; beat < 4; ++beat)
        {
            const int note = roots[chord] + (beat == 2 ? 7 : beat == 3 ? 12 : 0);
            loop.Add(start + static_cast<float>(beat), Layer(W::SINE, Hz(note), Hz(note), 0.55f, Env(0.01f, 0.25f, 0.3f, 2.0f)));
            loop.Add(start + static_cast<float>(beat) + 0.5f, Hat(0.06f));
        }
        // A bell on the first beat of each bar: the chord's top note an octave up.
        loop.Add(start, Layer(W::SINE, Hz(chords[chord][2] + 12), Hz(chords[chord][2] + 12), 0.18f, Env(0.002f, 0.0f, 1.2f, 3.0f)));
    }
    return loop.Finish(c_MusicPeak);
}

SoundClip MatchMusicLoop()
{
    // 128 beats a minute, eight bars of A minor, F, C, G: kick, snare, hats, a pumping bass and an arpeggio.
    LoopWriter loop(128.0f, 8, 47);
    const int roots[] = {45, 41, 48, 43};
    const int arps[][4] = {{69, 72, 76, 72}, {65, 69, 72, 69}, {67, 72, 76, 72}, {67, 71, 74, 71}};
    for (int bar = 0; bar < 8; ++bar)
    {
        const int chord = bar / 2;
        const float start = 4.0f * static_cast<float>(bar);
        for (int beat = 0; beat < 4; ++beat)
        {
            const float at = start + static_cast<float>(beat);
            loop.Add(at, Kick(0.9f));
            if (beat % 2 == 1)
                loop.Add(at, Snare(0.35f));
            loop.Add(at + 0.5f, Hat(0.12f));
            loop.Add(at + 0.5f, Filtered(Layer(W::SAW, Hz(roots[chord]), Hz(roots[chord]), 0.35f, Env(0.005f, 0.12f, 0.1f, 2.0f)), 700.0f));
            loop.Add(at, Filtered(Layer(W::SAW, Hz(roots[chord] - 12), Hz(roots[chord] - 12), 0.25f, Env(0.005f, 0.1f, 0.1f, 2.0f)), 500.0f));
        }
        for (int step = 0; step < 8; ++step)
        {
            const int note = arps[chord][step % 4] + (bar % 2 == 1 && step >= 4 ? 12 : 0);
            loop.Add(start + 0.5f * static_cast<float>(step),
                     Filtered(WithDuty(Layer(W::SQUARE, Hz(note), Hz(note), 0.12f, Env(0.003f, 0.05f, 0.18f, 2.0f)), 0.25f), 2500.0f));
        }
    }
    return loop.Finish(c_MusicPeak);
}

double LoadGameSounds()
{
    if (!Audio::IsOpen())
        return 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < c_GameSoundCount; ++i)
    {
        const SoundRecipe recipe = GameSoundRecipe(static_cast<GameSound>(i));
        Audio::AddEffect(recipe.m_Name, Synth::Render(recipe));
    }
    Audio::AddMusic(c_MenuMusic, MenuMusicLoop());
    Audio::AddMusic(c_MatchMusic, MatchMusicLoop());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Info("Audio: " + std::to_string(c_GameSoundCount) + " effects and 2 music loops synthesised in " +
              std::to_string(static_cast<int>(std::lround(ms))) + " ms");
    return ms;
}
