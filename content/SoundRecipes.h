#pragma once
#include "engine/audio/SoundClip.h"
#include "engine/audio/Synth.h"

// Every sound of the game, as a synthesiser recipe: the source of the sound, rendered when the game
// opens its audio. Nothing is recorded or stored as a file.
enum class GameSound
{
    BUTTON,
    JUMP,
    LAND,
    BUMP,
    WAVE_RISE,
    SMASH_WARNING,
    SMASH_IMPACT,
    SWEEP,
    ROCK_IMPACT,
    METEOR_IMPACT,
    TILE_BREAK,
    USER_DEATH,
    BOT_DEATH,
    KILL,
    COIN,
    VICTORY,
    DEFEAT,
    COUNT,
};

constexpr int c_GameSoundCount = static_cast<int>(GameSound::COUNT);

// The recipe's name is the effect's name in the mixer.
SoundRecipe GameSoundRecipe(GameSound _Sound);

// The two music loops, each a whole number of bars that joins its end to its start without a seam.
constexpr const char* c_MenuMusic = "music_menu";
constexpr const char* c_MatchMusic = "music_match";
SoundClip MenuMusicLoop();
SoundClip MatchMusicLoop();

// Renders every effect and both loops into the open mixer; does nothing when the audio is closed.
// Returns the milliseconds it took.
double LoadGameSounds();
