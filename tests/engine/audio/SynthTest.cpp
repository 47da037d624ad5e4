/*
 * Checks the sound synthesiser by measuring what it renders rather than by comparing it with
 * stored audio. NoisyTone supplies a two-layer recipe for the tests of whole renders, which look
 * at repeatability, length and level. The other tests call single stages directly: the envelope,
 * one layer added to a buffer, normalising and note pitches. CrossingRate turns samples back into
 * a frequency, so that a pitch sweep can be checked near both of its ends.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The sine sets the length: 0.01 + 0.05 + 0.2 = 0.26 s. The noise starts at 0.05 s and does not
// outlast it, and it is the part that a different seed changes.
SoundRecipe NoisyTone(uint32_t _Seed)
{
    SoundRecipe recipe{"test", _Seed, 0.9f, {}};
    recipe.m_Layers.push_back({.m_Wave = SynthWave::SINE, .m_StartHz = 220.0f, .m_EndHz = 440.0f,
                               .m_Envelope = {.m_Attack = 0.01f, .m_Hold = 0.05f, .m_Release = 0.2f}});
    recipe.m_Layers.push_back({.m_Wave = SynthWave::NOISE, .m_StartHz = 3000.0f, .m_EndHz = 300.0f, .m_Gain = 0.5f,
                               .m_Delay = 0.05f, .m_Envelope = {.m_Attack = 0.001f, .m_Release = 0.1f}});
    return recipe;
}

// Upward zero crossings in [_From, _To) seconds, per second: the frequency of a plain tone.
float CrossingRate(const std::vector<float>& _Samples, float _From, float _To)
{
    const int from = static_cast<int>(_From * SoundClip::c_SampleRate);
    const int to = static_cast<int>(_To * SoundClip::c_SampleRate);
    int crossings = 0;
    // Starts one past the window's first sample because each sample is compared with the one
    // before it.
    for (int i = from + 1; i < to; ++i)
        if (_Samples[static_cast<size_t>(i - 1)] < 0.0f && _Samples[static_cast<size_t>(i)] >= 0.0f)
            ++crossings;
    // 21 crossings in a 0.1 s window read as 210 Hz, so one crossing more or less moves the result
    // by 10 Hz.
    return static_cast<float>(crossings) / (_To - _From);
}
} // namespace

TEST(Synth, TheSameRecipeRendersTheSameSamplesAndAnotherSeedOtherNoise)
{
    const SoundClip first = Synth::Render(NoisyTone(5));
    const SoundClip again = Synth::Render(NoisyTone(5));
    const SoundClip reseeded = Synth::Render(NoisyTone(6));
    ASSERT_FALSE(first.Empty());
    EXPECT_EQ(first.m_Samples, again.m_Samples);
    EXPECT_NE(first.m_Samples, reseeded.m_Samples);
    EXPECT_EQ(first.m_Samples.size(), reseeded.m_Samples.size());
}

TEST(Synth, RenderLastsTheLongestLayerAndReachesThePeak)
{
    const SoundRecipe recipe = NoisyTone(5);
    const SoundClip clip = Synth::Render(recipe);
    EXPECT_NEAR(recipe.Length(), 0.26f, 1e-5f);
    EXPECT_NEAR(clip.Duration(), recipe.Length(), 2.0f / SoundClip::c_SampleRate);
    EXPECT_NEAR(Synth::Peak(clip.m_Samples), 0.9f, 1e-5f);
    // A lone spike would satisfy the peak check, so the average level has to be substantial too.
    EXPECT_GT(Synth::Rms(clip.m_Samples), 0.1f);
    for (const float sample : clip.m_Samples)
        ASSERT_TRUE(std::isfinite(sample));
}

TEST(Synth, AnEmptyRecipeIsAnEmptyClipAndSilenceStaysSilent)
{
    EXPECT_TRUE(Synth::Render(SoundRecipe{}).Empty());
    std::vector<float> silence(100, 0.0f);
    // No gain can lift a peak of zero to 0.9, so the samples have to come out as they went in.
    Synth::Normalise(silence, 0.9f);
    EXPECT_EQ(Synth::Peak(silence), 0.0f);
}

TEST(Synth, EnvelopeRisesHoldsAndFalls)
{
    // A curve of 1 makes both ramps straight: 0.05 s is halfway up the attack, and 0.5 s is (0.5 -
    // 0.3) / 0.4, halfway down the release.
    const SynthEnvelope envelope{.m_Attack = 0.1f, .m_Hold = 0.2f, .m_Release = 0.4f, .m_Curve = 1.0f};
    struct Case
    {
        float time;
        float level;
    };
    const Case cases[] = {{-0.1f, 0.0f}, {0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.25f, 1.0f},
                          {0.3f, 1.0f},  {0.5f, 0.5f}, {0.7f, 0.0f},  {2.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(envelope.At(c.time), c.level, 1e-5f) << "at " << c.time << " s";
    EXPECT_FLOAT_EQ(envelope.Length(), 0.7f);
}

TEST(Synth, APitchSweepGoesFromItsStartToItsEnd)
{
    struct Case
    {
        float from;
        float to;
    };
    for (const Case c : {Case{200.0f, 800.0f}, Case{800.0f, 200.0f}, Case{440.0f, 440.0f}})
    {
        std::vector<float> samples(SoundClip::c_SampleRate, 0.0f);
        const SynthLayer layer{.m_Wave = SynthWave::SINE, .m_StartHz = c.from, .m_EndHz = c.to,
                               .m_Envelope = {.m_Attack = 0.0f, .m_Hold = 1.0f, .m_Release = 0.0f}};
        Synth::AddLayer(samples, 0.0f, layer, 1, false);
        // An exponential sweep: a tenth of the way in, the pitch has moved a tenth of the octaves.
        const float early = c.from * std::pow(c.to / c.from, 0.05f);
        // Uses 0.95, the middle of the last window; 200 to 800 Hz gives 200 * 4^0.95, about 746
        // Hz.
        const float late = c.from * std::pow(c.to / c.from, 0.95f);
        EXPECT_NEAR(CrossingRate(samples, 0.0f, 0.1f), early, 0.06f * early) << c.from << " to " << c.to;
        EXPECT_NEAR(CrossingRate(samples, 0.9f, 1.0f), late, 0.06f * late) << c.from << " to " << c.to;
    }
}

TEST(Synth, ALayerPastTheEndWrapsOnlyWhenAsked)
{
    // Half a second of sound placed at 0.75 s in a one-second buffer: a quarter fits, and the
    // other quarter is either dropped or written from the buffer's start.
    const SynthLayer layer{.m_Wave = SynthWave::SQUARE, .m_StartHz = 100.0f, .m_EndHz = 100.0f,
                           .m_Envelope = {.m_Attack = 0.0f, .m_Hold = 0.5f, .m_Release = 0.0f}};
    std::vector<float> dropped(SoundClip::c_SampleRate, 0.0f);
    std::vector<float> wrapped(SoundClip::c_SampleRate, 0.0f);
    Synth::AddLayer(dropped, 0.75f, layer, 1, false);
    Synth::AddLayer(wrapped, 0.75f, layer, 1, true);
    const size_t quarter = SoundClip::c_SampleRate / 4;
    const std::vector<float> head(wrapped.begin(), wrapped.begin() + static_cast<long>(quarter) - 10);
    EXPECT_EQ(Synth::Peak(std::vector<float>(dropped.begin(), dropped.begin() + static_cast<long>(quarter))), 0.0f);
    EXPECT_NEAR(Synth::Peak(head), 1.0f, 1e-5f);
    EXPECT_EQ(std::vector<float>(dropped.begin() + 3 * static_cast<long>(quarter), dropped.end()),
              std::vector<float>(wrapped.begin() + 3 * static_cast<long>(quarter), wrapped.end()));
}

TEST(Synth, NoteNumbersAreEqualTemperedAroundA440)
{
    struct Case
    {
        int note;
        float hz;
    };
    // Twelve notes double the pitch, and note 60 lies nine below 69: 440 * 2^(-9/12) = 261.6256
    // Hz.
    for (const Case c : {Case{69, 440.0f}, Case{57, 220.0f}, Case{81, 880.0f}, Case{60, 261.6256f}})
        EXPECT_NEAR(Synth::NoteHz(c.note), c.hz, 0.01f) << "note " << c.note;
}
