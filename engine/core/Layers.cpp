/*
 * Translates between layer names, slot numbers and bit masks through one fixed table, in which a
 * name's position is its layer number.
 */
#include "engine/core/Layers.h"

#include <array>

namespace
{
// Built-in slots first, then the game's own layers.
const std::array<std::string, LayerMask::Count>& Table()
{
    static const std::array<std::string, LayerMask::Count> table = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
        "Character", "Collectible", "Tile", "Bullet", "Shield", "Titan", "Hazard", "Ragdoll",
        "Wave", "Reward", "", "", "", "", "", "",
        "", "", "", "", "", "", "", ""};
    return table;
}
} // namespace

int LayerMask::NameToLayer(const std::string& _Name)
{
    // An empty name is answered before the search, so it never resolves to a slot.
    if (_Name.empty())
        return -1;
    const auto& table = Table();
    for (int i = 0; i < Count; ++i)
        if (table[static_cast<size_t>(i)] == _Name)
            return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int _Layer)
{
    // Static because a reference is returned and must outlive the call.
    static const std::string none;
    if (_Layer < 0 || _Layer >= Count)
        return none;
    return Table()[static_cast<size_t>(_Layer)];
}

int LayerMask::GetMask(std::initializer_list<const char*> _Names)
{
    int mask = 0;
    for (const char* name : _Names)
    {
        const int layer = NameToLayer(name);
        // Unknown names add no bit. "Water" in slot 4 and "UI" in slot 5 give 16 | 32 = 48.
        if (layer >= 0)
            mask |= 1 << layer;
    }
    return mask;
}
