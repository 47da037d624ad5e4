#pragma once
#include "engine/audio/SoundClip.h"
#include "engine/core/World.h"

#include <string>

// The two volumes a player sets: everything that is not music, and the music.
enum class AudioBus
{
    EFFECTS,
    MUSIC,
};

struct EffectParams
{
    float m_Volume = 1.0f; // 0..1, times the effects bus
    float m_Pan = 0.0f;    // -1 left .. 1 right
    float m_Pitch = 1.0f;  // playback speed: 2 is an octave up and half as long
};

// Sound output: one-shot effects on mixer channels, a looping music stream with fades and ducking, and a
// volume per bus. Without a sound device it says so once and every call does nothing, so the game
// never waits on or stops for sound. Main thread only.
class Audio
{
public:
    // Opens the default device (SDL_AUDIODRIVER picks the driver). The first call decides: false and one
    // logged line when there is no device; later calls return the same answer without a word.
    static bool Open();
    // Stops everything, frees the sounds and the device; a later Open starts afresh.
    static void Close();
    static bool IsOpen();
    // Open has been called (whatever it answered): the game wants sound in this run.
    static bool IsRequested();

    // Effects and music are stored by name; adding a name again replaces it. Nothing is kept while closed.
    static int AddEffect(const std::string& _Name, const SoundClip& _Clip);
    // The id of a named effect, -1 when there is none.
    static int FindEffect(const std::string& _Name);
    // Starts an effect on a free channel (the oldest one when all are busy); false when closed or unknown.
    static bool PlayEffect(int _Effect, const EffectParams& _Params = {});
    static bool PlayEffect(const std::string& _Name, const EffectParams& _Params = {});
    static void StopEffects();

    static bool AddMusic(const std::string& _Name, const SoundClip& _Loop);
    // Loops the named music; the one playing fades out first, then the new one fades in. The music already
    // playing (or about to) is left alone.
    static void PlayMusic(const std::string& _Name, float _FadeSeconds = 0.5f);
    static void StopMusic(float _FadeSeconds = 0.5f);
    // The music playing or about to play; empty for none.
    static std::string CurrentMusic();

    // 0..1; applies at once to the sounds playing.
    static void SetBusVolume(AudioBus _Bus, float _Volume);
    static float BusVolume(AudioBus _Bus);
    // Holds the music down at _Level (0..1) for _Seconds, then lets it swell back; a stinger plays over it.
    static void Duck(float _Level, float _Seconds);
    // The music's gain from ducking alone (1 when not ducked).
    static float DuckGain();

    // Holds the music and the effects playing where they are, ducking and fades included; effects started
    // meanwhile (the interface's clicks) play as usual. Resuming carries every sound on from where it stood.
    static void SetPaused(bool _Paused);
    static bool IsPaused();
    // Advances ducking and queued music by _Seconds of real time; nothing moves while paused.
    static void Update(float _Seconds);
    // Channels playing an effect now.
    static int PlayingEffects();

    static constexpr int c_Channels = 24;
};

// Calls Audio::Update once a frame with the real time elapsed, so fades and ducking run on whatever the
// game's clock does (slowed, held for a hit), and pauses the sound while the game is paused. The world that runs the audio closes it when it ends, before the
// mixer's thread could outlive the sounds it plays.
class AudioSystem : public WorldSystem
{
public:
    ~AudioSystem() override;
    void OnFrameBegin() override;

private:
    double m_Last = -1.0;
};
