// The bytes as a wave kind, a shop item and a tile set: loaded, checked, and the item built into the
// catalogue with the game's own art.
#include "content/ShopArt.h"
#include "content/TileSets.h"
#include "engine/assets/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "shop/ShopCatalogue.h"
#include "titan/ShockwaveData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _Data, size_t _Size)
{
    const std::filesystem::path resources = FuzzAssets() / "resources";
    WriteBytes(resources / "ShockwaveData" / "Fuzz.json", _Data, _Size);
    if (const ShockwaveDataPtr wave = ShockwaveData::Load("Fuzz"))
    {
        // A wave that passed its checks is evaluated across its whole profile, as the tiles do.
        for (int i = 0; i <= 16; ++i)
        {
            const float t = static_cast<float>(i) / 16.0f;
            (void)wave->m_StartCurve.Evaluate(t);
            (void)wave->m_EndCurve.Evaluate(t);
        }
    }

    WriteBytes(resources / "ShopItems" / "Fuzz.json", _Data, _Size);
    static const std::shared_ptr<const ShopArt> art = SharedShopArt();
    const auto files = Resources::LoadAll<ShopItemFile>("ShopItems");
    (void)Resources::Load<ShopItemFile>("ShopItems/Fuzz");
    (void)BuildShopCatalogue(files, *art, "ShopItems");

    WriteBytes(resources / "TileSets" / "Fuzz.json", _Data, _Size);
    (void)LoadTileSet("Fuzz");
    return 0;
}
