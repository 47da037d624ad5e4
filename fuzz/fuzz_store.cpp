// The bytes as progress.db: the store opens them (keeping aside whatever it finds damaged) and every key
// the game reads is read back, through the store's public calls only.
#include "engine/store/Store.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
const char* const c_Keys[] = {"LevelRotation",           "WinStreak",          "PlayerName",
                              "Currency",                "ShopSelection_HAIRCUTS", "ShopSelection_HAIR_COLORS",
                              "ShopSelection_VEST_COLORS", "ShopSelection_EMBLEMS", "ShopItem_Haircut_Mohawk"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _Data, size_t _Size)
{
    const std::filesystem::path& folder = FuzzFolder();
    // Each input starts from a folder holding only its own file: no copy kept aside by an earlier one.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    WriteBytes(folder / Store::c_FileName, _Data, _Size);

    Store::Open(folder);
    for (const char* key : c_Keys)
    {
        (void)Store::HasKey(key);
        (void)Store::GetInt(key, -1);
        (void)Store::GetString(key, "?");
    }
    Store::Close();
    return 0;
}
