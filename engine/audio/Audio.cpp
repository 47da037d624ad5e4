/*
 * Plays effects and music through SDL_mixer, with all state in one AudioState that Close resets.
 * PlayEffect picks a channel, renders the clip into that channel's own buffer and hands it to the
 * mixer, so a playing sound does not depend on the stored clip. PlayMusic queues a track, and
 * Update, which AudioSystem calls once a frame, starts it when no other music is playing and also
 * moves the ducking gain. The mixer reads voice buffers and WAV images while they play, so both
 * must stay in place until it has stopped.
 */
#include "engine/audio/Audio.h"

#include "engine/core/Time.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int c_OutputChannels = 2;
constexpr int c_ChunkFrames = 1024;
// How fast a duck pulls the music down, and how long it takes to swell back.
constexpr float c_DuckAttackSeconds = 0.08f;
constexpr float c_DuckReleaseSeconds = 0.6f;

// A mixer channel and the stereo buffer it plays: the effect rendered with its volume, pan and pitch.
// The chunk points into the buffer; both are ours, so starting an effect allocates nothing once the
// buffer has grown to the longest sound.
struct Voice
{
    Mix_Chunk chunk{};
    std::vector<int16_t> buffer;
    uint64_t startedAt = 0;
};

struct Effect
{
    std::string name;
    SoundClip clip;
};

struct Music
{
    std::string name;
    std::vector<uint8_t> wav; // the stream reads from here while it plays
    Mix_Music* music = nullptr;
};

struct AudioState
{
    bool requested = false;
    bool open = false;
    // An effect's id is its index here; entries are replaced in place and not removed before
    // Close, so an id holds until then.
    std::vector<Effect> effects;
    std::vector<std::unique_ptr<Music>> music;
    std::array<Voice, Audio::c_Channels> voices;
    uint64_t started = 0;
    std::array<float, 2> bus{1.0f, 1.0f};
    float duck = 1.0f;
    float duckLevel = 1.0f;
    float duckHold = 0.0f;
    int currentMusic = -1;
    // Index of the track waiting for the music before it to end, -1 for none; while set, it counts
    // as the wanted track ahead of currentMusic.
    int pendingMusic = -1;
    int pendingFadeMs = 0;
    bool paused = false;
};

AudioState& State()
{
    static AudioState state;
    return state;
}

