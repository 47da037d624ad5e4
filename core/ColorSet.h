#pragma once
#include "engine/core/Color.h"

#include <memory>
#include <string>
#include <vector>

// The characters' palette: entry 0 is the user's colour of the interface, the others dress the bots.
// The match reorders the shared palette in memory and the order is kept across scene reloads, so the
// bots do not come back in the same colours every match.
struct ColorSet
{
    std::vector<Color> m_Set;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Set", m_Set);
    }

    // Shuffles every entry but the first, the user's.
    void ShuffleKeepingFirst();

    // The application's palette, read from tuning/ColorSet.json on first use and then kept (with the
    // order the matches give it) until the application ends.
    static const std::shared_ptr<ColorSet>& Shared();
    // Reads a palette file afresh. A missing, broken or empty file is logged (file, field, value) and
    // gives the built-in palette, so a match can always colour its characters.
    static ColorSet Load(const std::string& _FileName);
    // Eight colour-blind-safe hues, the user's first.
    static std::vector<Color> DefaultPalette();

    static constexpr const char* c_FileName = "ColorSet.json";
};
