#include "core/ColorSet.h"

#include "engine/assets/Tuning.h"
#include "engine/core/Log.h"
#include "util/ExtensionMethodsList.h"

void ColorSet::ShuffleKeepingFirst() { CustomPackages::ExtensionMethodsList::Shuffle(&m_Set, 1); }

const std::shared_ptr<ColorSet>& ColorSet::Shared()
{
    // Lives as long as the application: the shuffled order must outlast every scene.
    static const std::shared_ptr<ColorSet> s_Shared = std::make_shared<ColorSet>(Load(c_FileName));
    return s_Shared;
}

ColorSet ColorSet::Load(const std::string& _FileName)
{
    ColorSet set;
    // Kept when the file or its field cannot be read; Tuning logs why.
    set.m_Set = DefaultPalette();
    Tuning::Load(_FileName, set);
    if (set.m_Set.empty())
    {
        Log::Error("Tuning file " + Tuning::Path(_FileName).string() +
                   ": m_Set: the palette is empty; using the built-in palette");
        set.m_Set = DefaultPalette();
    }
    return set;
}

std::vector<Color> ColorSet::DefaultPalette()
{
    // Okabe-Ito's seven hues plus an indigo: told apart under every common colour blindness.
    return {
        Color::FromBytes(0x56, 0xB4, 0xE9), // sky blue: the user's
        Color::FromBytes(0xE6, 0x9F, 0x00), // orange
        Color::FromBytes(0x00, 0x9E, 0x73), // bluish green
        Color::FromBytes(0xF0, 0xE4, 0x42), // yellow
        Color::FromBytes(0x00, 0x72, 0xB2), // blue
        Color::FromBytes(0xD5, 0x5E, 0x00), // vermillion
        Color::FromBytes(0xCC, 0x79, 0xA7), // reddish purple
        Color::FromBytes(0x33, 0x22, 0x88), // indigo
    };
}
