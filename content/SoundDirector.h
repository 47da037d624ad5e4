#pragma once
#include "content/SoundRecipes.h"
#include "core/GamePhase.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

#include <array>
#include <cstdint>

class Character;
class FallingObject;
class Swipe;
class World;

// Opens the sound device, renders the game's sounds into it (once a run) and adds the system that runs
// fades and ducking. A run without a device logs it once and goes on silent. Only the windowed game
// calls it: headless runs never touch sound.
void OpenGameAudio(World& _World);

// Plays the game's sounds: it listens to the moments the game announces (jumps, bumps, deaths, blows,
// impacts, coins, clicks, phase changes) and turns each into an effect, panned by where it happens on
// the screen and quieter the further it is from the user's character; it picks the music for the phase
// and ducks it under the stingers. It reads the game and never changes it.
class SoundDirector : public Behaviour
{
public:
    // The music's level under a stinger, and the gain of sounds far from the user's character.
    static constexpr float c_DuckLevel = 0.2f;
    static constexpr float c_ImpactDuckLevel = 0.45f; // under a fist or a meteor, briefly
    static constexpr float c_ImpactDuckSeconds = 0.4f;
    static constexpr float c_NearDistance = 9.0f; // metres: full gain inside, falling off beyond
    static constexpr float c_FarGain = 0.12f;
    static constexpr float c_PanWidth = 0.8f;
    static constexpr float c_CoinSpacing = 0.045f; // seconds between two coins of a burst
    static constexpr float c_MusicFade = 0.8f;
    // The defeat stinger waits for the user's fall to be heard first.
    static constexpr float c_DefeatDelay = 0.55f;
    // A sweeping hand low over the floor and this fast (m/s) is heard as gusts this far apart (s),
    // each panned where the hand is, so the wind runs across the screen with the arm.
    static constexpr float c_SweepHeight = 3.0f;
    static constexpr float c_SweepSpeed = 10.0f;
    static constexpr float c_SweepGustSpacing = 0.3f;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGamePhaseChanged(GamePhase _Old, GamePhase _New);
    void OnJumped(Character& _Character);
    void OnLanded(Character& _Character);
    void OnBumped(Character& _Self, Character& _Other);
    void OnDied(Character& _Character);
    void OnSmashWarning(Vector3 _Point);
    void OnSmashLanded(Vector3 _Point);
    void OnSwipeStarted(Swipe& _Swipe);
    void OnHazardLanded(FallingObject& _Object, Vector3 _Point);
    void OnTileBroken(Vector3 _Point);
    void OnWaveCreated(Vector3 _Point, bool _IsCharged);
    void OnUserKill(int _KillCount);
    void OnCoinsLanded(int _Count);
    void OnButtonClicked();
    void FollowSweep(const Swipe& _Swipe);

    void Play(GameSound _Sound, float _Volume, float _Pan = 0.0f, float _Pitch = 1.0f);
    void PlayStinger(GameSound _Sound);
    void PlayAt(GameSound _Sound, Vector3 _Point, float _Volume, float _MinGain);
    bool IsUser(const Character& _Character) const;
    // -1 left edge of the screen .. 1 right edge, 0 without a camera or behind it.
    float PanAt(Vector3 _Point) const;
    // 1 at the user's character, falling with the distance to c_FarGain; 0.5 without a living user.
    float GainAt(Vector3 _Point) const;
    // A small, repeatable pitch spread so repeated sounds do not sound stamped.
    float Vary(float _Spread);

    std::array<int, c_GameSoundCount> m_Effects{};
    std::array<float, c_GameSoundCount> m_Lengths{};
    int m_CoinCount = 0;
    int m_CoinIndex = 0;
    float m_CoinTimer = 0.0f;
    int64_t m_TileFrame = -1;
    int64_t m_BumpFrame = -1;
    const Character* m_BumpOther = nullptr; // compared only, never read through
    bool m_DefeatPlayed = false;
    float m_DefeatIn = -1.0f; // seconds of interface time until the defeat stinger, negative for none
    Ref<Swipe> m_Swipe;
    Vector3 m_SweepLast;
    bool m_SweepTracked = false;
    float m_NextGust = 0.0f;
    uint32_t m_Variation = 0x2545f491u;
};
