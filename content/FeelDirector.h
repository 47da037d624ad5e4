#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"
#include "engine/core/World.h"

#include <cstdint>

class CameraShake;
class Character;
class FallingObject;

// Marks a world whose game scenes get the feel of a hit (the window's); headless runs never have it.
class MatchFeelSystem : public WorldSystem
{
};
void OpenMatchFeel(World& _World);

// The feel of a hit, for the eye only: a camera shake when the titan's fist, a rock or a meteor lands
// near the user's character (weaker the further away), a hit-stop of a few frames on the user's kill and
// on the user's death, a white flash on a character caught by a wave, squash and stretch as a character
// jumps and lands, and dust where it lands. Reduced motion turns all of it off and has the camera follow
// gently instead. It reads the game and
// never changes its outcome: the shake is laid over the camera after its pose, the hit-stop holds game
// time as a pause does, and nothing here draws the game's random numbers.
class FeelDirector : public Behaviour
{
public:
    static constexpr int c_HitStopFrames = 5;
    static constexpr float c_ShakeReach = 10.0f; // metres: full strength inside, falling off beyond
    static constexpr float c_SmashShake = 1.0f;
    static constexpr float c_MeteorShake = 0.85f;
    static constexpr float c_RockShake = 0.5f;
    static constexpr float c_LeastShake = 0.08f; // weaker blows leave the camera alone
    static constexpr float c_UnseenUserShake = 0.4f; // the reach when the user's character is gone

    // Read by the tests: whether a hit-stop holds game time now.
    bool IsHolding() const { return m_HoldUntil >= 0; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnJumped(Character& _Character);
    void OnLanded(Character& _Character);
    void OnDied(Character& _Character);
    void OnSmashLanded(Vector3 _Point);
    void OnHazardLanded(FallingObject& _Object, Vector3 _Point);
    void OnUserKill(int _KillCount);

    bool ReducedMotion() const;
    void Shake(Vector3 _Point, float _Strength);
    void HitStop();
    void Release();

    Ref<CameraShake> m_Shake;
    Template m_Dust;
    int64_t m_HoldUntil = -1; // the frame that lets game time run again, -1 for none
};

// The puff of dust where a character lands: a ring of small grey clouds that spread and fade. Every puff
// has fixed values, so it draws no random numbers.
Template LandingDustTemplate();
