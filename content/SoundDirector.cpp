/*
 * Opens the audio device and turns game events into sound. Awake resolves the effects by name and
 * subscribes the handlers; OnDestroy undoes the subscriptions. Positioned sounds mostly go through
 * PlayAt, which adds distance gain, pan and pitch spread before Play hands them to Audio. Sounds
 * that unfold over time, such as coin bursts, the delayed defeat stinger and sweep gusts, are only
 * armed by their handlers and are then played from Update.
 */
#include "content/SoundDirector.h"

#include "characters/Character.h"
#include "characters/Player.h"
#include "core/FSMManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "match/GameManager.h"
#include "terrain/Tile.h"
#include "titan/FallingObject.h"
#include "titan/Meteor.h"
#include "titan/ShockwaveManager.h"
#include "titan/Smash.h"
#include "titan/Swipe.h"
#include "ui/CurrencyBlaster.h"

#include <algorithm>
#include <cmath>

void OpenGameAudio(World& _World)
{
    // The order matters: once audio has been requested, Open is not tried again and the sounds are
    // not rendered a second time.
    if (!Audio::IsRequested() && Audio::Open())
        LoadGameSounds();
    // Checked apart from the device, so a later call with a new World still gives that world its
    // system, and a repeated call adds no second one.
    if (!_World.GetSystem<AudioSystem>())
        _World.AddSystem<AudioSystem>();
}

// Looks effects up by name, so LoadGameSounds must have registered them before this runs.
void SoundDirector::Awake()
{
    for (int i = 0; i < c_GameSoundCount; ++i)
    {
        // The recipe is rebuilt here only for its name and length; the enum value indexes both
        // arrays, which Play and PlayStinger rely on.
        const SoundRecipe recipe = GameSoundRecipe(static_cast<GameSound>(i));
        m_Effects[static_cast<size_t>(i)] = Audio::FindEffect(recipe.m_Name);
        m_Lengths[static_cast<size_t>(i)] = recipe.Length();
    }
    FSMManager::onGamePhaseChanged.Add(this, &SoundDirector::OnGamePhaseChanged);
    Character::onJumped.Add(this, &SoundDirector::OnJumped);
    Character::onLanded.Add(this, &SoundDirector::OnLanded);
    Character::onBumped.Add(this, &SoundDirector::OnBumped);
    Character::onDied.Add(this, &SoundDirector::OnDied);
    Smash::onWarningShown.Add(this, &SoundDirector::OnSmashWarning);
    Smash::onLanded.Add(this, &SoundDirector::OnSmashLanded);
    Swipe::onStarted.Add(this, &SoundDirector::OnSwipeStarted);
    FallingObject::onLanded.Add(this, &SoundDirector::OnHazardLanded);
    Tile::onBroken.Add(this, &SoundDirector::OnTileBroken);
    ShockwaveManager::onWaveCreated.Add(this, &SoundDirector::OnWaveCreated);
    GameManager::onUserKill.Add(this, &SoundDirector::OnUserKill);
    CurrencyBlaster::onCoinsLanded.Add(this, &SoundDirector::OnCoinsLanded);
    Button::onAnyClick.Add(this, &SoundDirector::OnButtonClicked);
}

// Mirrors Awake line for line. A handler added there needs its removal here, or the event would
// keep calling into a destroyed director.
void SoundDirector::OnDestroy()
{
    FSMManager::onGamePhaseChanged.Remove(this, &SoundDirector::OnGamePhaseChanged);
    Character::onJumped.Remove(this, &SoundDirector::OnJumped);
    Character::onLanded.Remove(this, &SoundDirector::OnLanded);
    Character::onBumped.Remove(this, &SoundDirector::OnBumped);
    Character::onDied.Remove(this, &SoundDirector::OnDied);
    Smash::onWarningShown.Remove(this, &SoundDirector::OnSmashWarning);
    Smash::onLanded.Remove(this, &SoundDirector::OnSmashLanded);
    Swipe::onStarted.Remove(this, &SoundDirector::OnSwipeStarted);
    FallingObject::onLanded.Remove(this, &SoundDirector::OnHazardLanded);
    Tile::onBroken.Remove(this, &SoundDirector::OnTileBroken);
    ShockwaveManager::onWaveCreated.Remove(this, &SoundDirector::OnWaveCreated);
    GameManager::onUserKill.Remove(this, &SoundDirector::OnUserKill);
    CurrencyBlaster::onCoinsLanded.Remove(this, &SoundDirector::OnCoinsLanded);
    Button::onAnyClick.Remove(this, &SoundDirector::OnButtonClicked);
}

