/*
 * Checks that draws inside a Random::Scope come from the scope's own stream and leave the global
 * one untouched, by comparing interleaved draws with unbroken ones.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> Draws(int _Count)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < _Count; ++i)
        out.push_back(Random::NextUInt());
    return out;
}
} // namespace

TEST(RandomStream, DrawsInAScopeLeaveTheGamesStreamWhereItWasAndCarryOnTheirOwn)
{
    Random::InitState(9);
    const std::vector<uint32_t> game = Draws(6);
    Random::InitState(5);
    const std::vector<uint32_t> own = Draws(4);

    Random::InitState(9);
    Random::State stream = Random::Seeded(5); // the stream InitState(5) starts
    // Two draws here and four after the first scope must join into game's six; three in that scope
    // and one in the next into own's four.
    std::vector<uint32_t> seenGame = Draws(2), seenOwn;
    {
        const Random::Scope scope(stream);
        seenOwn = Draws(3);
    }
    const std::vector<uint32_t> more = Draws(4);
    seenGame.insert(seenGame.end(), more.begin(), more.end());
    {
        const Random::Scope scope(stream);
        seenOwn.push_back(Random::NextUInt());
    }
    EXPECT_EQ(seenGame, game);
    EXPECT_EQ(seenOwn, own);
}
