/*
 * Tests the game's sound from the recipes to what the mixer puts out. The first tests render
 * effects and music loops in memory and measure their length, peak and loudness. Most others let
 * the mixer write to a file: they open the audio, raise a game event, step frames, close the audio
 * and only then read the recording for loud and silent parts. The mixer runs in real time while
 * frames are stepped by hand, which is why those tests sleep between steps. The last fixtures load
 * the whole game scene, also without a working device and without audio requested at all.
 */
#include "content/SoundDirector.h"
#include "content/SoundRecipes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/Synth.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "titan/ShockwaveManager.h"
#include "titan/Smash.h"
#include "titan/Swipe.h"
#include "ui/CurrencyBlaster.h"
#include "tests/content/GameSceneFixture.h"
#include "tests/support/DiskAudio.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(GameSounds, EveryRecipeRendersTheSameAudibleSoundEveryTime)
{
    std::set<std::string> names;
    for (int i = 0; i < c_GameSoundCount; ++i)
    {
        const SoundRecipe recipe = GameSoundRecipe(static_cast<GameSound>(i));
        SCOPED_TRACE(recipe.m_Name);
        EXPECT_TRUE(names.insert(recipe.m_Name).second) << "two sounds share a name";
        const SoundClip clip = Synth::Render(recipe);
        // The measurements below need samples, so an empty clip ends the test here.
        ASSERT_FALSE(clip.Empty());
        // Compares sample by sample with no tolerance, so a recipe that uses noise must produce
        // the same noise on each render.
        EXPECT_EQ(clip.m_Samples, Synth::Render(recipe).m_Samples);
        EXPECT_NEAR(Synth::Peak(clip.m_Samples), recipe.m_Peak, 1e-4f);
        // The peak alone would accept a single click in silence; the average level requires a
        // sound with some body.
        EXPECT_GT(Synth::Rms(clip.m_Samples), 0.05f);
        EXPECT_LT(clip.Duration(), 3.0f);
    }
}

TEST(GameSounds, MusicLoopsAreWholeBarsAudibleAndRepeatable)
{
    struct Case
    {
        const char* name;
        SoundClip (*make)();
        // The length the loop must have: 8 bars of 4 beats at the given beats per minute. The
        // menu's 96 gives 32 * 0.625 = 20 s, the match's 128 gives 32 * 0.46875 = 15 s.
        float seconds;
    };
    const Case cases[] = {{"menu", MenuMusicLoop, 8 * 4 * 60.0f / 96.0f}, {"match", MatchMusicLoop, 8 * 4 * 60.0f / 128.0f}};
    for (const Case& c : cases)
    {
        const SoundClip loop = c.make();
        // Off by one sample at most; a longer error would put the loop's seam beside the beat.
        EXPECT_NEAR(loop.Duration(), c.seconds, 1.0f / SoundClip::c_SampleRate) << c.name;
        const float peak = Synth::Peak(loop.m_Samples);
        EXPECT_GT(peak, 0.1f) << c.name;
        EXPECT_GT(Synth::Rms(loop.m_Samples), 0.15f * peak) << c.name;
        EXPECT_EQ(loop.m_Samples, c.make().m_Samples) << c.name;
        // Every second of the loop holds sound: no gap where a note was lost.
        for (size_t start = 0; start + SoundClip::c_SampleRate <= loop.m_Samples.size(); start += SoundClip::c_SampleRate)
        {
            // Windows are one second long and do not overlap; a remainder shorter than a second is
            // not measured. The limit is lower than the one for the whole loop, because a single
            // second may be quieter than the average.
            const std::vector<float> second(loop.m_Samples.begin() + static_cast<long>(start),
                                            loop.m_Samples.begin() + static_cast<long>(start + SoundClip::c_SampleRate));
            EXPECT_GT(Synth::Rms(second), 0.08f * peak) << c.name << " at " << start / SoundClip::c_SampleRate << " s";
        }
    }
}

namespace
{
// A scene of one sound director over a mixer that writes to a file.
class DirectorOnDisk : public ::testing::Test
{
protected:
    // Declared before the driver, so it is in place before SetUp opens the audio and is destroyed
    // after the driver.
    DiskAudio disk;
    HeadlessDriver driver{3};