void SoundDirector::Update()
{
    if (const Swipe* swipe = m_Swipe.get())
        FollowSweep(*swipe);
    // The timers keep interface time but stand still with the paused game, as the sound itself does.
    if (Time::paused())
        return;
    // Negative means idle. The countdown plays the stinger on the frame it drops below zero and,
    // staying negative, does not fire again.
    if (m_DefeatIn >= 0.0f)
    {
        m_DefeatIn -= Time::unscaledDeltaTime();
        if (m_DefeatIn < 0.0f)
            PlayStinger(GameSound::DEFEAT);
    }
    // The coins of a burst tick in one after another, each a little higher; on interface time, so a
    // slowed game or one held for a hit still hears them land.
    if (m_CoinIndex >= m_CoinCount)
        return;
    m_CoinTimer -= Time::unscaledDeltaTime();
    // A long frame can owe several coins. With 0.1 s elapsed the timer goes from 0 to -0.1, so
    // coins play at -0.1, -0.055 and -0.01, and 0.035 s is left to wait. Adding the spacing
    // instead of resetting the timer keeps the rhythm independent of frame rate.
    while (m_CoinTimer <= 0.0f && m_CoinIndex < m_CoinCount)
    {
        // Runs from 0 to 1 over the burst, so exp2 climbs exactly one octave: five coins play at
        // pitch 1, 1.19, 1.41, 1.68 and 2. A single coin stays at 1, which also avoids dividing by
        // zero.
        const float rise = m_CoinCount > 1 ? static_cast<float>(m_CoinIndex) / static_cast<float>(m_CoinCount - 1) : 0.0f;
        Play(GameSound::COIN, 0.35f, 0.7f, std::exp2(rise));
        ++m_CoinIndex;
        m_CoinTimer += c_CoinSpacing;
    }
}

void SoundDirector::OnGamePhaseChanged(GamePhase /*_Old*/, GamePhase _New)
{
    switch (_New)
    {
    case GamePhase::MAIN_MENU:
    case GamePhase::SHOP: Audio::PlayMusic(c_MenuMusic, c_MusicFade); break;
    case GamePhase::TRANSITION:
    case GamePhase::GAME: Audio::PlayMusic(c_MatchMusic, c_MusicFade); break;
    case GamePhase::PENDING_FAILURE:
    case GamePhase::PRE_FAILURE:
        // The user's fall decides the match even while the bots play on: one stinger, at the fall.
        if (!m_DefeatPlayed)
            m_DefeatIn = c_DefeatDelay;
        m_DefeatPlayed = true;
        break;
    case GamePhase::PRE_VICTORY: PlayStinger(GameSound::VICTORY); break;
    case GamePhase::FAILURE:
    case GamePhase::VICTORY: break;
    }
}

void SoundDirector::OnJumped(Character& _Character)
{
    const Vector3 at = _Character.transform().position();
    // The user's own jump skips the distance gain and keeps a fixed volume; other characters go
    // through PlayAt and fade with distance.
    if (IsUser(_Character))
        Play(GameSound::JUMP, 0.45f, PanAt(at), Vary(0.04f));
    else
        PlayAt(GameSound::JUMP, at, 0.2f, 0.0f);
}

void SoundDirector::OnLanded(Character& _Character)
{
    const Vector3 at = _Character.transform().position();
    if (IsUser(_Character))
        Play(GameSound::LAND, 0.45f, PanAt(at), Vary(0.05f));
    else
        PlayAt(GameSound::LAND, at, 0.18f, 0.0f);
}

