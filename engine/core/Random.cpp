/*
 * Shapes all its random values from NextUInt, which advances the four shared words in s_State. The
 * same seed and the same order of calls therefore repeat the same results. A Scope swaps another
 * stream into those words and swaps it out when it ends, so nested scopes must end in reverse
 * order.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <iterator>

uint32_t Random::s_State[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x85A308D3u};
Random::State Random::s_Looks = {{0x85A308D3u, 0xB7E15162u, 0x243F6A88u, 0x9E3779B9u}};

namespace
{
// _K must lie in 1 to 31: with 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t _X, int _K) { return (_X << _K) | (_X >> (32 - _K)); }

uint32_t SplitMix(uint64_t& _State)
{
    uint64_t z = (_State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

void Fill(uint64_t _Seed, uint32_t (&_Words)[4])
{
    uint64_t s = _Seed;
    for (uint32_t& word : _Words)
        word = SplitMix(s);
    // Four zero words would yield zero for ever, since the generator only shifts, xors, rotates
    // and multiplies them.
    if ((_Words[0] | _Words[1] | _Words[2] | _Words[3]) == 0)
        _Words[0] = 1;
}
} // namespace

void Random::InitState(uint32_t _Seed)
{
    Fill(_Seed, s_State);
    // Any fixed change of the seed gives a stream unrelated to the game's.
    s_Looks = Seeded(_Seed ^ 0x9E3779B9u);
}

Random::State Random::Seeded(uint32_t _Seed)
{
    State seeded;
    Fill(_Seed, seeded.words);
    return seeded;
}

Random::Scope::Scope(State& _Stream) : m_Stream(_Stream)
{
    std::copy(std::begin(s_State), std::end(s_State), m_Game.words);
    std::copy(std::begin(_Stream.words), std::end(_Stream.words), s_State);
}

Random::Scope::~Scope()
{
    // The borrowed stream's progress is saved first; restoring the game's words before that would
    // overwrite it.
    std::copy(std::begin(s_State), std::end(s_State), m_Stream.words);
    std::copy(std::begin(m_Game.words), std::end(m_Game.words), s_State);
}

uint32_t Random::NextUInt()
{
    uint32_t* s = s_State;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::value()
{
    // 24 random bits over 2^24 - 1 steps, so that 0 and 1 can both come out.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float _Min, float _Max) { return _Min + (_Max - _Min) * value(); }

int Random::Range(int _Min, int _Max)
{
    if (_Max <= _Min)
        return _Min;
    // The difference is taken in 64 bits because it can exceed an int, as from -2000000000 to
    // 2000000000.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(_Max) - _Min);
    // Rejection keeps every value equally likely.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // Draws at or above limit, a multiple of span, are thrown away. With span 10 the limit is
    // 4294967290, so the six highest values are redrawn and each remainder has equally many
    // sources.
    uint32_t r;
    do
        r = NextUInt();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(_Min) + r % span);
}

Vector3 Random::insideUnitSphere()
{
    for (;;)
    {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        // Dropping the cube's corners keeps the density even; about half the points pass, so the
        // number of draws used varies.
        if (p.sqrMagnitude() <= 1.0f)
            return p;
    }
}

Vector2 Random::insideUnitCircle()
{
    for (;;)
    {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f)
            return p;
    }
}

Vector3 Random::onUnitSphere()
{
    for (;;)
    {
        const Vector3 p = insideUnitSphere();
        // The bound is on the squared length, so points nearer the centre than 0.01 are redrawn:
        // they have too little length to give a sound direction.
        if (p.sqrMagnitude() > 1e-4f)
            return p.normalized();
    }
}

Quaternion Random::rotationUniform()
{
    // Shoemake's uniform rotation.
    const float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    // The squares of a and b sum to 1, so the result is of unit length up to rounding.
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion{a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)}.normalized();
}