    void SetUp() override
    {
        InstallGameSystems(driver.world());
        OpenGameAudio(driver.world());
        ASSERT_TRUE(Audio::IsOpen());
        driver.world().CreateGameObject("SoundDirector").AddComponent<SoundDirector>();
        // Gives the new director its first frames before a test raises an event.
        driver.Step(2);
    }
    void TearDown() override
    {
        // The director is destroyed before the audio is closed. After Record the audio is already
        // closed, and the call below is a second one.
        driver.world().DestroyAll();
        Audio::Close();
    }

    // A quiet lead-in, then _Moment, then frames until every effect is done and a quiet tail.
    DiskRecording Record(const std::function<void()>& _Moment)
    {
        DiskAudio::Sleep(0.25);
        _Moment();
        driver.Step(2);
        // At least 10 ms a turn, so 400 turns allow 4 s or more, while every recipe is shorter
        // than 3 s. The limit keeps an effect that never ends from hanging the test.
        for (int i = 0; i < 400 && Audio::PlayingEffects() > 0; ++i)
        {
            driver.Step();
            DiskAudio::Sleep(0.01);
        }
        DiskAudio::Sleep(0.25);
        // Closed before reading, so the mixer no longer writes to the file. A test can therefore
        // call Record only once unless it opens the audio again.
        Audio::Close();
        return disk.Read();
    }
};
} // namespace

TEST_F(DirectorOnDisk, ASmashIsHeardBetweenSilences)
{
    const DiskRecording recording = Record([] { Smash::onLanded.Raise(Vector3{2.0f, 0.0f, 5.0f}); });
    const int first = recording.FirstLoud(30);
    const int last = recording.LastLoud(30);
    // A negative index means that nothing passed the threshold of 30.
    ASSERT_GE(first, 0) << "the smash was not heard";
    EXPECT_GT(DiskRecording::Seconds(first), 0.1);
    EXPECT_GT(DiskRecording::Seconds(recording.Frames() - last), 0.1);
    const double impact = GameSoundRecipe(GameSound::SMASH_IMPACT).Length();
    // The range is wide because the measured part runs from the first to the last loud frame, and
    // a tail that sinks below the threshold is not counted.
    EXPECT_GT(DiskRecording::Seconds(last - first), 0.5 * impact);
    EXPECT_LT(DiskRecording::Seconds(last - first), 1.5 * impact);
    EXPECT_GT(recording.Rms(0, first, last) + recording.Rms(1, first, last), 1000.0);
}

TEST_F(DirectorOnDisk, NothingHappeningIsSilence)
{
    const DiskRecording recording = Record([] {});
    // Shows that the mixer did run: a recording without frames would pass as silent too.
    EXPECT_GT(recording.Frames(), DiskRecording::c_Rate / 4);
    EXPECT_TRUE(recording.Silent());
}

TEST_F(DirectorOnDisk, ASmashWithTheEffectsTurnedDownIsSilence)
{
    Audio::SetBusVolume(AudioBus::EFFECTS, 0.0f);
    const DiskRecording recording = Record([] { Smash::onLanded.Raise(Vector3{2.0f, 0.0f, 5.0f}); });
    // The volume is set through a static call, so it is put back here and not left at 0 for the
    // next test.
    Audio::SetBusVolume(AudioBus::EFFECTS, 1.0f);
    EXPECT_GT(recording.Frames(), DiskRecording::c_Rate / 4);
    EXPECT_TRUE(recording.Silent());
}

// The coins of a burst tick one after another; paused, they wait and then carry on, none lost and none
// heard in the pause.
TEST_F(DirectorOnDisk, TheCoinTicksWaitWhileTheGameIsPaused)
{
    // Steps and sleeps together, so game time and the mixer's clock move on at about the same
    // pace; 0.4 s is about 24 frames.
    const auto frames = [this](double _Seconds) {
        for (double t = 0.0; t < _Seconds; t += 1.0 / 60.0)
        {
            driver.Step();
            DiskAudio::Sleep(1.0 / 60.0);
        }
    };
    DiskAudio::Sleep(0.25);
    CurrencyBlaster::onCoinsLanded.Raise(30);
    frames(0.4);
    Time::SetPaused(true);
    // Frames go on during the pause, so ticks that ignored it would be heard here and join the two
    // stretches into one.
    frames(0.7);
    Time::SetPaused(false);
    frames(1.6);
    DiskAudio::Sleep(0.25);
    Audio::Close();
    const DiskRecording recording = disk.Read();
    // Ticks 45 ms apart lie far closer than 0.3 s and count as one stretch; only the pause of 0.7
    // s is long enough to split them.
    const auto stretches = recording.Stretches(30, 0.3);
    ASSERT_EQ(stretches.size(), 2u) << "the ticks ran on through the pause";
    // Less than the 0.7 s of the pause, which leaves the last tick 0.2 s to fade.
    EXPECT_GT(DiskRecording::Seconds(stretches[1].first - stretches[0].last), 0.5);
    // The burst is 30 ticks 45 ms apart: 1.3 s of ticking in all, split by the pause.
    const double ticking = DiskRecording::Seconds(stretches[0].last - stretches[0].first) +
                           DiskRecording::Seconds(stretches[1].last - stretches[1].first);
    EXPECT_GT(ticking, 1.1);
}