void SoundDirector::OnBumped(Character& _Self, Character& _Other)
{
    // Both sides of a bump announce it in the same step: one sound for the pair.
    if (m_BumpFrame == Time::frameCount() && m_BumpOther == &_Self)
        return;
    m_BumpFrame = Time::frameCount();
    // Remembers the partner, so when A reports B first, B's report of A in the same frame matches
    // and is dropped.
    m_BumpOther = &_Other;
    const Vector3 at = (_Self.transform().position() + _Other.transform().position()) * 0.5f;
    const bool user = IsUser(_Self) || IsUser(_Other);
    // A minimum gain of 1 cancels the distance falloff when the user is involved; 0 leaves only
    // the floor inside GainAt.
    PlayAt(GameSound::BUMP, at, user ? 0.7f : 0.45f, user ? 1.0f : 0.0f);
}

void SoundDirector::OnDied(Character& _Character)
{
    const Vector3 at = _Character.transform().position();
    if (IsUser(_Character))
        Play(GameSound::USER_DEATH, 0.75f, PanAt(at));
    else
        PlayAt(GameSound::BOT_DEATH, at, 0.5f, 0.2f);
}

void SoundDirector::OnSmashWarning(Vector3 _Point) { PlayAt(GameSound::SMASH_WARNING, _Point, 0.55f, 0.45f); }

void SoundDirector::OnSmashLanded(Vector3 _Point)
{
    // The titan's fist is heard across the whole arena, and the music gives way under it for a moment.
    PlayAt(GameSound::SMASH_IMPACT, _Point, 0.9f, 0.75f);
    Audio::Duck(c_ImpactDuckLevel, c_ImpactDuckSeconds);
}

// Clearing the tracking makes the first frame record a position only, so no speed is measured
// against the previous swipe's last point. The zeroed gust time lets the first gust sound at once.
void SoundDirector::OnSwipeStarted(Swipe& _Swipe)
{
    m_Swipe = &_Swipe;
    m_SweepTracked = false;
    m_NextGust = 0.0f;
}

void SoundDirector::FollowSweep(const Swipe& _Swipe)
{
    // The swipe object rides in the titan's hand: it rises, comes down at the floor's edge and crosses it.
    const float dt = Time::deltaTime();
    // Without elapsed time there is no speed to compute, and the division below would be by zero;
    // the last position is kept for the next moving frame.
    if (dt <= 0.0f)
        return;
    const Vector3 hand = _Swipe.transform().position();
    if (m_SweepTracked)
    {
        Vector3 step = hand - m_SweepLast;
        // Only horizontal travel counts, so the hand coming straight down is not heard as a sweep.
        // At 60 frames a second the threshold is about 0.17 m a frame.
        step.y = 0.0f;
        const bool sweeping = hand.y < c_SweepHeight && step.magnitude() / dt > c_SweepSpeed;
        if (sweeping && Time::time() >= m_NextGust)
        {
            PlayAt(GameSound::SWEEP, hand, 0.6f, 0.35f);
            m_NextGust = Time::time() + c_SweepGustSpacing;
        }
    }
    m_SweepLast = hand;
    m_SweepTracked = true;
}

void SoundDirector::OnHazardLanded(FallingObject& _Object, Vector3 _Point)
{
    // The test is on the runtime type: anything that is not a Meteor sounds as a rock and leaves
    // the music alone.
    if (dynamic_cast<Meteor*>(&_Object))
    {
        PlayAt(GameSound::METEOR_IMPACT, _Point, 0.75f, 0.4f);
        Audio::Duck(c_ImpactDuckLevel, c_ImpactDuckSeconds);
    }
    else
        PlayAt(GameSound::ROCK_IMPACT, _Point, 0.7f, 0.35f);
}

void SoundDirector::OnTileBroken(Vector3 _Point)
{
    // A meteor breaks many tiles in one frame: one crunch for them all.
    if (m_TileFrame == Time::frameCount())
        return;
    m_TileFrame = Time::frameCount();
    // The first tile reported in a frame sets the position for the whole group.
    PlayAt(GameSound::TILE_BREAK, _Point, 0.5f, 0.3f);
}

