#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The few UTF-8 steps text and text input need. A malformed byte reads as U+FFFD.
namespace Utf8
{
// Decodes the sequence at _Bytes[_At] and moves _At past it.
inline uint32_t Next(const std::string& _Bytes, size_t& _At)
{
    const auto byte = [&](size_t _I) { return static_cast<unsigned char>(_Bytes[_I]); };
    const unsigned char lead = byte(_At);
    int length = 0;
    uint32_t cp = 0;
    if (lead < 0x80)
    {
        ++_At;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        cp = lead & 0x1Fu;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        cp = lead & 0x0Fu;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        cp = lead & 0x07u;
    }
    else
    {
        ++_At;
        return 0xFFFD;
    }
    if (_At + static_cast<size_t>(length) > _Bytes.size())
    {
        ++_At;
        return 0xFFFD;
    }
    for (int i = 1; i < length; ++i)
    {
        const unsigned char c = byte(_At + static_cast<size_t>(i));
        if ((c & 0xC0) != 0x80)
        {
            ++_At;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    _At += static_cast<size_t>(length);
    return cp;
}

inline void Decode(const std::string& _Bytes, std::vector<uint32_t>& _Out)
{
    _Out.clear();
    _Out.reserve(_Bytes.size()); // never fewer bytes than code points: one allocation at most
    for (size_t i = 0; i < _Bytes.size();)
        _Out.push_back(Next(_Bytes, i));
}

inline int Length(const std::string& _Bytes)
{
    int n = 0;
    for (size_t i = 0; i < _Bytes.size(); ++n)
        Next(_Bytes, i);
    return n;
}

// Byte offset of the character with that index (the size when past the end).
inline size_t OffsetOf(const std::string& _Bytes, int _Index)
{
    size_t i = 0;
    for (int n = 0; n < _Index && i < _Bytes.size(); ++n)
        Next(_Bytes, i);
    return i;
}

// The first _Count characters.
inline std::string Truncate(const std::string& _Bytes, int _Count) { return _Bytes.substr(0, OffsetOf(_Bytes, _Count)); }
} // namespace Utf8
