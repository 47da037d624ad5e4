#pragma once
// Records reused instead of freed: a live list, and the spares that finished records went back to, so
// that records coming and going in play allocate nothing once warm.
#include <memory>
#include <vector>

// Appends a record to _Live, a spare one when there is one (left as it was when it went back).
template <class T>
T& TakeSpare(std::vector<std::unique_ptr<T>>& _Live, std::vector<std::unique_ptr<T>>& _Spares)
{
    if (_Spares.empty())
        _Live.push_back(std::make_unique<T>());
    else
    {
        _Live.push_back(std::move(_Spares.back()));
        _Spares.pop_back();
    }
    return *_Live.back();
}
