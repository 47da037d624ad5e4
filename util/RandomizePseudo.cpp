/*
 * Hands out one or several random player names, from the default pool or from a list of pools.
 * Draws that may repeat go one by one to PseudoPool::GetRandomString, while unique ones go to
 * DrawDistinct, which gathers the fitting names before choosing. A shortage shows differently:
 * repeated draws still return _count entries, some of them possibly empty strings, whereas a
 * unique draw returns a shorter list.
 */
#include "util/RandomizePseudo.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <utility>

namespace CustomPackages
{
std::string RandomizePseudo::GetRandomPseudo(int _minCharacterCount, int _maxCharacterCount) const
{
    if (!m_DefaultPool)
    {
        Log::Error("RandomizePseudo on \"" + gameObject().name() + "\" has no default name pool");
        return {};
    }
    return m_DefaultPool->GetRandomString(_minCharacterCount, _maxCharacterCount);
}

std::string RandomizePseudo::GetRandomPseudo(const PoolList* _lists, int _minCharacterCount,
                                             int _maxCharacterCount) const
{
    if (!_lists || _lists->empty())
        return {};
    // The pool is chosen before its names are looked at, so a name in a small pool comes up more
    // often than one in a large pool. An empty entry takes its share too: one among four makes
    // about a quarter of the calls return an empty string.
    const std::shared_ptr<const PseudoPool>& pool = (*_lists)[Random::Range(0, static_cast<int>(_lists->size()))];
    if (!pool)
    {
        Log::Error("RandomizePseudo: the list of name pools holds an empty entry");
        return {};
    }
    return pool->GetRandomString(_minCharacterCount, _maxCharacterCount);
}

std::vector<std::string> RandomizePseudo::GetRandomPseudos(int _count, bool _unique, int _minCharacterCount,
                                                           int _maxCharacterCount) const
{
    std::vector<std::string> names;
    if (!m_DefaultPool)
    {
        Log::Error("RandomizePseudo on \"" + gameObject().name() + "\" has no default name pool");
        return names;
    }
    if (_unique)
        return DrawDistinct({m_DefaultPool.get()}, _count, _minCharacterCount, _maxCharacterCount);
    // A zero or negative _count skips the loop and gives an empty list.
    for (int i = 0; i < _count; ++i)
        names.push_back(m_DefaultPool->GetRandomString(_minCharacterCount, _maxCharacterCount));
    return names;
}

std::vector<std::string> RandomizePseudo::GetRandomPseudos(const PoolList* _lists, int _count, bool _unique,
                                                           int _minCharacterCount, int _maxCharacterCount) const
{
    std::vector<std::string> names;
    if (!_lists || _lists->empty())
        return names;
    if (_unique)
    {
        // Raw pointers are enough, as the caller's list keeps the pools alive during the call.
        // Empty entries are left out because DrawDistinct dereferences every pointer.
        std::vector<const PseudoPool*> pools;
        for (const auto& pool : *_lists)
            if (pool)
                pools.push_back(pool.get());
        if (pools.size() != _lists->size())
            Log::Error("RandomizePseudo: the list of name pools holds an empty entry");
        return DrawDistinct(pools, _count, _minCharacterCount, _maxCharacterCount);
    }
    for (int i = 0; i < _count; ++i)
        names.push_back(GetRandomPseudo(_lists, _minCharacterCount, _maxCharacterCount));
    return names;
}

std::vector<std::string> RandomizePseudo::DrawDistinct(const std::vector<const PseudoPool*>& _Pools, int _count,
                                                       int _minCharacterCount, int _maxCharacterCount)
{
    // A name found in several pools, or twice in one, is kept once and so has the same chance as
    // the others. The search is linear, so the cost grows with the square of the number of
    // distinct names.
    std::vector<std::string> candidates;
    for (const PseudoPool* pool : _Pools)
        for (const std::string& name : pool->_strings)
            if (PseudoPool::Fits(name, _minCharacterCount, _maxCharacterCount) &&
                std::find(candidates.begin(), candidates.end(), name) == candidates.end())
                candidates.push_back(name);
    // A negative count must become 0 here; otherwise n would be negative and resize would take it
    // as a huge size.
    const int wanted = std::max(_count, 0);
    const int available = static_cast<int>(candidates.size());
    if (available < wanted)
        Log::Warning("Only " + std::to_string(available) + " distinct names found with min:" +
                     std::to_string(_minCharacterCount) + " max:" + std::to_string(_maxCharacterCount) + " for " +
                     std::to_string(wanted) + " asked");
    // A partial Fisher-Yates: the first n places end up a uniform draw without replacement.
    const int n = std::min(wanted, available);
    // Drawing from i upwards leaves the places already settled untouched and lets an entry stay
    // where it is. With 5 candidates and n = 2, the draws cover places 0 to 4, then 1 to 4.
    for (int i = 0; i < n; ++i)
        std::swap(candidates[i], candidates[Random::Range(i, available)]);
    // Drops the names not drawn; n is at most the number of candidates, so this never adds blanks.
    candidates.resize(n);
    return candidates;
}
} // namespace CustomPackages