TEST_F(DirectorOnDisk, ASweepIsHeardOnlyWhileTheHandCrossesTheFloor)
{
    struct Case
    {
        const char* name;
        float height;
        float metresPerFrame;
        bool heard;
    };
    // One case meets both conditions and each of the others breaks one, height or speed. At 0.7 a
    // frame, 40 frames carry the hand from x = 20 to x = -8.
    const Case cases[] = {{"low and fast", 0.8f, 0.7f, true}, {"raised", 25.0f, 0.7f, false}, {"low and still", 0.8f, 0.0f, false}};
    for (const Case& c : cases)
    {
        // Each case needs a recording of its own, so the audio is closed and opened again once the
        // new disk is in place.
        DiskAudio caseDisk;
        Audio::Close();
        OpenGameAudio(driver.world());
        ASSERT_TRUE(Audio::IsOpen());
        GameObject& hand = driver.world().CreateGameObject("Hand");
        hand.transform().SetPosition({20.0f, c.height, 0.0f});
        hand.AddComponent<Swipe>();
        DiskAudio::Sleep(0.1);
        for (int frame = 0; frame < 40; ++frame)
        {
            hand.transform().SetPosition(hand.transform().position() + Vector3{-c.metresPerFrame, 0.0f, 0.0f});
            driver.Step();
            DiskAudio::Sleep(1.0 / 60.0);
        }
        DiskAudio::Sleep(0.1);
        Audio::Close();
        // Removed at once, so the next case has only its own hand in the world.
        driver.world().DestroyImmediate(&hand);
        const DiskRecording recording = caseDisk.Read();
        // 40 frames of 1/60 s and two pauses of 0.1 s come to about 0.87 s, so half a second shows
        // that the mixer ran.
        EXPECT_GT(recording.Frames(), DiskRecording::c_Rate / 2) << c.name;
        EXPECT_EQ(!recording.Silent(), c.heard) << c.name;
    }
}

namespace
{
class GameSound_Scene : public GameSceneFixture
{
protected:
    void TearDown() override
    {
        // The scene is taken down first, while the audio is still open.
        GameSceneFixture::TearDown();
        Audio::Close();
    }
};
} // namespace

TEST_F(GameSound_Scene, WithoutASoundDeviceTheMatchPlaysOnAfterOneLine)
{
    // SDL finds no driver of this name, so opening the device fails as on a machine without sound.
    ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    OpenGameAudio(driver.world());
    LoadGame();
    // The director is built although no device opened, so the match below raises its sounds with
    // nothing to play them.
    ASSERT_NE(driver.world().FindObjectOfType<SoundDirector>(), nullptr);
    SkipToMatch();
    driver.StepSeconds(20.0f);
    EXPECT_NE(phase(), GamePhase::MAIN_MENU);
    EXPECT_GT(Time::time(), 19.0f);
    // Adds up three levels, so the line may have any of them, but a message repeated for each
    // sound would push the sum above 1.
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"Audio"}) + CountLines(log, LogLevel::Error, {"Audio"}) +
                  CountLines(log, LogLevel::Info, {"Audio"}),
              1);
}

namespace
{
// The game scene in its menu (nobody moves yet), its sounds written to a file and its music turned off.
class GameSound_OnDisk : public GameSound_Scene
{
protected:
    DiskAudio disk;