void SoundDirector::OnWaveCreated(Vector3 _Point, bool _IsCharged)
{
    PlayAt(GameSound::WAVE_RISE, _Point, _IsCharged ? 0.85f : 0.7f, 0.0f);
}

void SoundDirector::OnUserKill(int /*_KillCount*/) { Play(GameSound::KILL, 0.7f); }

void SoundDirector::OnCoinsLanded(int _Count)
{
    // A burst landing while another still ticks restarts the climb from the bottom.
    m_CoinCount = std::max(_Count, 0);
    m_CoinIndex = 0;
    m_CoinTimer = 0.0f;
}

void SoundDirector::OnButtonClicked() { Play(GameSound::BUTTON, 0.5f, 0.0f, Vary(0.03f)); }

void SoundDirector::Play(GameSound _Sound, float _Volume, float _Pan, float _Pitch)
{
    Audio::PlayEffect(m_Effects[static_cast<size_t>(_Sound)], {_Volume, _Pan, _Pitch});
}

// Ducks the music for the stinger's own length, taken from m_Lengths, so a longer recipe extends
// the duck by itself.
void SoundDirector::PlayStinger(GameSound _Sound)
{
    Play(_Sound, 0.8f);
    Audio::Duck(c_DuckLevel, m_Lengths[static_cast<size_t>(_Sound)]);
}

void SoundDirector::PlayAt(GameSound _Sound, Vector3 _Point, float _Volume, float _MinGain)
{
    // _MinGain is a floor under the distance gain, not a multiplier: a fist at 0.9 with a floor of
    // 0.75 never drops below 0.675.
    const float gain = std::max(GainAt(_Point), _MinGain);
    Play(_Sound, _Volume * gain, PanAt(_Point), Vary(0.05f));
}

bool SoundDirector::IsUser(const Character& _Character) const { return dynamic_cast<const Player*>(&_Character) != nullptr; }

float SoundDirector::PanAt(Vector3 _Point) const
{
    const Camera* camera = Camera::main();
    if (!camera)
        return 0.0f;
    const Vector3 viewport = camera->WorldToViewportPoint(_Point);
    // A point behind the camera has no meaningful screen side, so it plays in the centre.
    if (viewport.z <= 0.0f)
        return 0.0f;
    // Maps viewport x from 0..1 to -1..1, clamps points off screen, then narrows the result: x =
    // 0.75 gives 0.5, then a pan of 0.4. The output stays within 0.8 either side.
    return Mathf::Clamp((viewport.x - 0.5f) * 2.0f, -1.0f, 1.0f) * c_PanWidth;
}

float SoundDirector::GainAt(Vector3 _Point) const
{
    const GameManager* match = GameManager::Instance();
    const Player* user = match ? match->GetPlayer() : nullptr;
    if (!user || user->IsDead())
        return 0.5f;
    Vector3 offset = _Point - user->transform().position();
    // Height is ignored, so something landing from above is judged by its distance along the
    // floor.
    offset.y = 0.0f;
    const float d = offset.magnitude() / c_NearDistance;
    // Inverse-square style falloff: 1 at the user, 0.5 at 9 m, 0.2 at 18 m, and held at c_FarGain
    // from roughly 24 m on.
    return std::max(1.0f / (1.0f + d * d), c_FarGain);
}

float SoundDirector::Vary(float _Spread)
{
    // A xorshift step: the state must never be zero, or it would stay zero; a non-zero seed
    // guarantees that.
    m_Variation ^= m_Variation << 13;
    m_Variation ^= m_Variation >> 17;
    m_Variation ^= m_Variation << 5;
    const float unit = static_cast<float>(m_Variation) / 4294967295.0f;
    // Maps the 0..1 value to a factor around 1, so a spread of 0.05 gives pitches from 0.95 to
    // 1.05.
    return 1.0f + _Spread * (2.0f * unit - 1.0f);
}