int MixerVolume(float _Volume) { return static_cast<int>(std::lround(std::clamp(_Volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

void ApplyMusicVolume()
{
    const AudioState& state = State();
    Mix_VolumeMusic(MixerVolume(state.bus[static_cast<int>(AudioBus::MUSIC)] * state.duck));
}

// Writes the lowest byte first whatever the machine's own order: 44100 (0xAC44) in four bytes
// becomes 44 AC 00 00.
void PutLittleEndian(std::vector<uint8_t>& _Out, uint32_t _Value, int _Bytes)
{
    for (int i = 0; i < _Bytes; ++i)
        _Out.push_back(static_cast<uint8_t>((_Value >> (8 * i)) & 0xffu));
}

// A 16-bit mono WAV image: the music stream decodes it as it plays.
std::vector<uint8_t> EncodeWav(const SoundClip& _Clip)
{
    // Two bytes a sample: one second is 88200 data bytes, the RIFF size field says 88236, and the
    // image with its 44-byte header is 88244 bytes long.
    const uint32_t dataBytes = static_cast<uint32_t>(_Clip.m_Samples.size() * 2);
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    const auto tag = [&](const char* _Tag) { wav.insert(wav.end(), _Tag, _Tag + 4); };
    tag("RIFF");
    PutLittleEndian(wav, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    PutLittleEndian(wav, 16, 4);
    PutLittleEndian(wav, 1, 2); // PCM
    PutLittleEndian(wav, 1, 2); // mono
    PutLittleEndian(wav, SoundClip::c_SampleRate, 4);
    PutLittleEndian(wav, SoundClip::c_SampleRate * 2, 4);
    PutLittleEndian(wav, 2, 2);
    PutLittleEndian(wav, 16, 2);
    tag("data");
    PutLittleEndian(wav, dataBytes, 4);
    for (const float sample : _Clip.m_Samples)
    {
        // Clamping before scaling keeps the value within -32767..32767, so the cast cannot
        // overflow; the unsigned cast below keeps its bit pattern.
        const int16_t value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        PutLittleEndian(wav, static_cast<uint16_t>(value), 2);
    }
    return wav;
}

int FindMusic(const std::string& _Name)
{
    const AudioState& state = State();
    for (size_t i = 0; i < state.music.size(); ++i)
        if (state.music[i]->name == _Name)
            return static_cast<int>(i);
    return -1;
}

// Takes the first idle channel or, when all are busy, the one whose effect started first, which
// PlayEffect then cuts off. Mix_Playing counts a paused channel as busy.
int FreeChannel()
{
    AudioState& state = State();
    int oldest = 0;
    for (int i = 0; i < Audio::c_Channels; ++i)
    {
        if (!Mix_Playing(i))
            return i;
        if (state.voices[static_cast<size_t>(i)].startedAt < state.voices[static_cast<size_t>(oldest)].startedAt)
            oldest = i;
    }
    return oldest;
}

// Resamples the mono clip at _Pitch into the voice's stereo buffer, with an equal-power pan.
void RenderVoice(Voice& _Voice, const SoundClip& _Clip, const EffectParams& _Params)
{
    // The step is how far the read position moves per output frame, so 2 gives half the length and
    // 0.5 twice. The bounds keep the buffer to about four times the clip's frames at most.
    const double step = std::clamp(static_cast<double>(_Params.m_Pitch), 0.25, 4.0);
    // The clip must hold at least one sample, or size() - 1 wraps round; AddEffect turns empty
    // clips away. One second at pitch 2 gives 44099 / 2 = 22049 whole steps, plus the first frame:
    // 22050.
    const size_t frames = static_cast<size_t>(static_cast<double>(_Clip.m_Samples.size() - 1) / step) + 1;
    _Voice.buffer.resize(frames * c_OutputChannels);
    // Pan -1..1 becomes an angle from 0 to a quarter turn. The centre gives cos = sin = 0.707, and
    // since the squares add up to 1, the power stays the same wherever the sound sits.
    const float angle = (std::clamp(_Params.m_Pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    const float volume = std::clamp(_Params.m_Volume, 0.0f, 1.0f) * 32767.0f;
    const float left = std::cos(angle) * volume;
    const float right = std::sin(angle) * volume;
    const size_t last = _Clip.m_Samples.size() - 1;
    for (size_t i = 0; i < frames; ++i)
    {
        const double at = static_cast<double>(i) * step;
        const size_t index = std::min(static_cast<size_t>(at), last);
        const float blend = static_cast<float>(at - static_cast<double>(index));
        const float next = _Clip.m_Samples[std::min(index + 1, last)];
        const float sample = std::clamp(_Clip.m_Samples[index] + (next - _Clip.m_Samples[index]) * blend, -1.0f, 1.0f);
        _Voice.buffer[2 * i] = static_cast<int16_t>(std::lround(sample * left));
        _Voice.buffer[2 * i + 1] = static_cast<int16_t>(std::lround(sample * right));
    }
    // Zero tells the mixer that it does not own the samples; they belong to the voice's vector.
    _Voice.chunk.allocated = 0;
    _Voice.chunk.abuf = reinterpret_cast<Uint8*>(_Voice.buffer.data());
    _Voice.chunk.alen = static_cast<Uint32>(_Voice.buffer.size() * sizeof(int16_t));
    _Voice.chunk.volume = MIX_MAX_VOLUME;
}
} // namespace

bool Audio::Open()
{
    AudioState& state = State();
    if (state.requested)
        return state.open;
    // Set before the first attempt, so a failure is remembered too and later calls return false
    // without trying again.
    state.requested = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    // No format changes allowed: the mixer converts, so every buffer we hand it is 16-bit stereo.
    if (Mix_OpenAudioDevice(SoundClip::c_SampleRate, AUDIO_S16SYS, c_OutputChannels, c_ChunkFrames, nullptr, 0) != 0)
    {
        Log::Warning(std::string("Audio: no sound device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(c_Channels);
    state.open = true;
    Mix_Volume(-1, MixerVolume(state.bus[static_cast<int>(AudioBus::EFFECTS)]));
    ApplyMusicVolume();
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("Audio: ") + (driver ? driver : "unknown") + " driver, " +
              std::to_string(SoundClip::c_SampleRate) + " Hz stereo");
    return true;
}

void Audio::Close()
{
    AudioState& state = State();
    if (state.open)
    {
        // The order matters: stop the sounds, free the music, close the device, and only then
        // reset the state, which frees the buffers the mixer was reading.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (const std::unique_ptr<Music>& music : state.music)
            Mix_FreeMusic(music->music);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The bus volumes carry over; everything else, requested included, starts afresh, so effect
    // ids from before are void.
    const std::array<float, 2> bus = state.bus;
    state = AudioState{};
    state.bus = bus;
}

bool Audio::IsOpen() { return State().open; }

bool Audio::IsRequested() { return State().requested; }

int Audio::AddEffect(const std::string& _Name, const SoundClip& _Clip)
{
    AudioState& state = State();
    if (!state.open || _Clip.Empty())
        return -1;
    const int existing = FindEffect(_Name);
    if (existing >= 0)
    {
        // A channel may be playing the old one from its own buffer; that buffer is untouched.
        state.effects[static_cast<size_t>(existing)].clip = _Clip;
        return existing;
    }
    state.effects.push_back({_Name, _Clip});
    return static_cast<int>(state.effects.size()) - 1;
}

int Audio::FindEffect(const std::string& _Name)
{
    const AudioState& state = State();
    for (size_t i = 0; i < state.effects.size(); ++i)
        if (state.effects[i].name == _Name)
            return static_cast<int>(i);
    return -1;
}

bool Audio::PlayEffect(int _Effect, const EffectParams& _Params)
{
    AudioState& state = State();
    // Index -1, as FindEffect returns for an unknown name, is refused here; a volume of zero or
    // less takes up no channel.
    if (!state.open || _Effect < 0 || _Effect >= static_cast<int>(state.effects.size()) || _Params.m_Volume <= 0.0f)
        return false;
    const int channel = FreeChannel();
    Voice& voice = state.voices[static_cast<size_t>(channel)];
    // Halting waits for the mixer to let go of the channel, so its buffer can be rewritten.
    Mix_HaltChannel(channel);
    RenderVoice(voice, state.effects[static_cast<size_t>(_Effect)].clip, _Params);
    voice.startedAt = ++state.started;
    Mix_Volume(channel, MixerVolume(state.bus[static_cast<int>(AudioBus::EFFECTS)]));
    return Mix_PlayChannel(channel, &voice.chunk, 0) >= 0;
}

bool Audio::PlayEffect(const std::string& _Name, const EffectParams& _Params)
{
    return PlayEffect(FindEffect(_Name), _Params);
}

void Audio::StopEffects()
{
    if (State().open)
        Mix_HaltChannel(-1);
}

bool Audio::AddMusic(const std::string& _Name, const SoundClip& _Loop)
{
    AudioState& state = State();
    if (!state.open || _Loop.Empty())
        return false;
    if (FindMusic(_Name) >= 0)
    {
        Log::Error("Audio: music \"" + _Name + "\" is already loaded; the first one stays");
        return false;
    }
    auto music = std::make_unique<Music>();
    music->name = _Name;
    music->wav = EncodeWav(_Loop);
    // The RWops reads straight from wav without copying, so the buffer must outlive the stream;
    // the 1 below makes the mixer close the RWops itself.
    SDL_RWops* source = SDL_RWFromConstMem(music->wav.data(), static_cast<int>(music->wav.size()));
    music->music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!music->music)
    {
        Log::Error("Audio: music \"" + _Name + "\" cannot be loaded: " + Mix_GetError());
        return false;
    }
    state.music.push_back(std::move(music));
    return true;
}

void Audio::PlayMusic(const std::string& _Name, float _FadeSeconds)
{
    AudioState& state = State();
    if (!state.open)
        return;
    const int index = FindMusic(_Name);
    if (index < 0)
    {
        Log::Error("Audio: no music named \"" + _Name + "\"");
        return;
    }
    // A queued track counts before the one still fading out: with A fading and B queued, asking
    // for B changes nothing and asking for A queues it again.
    const int wanted = state.pendingMusic >= 0 ? state.pendingMusic : state.currentMusic;
    if (index == wanted && Mix_PlayingMusic())
        return;
    const int fadeMs = static_cast<int>(std::max(_FadeSeconds, 0.0f) * 1000.0f);
    state.pendingMusic = index;
    state.pendingFadeMs = fadeMs;
    if (Mix_PlayingMusic() && !Mix_PausedMusic())
    {
        if (Mix_FadingMusic() != MIX_FADING_OUT)
            Mix_FadeOutMusic(fadeMs);
    }
    // Starts the track at once if nothing is playing; zero seconds add no ducking time, and while
    // paused the track stays queued.
    Update(0.0f);
}

void Audio::StopMusic(float _FadeSeconds)
{
    AudioState& state = State();
    if (!state.open)
        return;
    // Both are cleared, so Update starts nothing after the fade and CurrentMusic is empty while
    // the old track still sounds.
    state.pendingMusic = -1;
    state.currentMusic = -1;
    Mix_FadeOutMusic(static_cast<int>(std::max(_FadeSeconds, 0.0f) * 1000.0f));
}

std::string Audio::CurrentMusic()
{
    const AudioState& state = State();
    const int index = state.pendingMusic >= 0 ? state.pendingMusic : state.currentMusic;
    return index >= 0 ? state.music[static_cast<size_t>(index)]->name : std::string();
}

void Audio::SetBusVolume(AudioBus _Bus, float _Volume)
{
    AudioState& state = State();
    state.bus[static_cast<int>(_Bus)] = std::clamp(_Volume, 0.0f, 1.0f);
    if (!state.open)
        return;
    if (_Bus == AudioBus::EFFECTS)
        Mix_Volume(-1, MixerVolume(state.bus[static_cast<int>(AudioBus::EFFECTS)]));
    else
        ApplyMusicVolume();
}

float Audio::BusVolume(AudioBus _Bus) { return State().bus[static_cast<int>(_Bus)]; }

void Audio::Duck(float _Level, float _Seconds)
{
    AudioState& state = State();
    const float level = std::clamp(_Level, 0.0f, 1.0f);
    // Overlapping stingers: the deeper duck and the longer hold win.
    state.duckLevel = state.duckHold > 0.0f ? std::min(state.duckLevel, level) : level;
    state.duckHold = std::max(state.duckHold, _Seconds);
}

float Audio::DuckGain() { return State().duck; }

void Audio::SetPaused(bool _Paused)
{
    AudioState& state = State();
    // AudioSystem calls this every frame, so only a change may reach the mixer; pausing all
    // channels again would also stop the effects started during the pause.
    if (state.paused == _Paused)
        return;
    state.paused = _Paused;
    if (!state.open)
        return;
    if (_Paused)
    {
        Mix_PauseMusic();
        Mix_Pause(-1);
    }
    else
    {
        Mix_ResumeMusic();
        Mix_Resume(-1);
    }
}

bool Audio::IsPaused() { return State().paused; }

void Audio::Update(float _Seconds)
{
    AudioState& state = State();
    if (state.paused)
        return;
    const float dt = std::max(_Seconds, 0.0f);
    if (state.duckHold > 0.0f)
    {
        state.duckHold = std::max(state.duckHold - dt, 0.0f);
        // The fall is linear and stops at the level: a frame of 1/60 s takes off about 0.21.
        state.duck = std::max(state.duckLevel, state.duck - dt / c_DuckAttackSeconds);
    }
    else
        state.duck = std::min(1.0f, state.duck + dt / c_DuckReleaseSeconds);
    if (!state.open)
        return;
    ApplyMusicVolume();
    if (state.pendingMusic >= 0 && !Mix_PlayingMusic())
    {
        Mix_Music* music = state.music[static_cast<size_t>(state.pendingMusic)]->music;
        if (Mix_FadeInMusic(music, -1, state.pendingFadeMs) != 0)
            Log::Error("Audio: music \"" + state.music[static_cast<size_t>(state.pendingMusic)]->name +
                       "\" does not start: " + Mix_GetError());
        // Done after a failed start as well, so the error is logged once and not every frame.
        state.currentMusic = state.pendingMusic;
        state.pendingMusic = -1;
    }
}

int Audio::PlayingEffects() { return State().open ? Mix_Playing(-1) : 0; }

AudioSystem::~AudioSystem() { Audio::Close(); }

void AudioSystem::OnFrameBegin()
{
    Audio::SetPaused(Time::paused());
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    Audio::Update(m_Last < 0.0 ? 0.0f : static_cast<float>(now - m_Last));
    // Kept current while paused too, so the first frame after a pause does not count the whole
    // pause as elapsed time.
    m_Last = now;
}
