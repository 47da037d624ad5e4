#pragma once
#include "util/PseudoPool.h"
#include "util/SingletonMB.h"

#include <memory>
#include <string>
#include <vector>

namespace CustomPackages
{
// The scene's source of random player names; bots are named from m_DefaultPool.
class RandomizePseudo : public SingletonMB<RandomizePseudo>
{
public:
    using PoolList = std::vector<std::shared_ptr<const PseudoPool>>;

    // Set by the scene builder.
    std::shared_ptr<const PseudoPool> m_DefaultPool;

    std::string GetRandomPseudo(int _minCharacterCount, int _maxCharacterCount) const;
    // One pool drawn uniformly from _lists answers; empty for no list or an empty one.
    std::string GetRandomPseudo(const PoolList* _lists, int _minCharacterCount, int _maxCharacterCount) const;

    // _count names from the default pool. With _unique, no name repeats: the names are drawn without
    // replacement from the distinct names that fit, and fewer come back (with a warning) when too few fit.
    std::vector<std::string> GetRandomPseudos(int _count, bool _unique, int _minCharacterCount = 1,
                                              int _maxCharacterCount = -1) const;
    // The same from a list of pools: without _unique each name comes from a pool drawn anew; with it,
    // the names are drawn from the distinct names of all the pools together.
    std::vector<std::string> GetRandomPseudos(const PoolList* _lists, int _count, bool _unique,
                                              int _minCharacterCount = 1, int _maxCharacterCount = -1) const;

private:
    static std::vector<std::string> DrawDistinct(const std::vector<const PseudoPool*>& _Pools, int _count,
                                                 int _minCharacterCount, int _maxCharacterCount);
};
} // namespace CustomPackages
