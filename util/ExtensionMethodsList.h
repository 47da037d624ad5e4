#pragma once
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CustomPackages
{
// List helpers of the utility packages. A null list means "no list"; misuse is logged as an error and
// leaves the list as it was.
class ExtensionMethodsList
{
public:
    // Exchanges two elements.
    template <class T>
    static void Swap(std::vector<T>* _List, int _FirstIndex, int _SecondIndex)
    {
        if (!_List)
        {
            Log::Error("Can't swap indexes, the list is null");
            return;
        }
        const int count = Count(*_List);
        if (!InRange(_FirstIndex, count) || !InRange(_SecondIndex, count))
        {
            Log::Error("Can't swap indexes, the list is out of range : " +
                       std::to_string(Offending({_FirstIndex, _SecondIndex}, count)) + " > " + std::to_string(count));
            return;
        }
        std::swap((*_List)[_FirstIndex], (*_List)[_SecondIndex]);
    }

    // Shuffles the elements from _Min on; the ones before keep their places. Every draw covers the whole
    // shuffled range, so with _Min = count - 1 the only draw is the last index and nothing moves.
    template <class T>
    static void Shuffle(std::vector<T>* _List, int _Min)
    {
        if (!_List)
        {
            Log::Error("Can't shuffle, the list is null");
            return;
        }
        if (_Min < 0)
        {
            Log::Error("Can't shuffle, the first shuffled index is negative : " + std::to_string(_Min));
            return;
        }
        const int count = Count(*_List);
        for (int i = _Min; i < count; ++i)
        {
            const int j = Random::Range(_Min, count);
            std::swap((*_List)[i], (*_List)[j]);
        }
    }

    // Rotates by _Offset places: a positive offset moves the last _Offset elements to the front, a
    // negative one moves the first |_Offset| elements to the end.
    template <class T>
    static void Shift(std::vector<T>* _List, int _Offset)
    {
        if (!_List)
        {
            Log::Error("Can't shift, the list is null");
            return;
        }
        if (_Offset == 0)
            return;
        const int64_t places = _Offset < 0 ? -static_cast<int64_t>(_Offset) : _Offset;
        if (places >= static_cast<int64_t>(_List->size()))
        {
            Log::Error("Can't shift, the list does not have enough elements");
            return;
        }
        const auto begin = _List->begin();
        const auto end = _List->end();
        if (_Offset > 0)
            std::rotate(begin, end - places, end);
        else
            std::rotate(begin, begin + places, end);
    }

    // Exchanges the blocks [_BaseFirstIndex, _BaseSecondIndex] and [_DestFirstIndex, _DestSecondIndex]
    // (inclusive, either end first, any lengths, not overlapping); the elements between keep their order.
    template <class T>
    static void SwapRange(std::vector<T>* _List, int _BaseFirstIndex, int _BaseSecondIndex, int _DestFirstIndex,
                          int _DestSecondIndex)
    {
        if (!_List)
        {
            Log::Error("Can't swap index range, the list is null");
            return;
        }
        const int count = Count(*_List);
        const std::initializer_list<int> indexes{_BaseFirstIndex, _BaseSecondIndex, _DestFirstIndex, _DestSecondIndex};
        if (!std::all_of(indexes.begin(), indexes.end(), [count](int _I) { return InRange(_I, count); }))
        {
            Log::Error("Can't swap index range, the list is out of range : " + std::to_string(Offending(indexes, count)) +
                       " > " + std::to_string(count));
            return;
        }
        std::pair<int, int> a = std::minmax(_BaseFirstIndex, _BaseSecondIndex);
        std::pair<int, int> b = std::minmax(_DestFirstIndex, _DestSecondIndex);
        if (b.first < a.first)
            std::swap(a, b);
        if (b.first <= a.second)
        {
            Log::Error("Can't swap index range, the ranges overlap : [" + std::to_string(a.first) + ", " +
                       std::to_string(a.second) + "] and [" + std::to_string(b.first) + ", " +
                       std::to_string(b.second) + "]");
            return;
        }
        // A M B -> B A M -> B M A.
        const auto first = _List->begin() + a.first;
        const int lengthA = a.second - a.first + 1;
        const int lengthB = b.second - b.first + 1;
        std::rotate(first, _List->begin() + b.first, _List->begin() + b.second + 1);
        std::rotate(first + lengthB, first + lengthB + lengthA, _List->begin() + b.second + 1);
    }

private:
    template <class T>
    static int Count(const std::vector<T>& _List)
    {
        return static_cast<int>(_List.size());
    }
    static bool InRange(int _Index, int _Count) { return _Index >= 0 && _Index < _Count; }
    // The index to report: the largest one when any reaches the count, otherwise the negative one.
    static int Offending(std::initializer_list<int> _Indexes, int _Count)
    {
        const int largest = std::max(_Indexes);
        return largest >= _Count ? largest : std::min(_Indexes);
    }
};
} // namespace CustomPackages
