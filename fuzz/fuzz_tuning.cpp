// The same bytes as every tuning file at once: each loader reads them, checks them and keeps what is
// sane. A seed of one file is noise to the others, which is a case worth having too.
#include "content/CharacterModelTemplate.h"
#include "content/CharacterTemplates.h"
#include "content/LevelTemplates.h"
#include "content/LevelTuning.h"
#include "content/TileSets.h"
#include "content/TitanTuning.h"
#include "core/ColorSet.h"
#include "engine/assets/Tuning.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _Data, size_t _Size)
{
    const std::filesystem::path tuning = FuzzAssets() / "tuning";
    for (const char* file : {c_LevelsTuningFile, c_TitanTuningFile, "characters.json", "character_model.json",
                             ColorSet::c_FileName, "tilesets.json"})
        WriteBytes(tuning / file, _Data, _Size);

    // The checked values must lay out every level: the checks are what keeps the layout sane.
    const LevelsTuning levels = LoadLevelsTuning();
    const std::vector<LevelLayout> layouts = LevelLayouts(levels);
    const LevelLayout colossal = ColossalLevelLayout(levels);
    (void)layouts;
    (void)colossal;

    const TitanTuning titan = LoadTitanTuning();
    (void)titan;
    CharacterTuning characters;
    Tuning::Load("characters.json", characters);
    characters.Validate(Tuning::Path("characters.json").string());
    const CharacterModelTuning model = LoadCharacterModelTuning();
    (void)model;
    const ColorSet colors = ColorSet::Load(ColorSet::c_FileName);
    (void)colors;
    // Read by the slice tool only; its recipes are checked when a slab is cut.
    TileSetRecipes recipes;
    Tuning::Load("tilesets.json", recipes);
    return 0;
}
