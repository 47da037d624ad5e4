/*
 * Plays sound through a device that records to disk, then measures the recording to see what was
 * heard and when. The usual path is to open Audio, add a rendered tone, play it, sleep while it
 * sounds, close Audio and read the recording back. Sleeps run in real time, so the limits leave
 * room for delays. Bus volumes, pause and ducking are shared state that outlives a test, so tests
 * put them back or start from a known value. The last two tests need no device.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace
{
// A plain tone, loud from its first sample to its last.
SoundClip Tone(float _Seconds, float _Hz = 440.0f)
{
    SoundRecipe recipe{"tone", 1, 0.8f, {}};
    // With no attack, no release and a square wave, the tone is at full level from the first
    // sample, so the loud frames of a recording can be counted against the clip's length. Equal
    // start and end frequencies keep the pitch steady.
    recipe.m_Layers.push_back({.m_Wave = SynthWave::SQUARE, .m_StartHz = _Hz, .m_EndHz = _Hz,
                               .m_Envelope = {.m_Attack = 0.0f, .m_Hold = _Seconds, .m_Release = 0.0f}});
    return Synth::Render(recipe);
}

class AudioOnDisk : public ::testing::Test
{
protected:
    // A member, so it is in place before SetUp opens Audio.
    DiskAudio disk;

    void SetUp() override { ASSERT_TRUE(Audio::Open()); }
    // Runs after tests that have closed Audio themselves, so a second Close must do no harm. The
    // bus volumes are reset because some tests turn them down to 0.
    void TearDown() override
    {
        Audio::Close();
        Audio::SetBusVolume(AudioBus::EFFECTS, 1.0f);
        Audio::SetBusVolume(AudioBus::MUSIC, 1.0f);
    }

    // Quiet lead-in, the effect, and a quiet tail once every channel has stopped; then the file.
    DiskRecording RecordEffect(int _Effect, const EffectParams& _Params)
    {
        DiskAudio::Sleep(0.25);
        Audio::PlayEffect(_Effect, _Params);
        // Waits at most 300 times 10 ms, about 3 seconds, so a channel that never stops fails the
        // test instead of hanging it.
        for (int i = 0; i < 300 && Audio::PlayingEffects() > 0; ++i)
            DiskAudio::Sleep(0.01);
        DiskAudio::Sleep(0.25);
        // Closing comes before reading so that the recording is finished. Audio stays closed
        // afterwards, so a test can call this helper once.
        Audio::Close();
        return disk.Read();
    }
};
} // namespace

TEST_F(AudioOnDisk, AnEffectIsAStretchOfSoundBetweenSilences)
{
    const SoundClip clip = Tone(0.3f);
    const int effect = Audio::AddEffect("tone", clip);
    const DiskRecording recording = RecordEffect(effect, {});
    const int first = recording.FirstLoud();
    const int last = recording.LastLoud();
    ASSERT_GE(first, 0) << "the effect was not heard";
    EXPECT_GT(DiskRecording::Seconds(first), 0.1) << "no silence before the effect";
    EXPECT_GT(DiskRecording::Seconds(recording.Frames() - last), 0.1) << "no silence after the effect";
    // Both ends are loud frames, hence the + 1. At normal pitch one sample gives one frame, with 2
    // frames of slack.
    EXPECT_NEAR(last - first + 1, static_cast<int>(clip.m_Samples.size()), 2);
    EXPECT_GT(recording.Rms(0, first, last), 8000.0);
}

TEST_F(AudioOnDisk, PitchChangesTheLengthAndPanTheSide)
{
    const SoundClip clip = Tone(0.3f);
    const int effect = Audio::AddEffect("tone", clip);
    const DiskRecording recording = RecordEffect(effect, {.m_Volume = 1.0f, .m_Pan = -1.0f, .m_Pitch = 2.0f});
    const int first = recording.FirstLoud();
    ASSERT_GE(first, 0);
    // Pitch 2 runs through the samples twice as fast, so half as many frames are loud.
    EXPECT_NEAR(recording.LastLoud() - first + 1, static_cast<int>(clip.m_Samples.size()) / 2, 2);
    EXPECT_GT(recording.Rms(0), 1000.0);
    EXPECT_EQ(recording.Rms(1), 0.0) << "a hard left pan leaks into the right channel";
}

TEST_F(AudioOnDisk, NoVolumeIsSilence)
{
    struct Case
    {
        const char* name;
        float effectsBus;
        float volume;
    };
    const Case cases[] = {{"effects bus at 0", 0.0f, 1.0f}, {"effect at 0", 1.0f, 0.0f}};
    for (const Case& c : cases)
    {
        // Each case gets its own recording. The fixture has already opened Audio, so it is closed
        // and opened again once caseDisk exists, and the effect is added after that because adding
        // needs an open device.
        DiskAudio caseDisk;
        Audio::Close();
        ASSERT_TRUE(Audio::Open());
        Audio::SetBusVolume(AudioBus::EFFECTS, c.effectsBus);
        const int effect = Audio::AddEffect("tone", Tone(0.2f));
        DiskAudio::Sleep(0.1);
        Audio::PlayEffect(effect, {.m_Volume = c.volume});
        DiskAudio::Sleep(0.4);
        Audio::Close();
        const DiskRecording recording = caseDisk.Read();
        // An empty recording would also pass as silent. About half a second is slept, so more than
        // a quarter second of frames must be there.
        EXPECT_GT(recording.Frames(), DiskRecording::c_Rate / 4) << c.name;
        EXPECT_TRUE(recording.Silent()) << c.name;
    }
}

TEST_F(AudioOnDisk, MusicLoopsUntilStoppedAndItsBusSilencesIt)
{
    ASSERT_TRUE(Audio::AddMusic("loop", Tone(0.25f, 220.0f)));
    Audio::PlayMusic("loop", 0.0f);
    EXPECT_EQ(Audio::CurrentMusic(), "loop");
    // Four times the loop's length: it must still be playing at the end.
    DiskAudio::Sleep(1.0);
    Audio::SetBusVolume(AudioBus::MUSIC, 0.0f);
    Audio::Update(0.0f);
    DiskAudio::Sleep(0.3);
    Audio::Close();
    const DiskRecording recording = disk.Read();
    const int muted = recording.LastLoud();
    ASSERT_GT(muted, 0);
    // The loop lasts 0.25 s, so sound lasting over 0.8 s can't come from a single pass.
    EXPECT_GT(DiskRecording::Seconds(muted - recording.FirstLoud()), 0.8) << "the music stopped before its bus did";
    EXPECT_GT(DiskRecording::Seconds(recording.Frames() - muted), 0.15) << "music at volume 0 is still heard";
}

// The game paused, its music and its effects stand still and carry on from there when it resumes; a click
// of the pause screen is still heard.
TEST_F(AudioOnDisk, SoundStandsStillWhileTheGameIsPaused)
{
    ASSERT_TRUE(Audio::AddMusic("loop", Tone(0.25f, 220.0f)));
    const int click = Audio::AddEffect("click", Tone(0.05f, 880.0f));
    AudioSystem system;
    Audio::PlayMusic("loop", 0.0f);
    // OnFrameBegin carries the pause state from Time over to Audio, so it is called after each
    // change of Time::SetPaused.
    system.OnFrameBegin();
    DiskAudio::Sleep(0.5);
    Time::SetPaused(true);
    system.OnFrameBegin();
    // EXPECT and not ASSERT: returning early here would leave Time paused for the tests that
    // follow.
    EXPECT_TRUE(Audio::IsPaused());
    DiskAudio::Sleep(0.3);
    Audio::PlayEffect(click);
    DiskAudio::Sleep(0.6);
    Time::SetPaused(false);
    system.OnFrameBegin();
    EXPECT_FALSE(Audio::IsPaused());
    DiskAudio::Sleep(0.5);
    Audio::Close();
    const DiskRecording recording = disk.Read();
    // The music, the click alone in the pause, then the music again.
    const auto stretches = recording.Stretches(30, 0.2);
    // The pause lasts 0.3 + 0.6 = 0.9 s. The 0.05 s click starts 0.3 s into it, leaving about 0.3
    // s of quiet before and 0.55 s after, enough to part the three stretches.
    ASSERT_EQ(stretches.size(), 3u);
    EXPECT_LT(DiskRecording::Seconds(stretches[1].last - stretches[1].first), 0.1) << "more than the click in the pause";
    EXPECT_GT(DiskRecording::Seconds(stretches[2].first - stretches[0].last), 0.75);
    EXPECT_GT(DiskRecording::Seconds(stretches[2].last - stretches[2].first), 0.35) << "the music did not come back";
}

TEST(AudioWithoutDevice, SaysSoOnceAndEveryCallDoesNothing)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    EXPECT_FALSE(Audio::Open());
    EXPECT_FALSE(Audio::Open());
    EXPECT_TRUE(Audio::IsRequested());
    EXPECT_FALSE(Audio::IsOpen());
    EXPECT_EQ(Audio::AddEffect("tone", Tone(0.1f)), -1);
    EXPECT_FALSE(Audio::PlayEffect("tone"));
    EXPECT_FALSE(Audio::AddMusic("loop", Tone(0.1f)));
    Audio::PlayMusic("loop");
    Audio::Duck(0.2f, 1.0f);
    Audio::Update(0.1f);
    EXPECT_EQ(Audio::PlayingEffects(), 0);
    // Two failed calls to Open and the calls after them leave one line between them.
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"Audio", "no sound device", "silent"}), 1);
    Audio::Close();
}

// Ducking is worked out from the seconds given to Update, so no device or sleeping is needed. The
// long first Update lets a duck left by another test run out. Then the hold runs from 0 to 1.0 s:
// at 0.5 s the gain is 0.25, and at 0.9 s it still is, although the second duck would have ended
// at 0.7 s. At 1.1 s the hold is over, 0.15 s later the gain is on its way up, and after one more
// second it is back at 1.
TEST(AudioDucking, HoldsTheMusicDownThenLetsItSwellBack)
{
    Audio::Close();
    Audio::Update(5.0f);
    EXPECT_FLOAT_EQ(Audio::DuckGain(), 1.0f);
    Audio::Duck(0.25f, 1.0f);
    Audio::Update(0.5f);
    EXPECT_FLOAT_EQ(Audio::DuckGain(), 0.25f);
    // A shallower duck inside the hold does not lift the music.
    Audio::Duck(0.6f, 0.2f);
    Audio::Update(0.4f);
    EXPECT_FLOAT_EQ(Audio::DuckGain(), 0.25f);
    Audio::Update(0.2f); // the hold ends here
    Audio::Update(0.15f);
    EXPECT_GT(Audio::DuckGain(), 0.25f);
    EXPECT_LT(Audio::DuckGain(), 1.0f);
    Audio::Update(1.0f);
    EXPECT_FLOAT_EQ(Audio::DuckGain(), 1.0f);
}
