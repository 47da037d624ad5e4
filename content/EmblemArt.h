#pragma once
#include "engine/render/Texture2D.h"

#include <string>

// The pictures a vest can carry on its front. Each is drawn in code into a 64 x 64 texture: a white shape
// with a dark rim on clear, so that it reads on light and dark vests alike.
enum class Emblem
{
    STAR,
    HEART,
    BOLT,
    CROWN,
    SKULL,
    FLAME,
    MOON,
    DIAMOND,
    PAW,
};
inline constexpr int c_EmblemCount = 9;

// "Star", "Heart", "Bolt", "Crown", "Skull", "Flame", "Moon", "Diamond" or "Paw".
const char* EmblemName(Emblem _Emblem);
// False for a name that is none of those.
bool TryParseEmblem(const std::string& _Name, Emblem& _Out);
// Drawn once and shared; the texture is named "Emblem_<name>".
TexturePtr EmblemTexture(Emblem _Emblem);