    void SetUp() override
    {
        GameSound_Scene::SetUp();
        // Saved silent, so the menu loop that the load starts is never heard: on a busy machine the mixer
        // can write some of it before the load is over.
        Store::SetInt("MusicVolume", 0);
        // Opened before LoadGame, because a scene loaded without audio requested gets no director.
        OpenGameAudio(driver.world());
        ASSERT_TRUE(Audio::IsOpen());
        Audio::SetBusVolume(AudioBus::MUSIC, 0.0f);
        LoadGame();
        // After the load too, which puts the saved volumes in effect.
        Audio::SetBusVolume(AudioBus::MUSIC, 0.0f);
        driver.Step(2);
    }
    void TearDown() override
    {
        // Music is turned up again before the base class closes the audio.
        Audio::SetBusVolume(AudioBus::MUSIC, 1.0f);
        GameSound_Scene::TearDown();
    }
    Vector3 User() { return match().GetPlayer()->transform().position(); }

    // Each moment in turn, a second and a half apart, then the stretches of sound in the file.
    std::vector<DiskRecording::Stretch> Record(const std::vector<std::function<void()>>& _Moments, DiskRecording& _Out)
    {
        // Only one frame is stepped for each moment, so the scene hardly moves between them. The
        // stretches come back in the order of the moments, provided each sound fades early enough
        // to leave 0.25 s of silence before the next.
        for (const std::function<void()>& moment : _Moments)
        {
            DiskAudio::Sleep(0.3);
            moment();
            driver.Step();
            DiskAudio::Sleep(1.2);
        }
        DiskAudio::Sleep(0.3);
        Audio::Close();
        _Out = disk.Read();
        return _Out.Stretches(30, 0.25);
    }
    static int Peak(const DiskRecording& _Recording, const DiskRecording::Stretch& _Stretch)
    {
        int peak = 0;
        // Looks at both channels and includes the last frame of the stretch.
        for (int i = _Stretch.first; i <= _Stretch.last; ++i)
            peak = std::max({peak, std::abs(_Recording.At(i, 0)), std::abs(_Recording.At(i, 1))});
        return peak;
    }
};
} // namespace

TEST_F(GameSound_OnDisk, AWaveRisingFarFromTheUserIsQuieterThanOneAtItsFeet)
{
    const Vector3 user = User();
    DiskRecording recording;
    const auto stretches = Record({[&] { ShockwaveManager::onWaveCreated.Raise(user, false); },
                                   [&] { ShockwaveManager::onWaveCreated.Raise(user + Vector3{0.0f, 0.0f, 30.0f}, false); }},
                                  recording);
    // Both stretches are indexed below; one alone would mean a wave went unheard or the two ran
    // together.
    ASSERT_EQ(stretches.size(), 2u);
    const int nearPeak = Peak(recording, stretches[0]);
    const int farPeak = Peak(recording, stretches[1]);
    EXPECT_GT(nearPeak, 4 * farPeak) << "near " << nearPeak << ", far " << farPeak;
    EXPECT_GT(farPeak, 0);
}

TEST_F(GameSound_OnDisk, ABlowIsHeardOnTheSideOfTheScreenItLandsOn)
{
    const Vector3 user = User();
    DiskRecording recording;
    const auto stretches = Record({[&] { Smash::onLanded.Raise(user + Vector3{-12.0f, 0.0f, 0.0f}); },
                                   [&] { Smash::onLanded.Raise(user + Vector3{12.0f, 0.0f, 0.0f}); }},
                                  recording);
    ASSERT_EQ(stretches.size(), 2u);
    const auto& left = stretches[0];
    const auto& right = stretches[1];
    // Channel 0 is left and 1 is right. Each blow is compared with itself across the channels, so
    // its overall loudness does not matter.
    EXPECT_GT(recording.Rms(0, left.first, left.last), 1.5 * recording.Rms(1, left.first, left.last));
    EXPECT_GT(recording.Rms(1, right.first, right.last), 1.5 * recording.Rms(0, right.first, right.last));
}

TEST_F(GameSound_Scene, AHeadlessGameBuildsNoSoundDirector)
{
    LoadGame();
    // Nothing here opens the audio. What counts is that it was requested: with a request that
    // failed, the director is still built.
    EXPECT_FALSE(Audio::IsRequested());
    EXPECT_EQ(driver.world().FindObjectOfType<SoundDirector>(), nullptr);
}
