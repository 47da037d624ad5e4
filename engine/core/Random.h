#pragma once
#include "engine/core/Quaternion.h"

#include <cstdint>

// The engine's one random generator (xoshiro128**), seedable so that a run can be repeated exactly.
class Random
{
public:
    static void InitState(uint32_t _Seed);
    // Both ends included.
    static float Range(float _Min, float _Max);
    // _Max excluded; answers _Min when _Max <= _Min.
    static int Range(int _Min, int _Max);
    // In [0, 1], both ends included.
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotationUniform();
    static uint32_t NextUInt();

    // Where a stream of draws stands; InitState(seed) and Seeded(seed) start the same stream.
    struct State
    {
        uint32_t words[4];
    };
    static State Seeded(uint32_t _Seed);
    // While one lives, every draw comes from _Stream (and moves it on) instead of the game's stream,
    // which is left exactly where it was: for draws that must not change what the game's draws give
    // (an input generator's, a picture's).
    class Scope
    {
    public:
        explicit Scope(State& _Stream);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        State& m_Stream;
        State m_Game;
    };

    // The looks' own stream, for draws that are only seen (particles, a coin burst): started from the game's seed
    // by InitState, drawn apart from it, so that what a player only sees never moves the match.
    class LooksScope : public Scope
    {
    public:
        LooksScope() : Scope(s_Looks) {}
    };

private:
    static uint32_t s_State[4];
    static State s_Looks;
};
