/*
 * Gives a process its temporary folders and writes input files. Each folder is made on first use
 * and removed when its static is destroyed at exit.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
fs::path MakeFolder(const char* _Pattern)
{
    std::string pattern = (fs::temp_directory_path() / _Pattern).string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string must be writable and afterwards
    // holds the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

// The folders go with the process, however it ends normally.
struct Cleanup
{
    fs::path path;
    ~Cleanup()
    {
        // With an error code, remove_all reports a failed removal without throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
} // namespace

const fs::path& FuzzAssets()
{
    // The lambda's result is built directly in the static; a temporary Cleanup would delete the
    // folder as it died.
    static const Cleanup assets = [] {
        Log::SetQuiet(true);
        const fs::path root = MakeFolder("arena-fuzz-assets-XXXXXX");
        for (const char* folder : {"tuning", "resources/ShockwaveData", "resources/ShopItems", "resources/PseudoPools",
                                   "resources/TileSets"})
            fs::create_directories(root / folder);
        setenv("ARENA_ASSETS", root.c_str(), 1);
        return Cleanup{root};
    }();
    return assets.path;
}

const fs::path& FuzzFolder()
{
    static const Cleanup folder = [] {
        Log::SetQuiet(true);
        return Cleanup{MakeFolder("arena-fuzz-data-XXXXXX")};
    }();
    return folder.path;
}

void WriteBytes(const fs::path& _Path, const uint8_t* _Data, size_t _Size)
{
    std::ofstream out(_Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(_Data), static_cast<std::streamsize>(_Size));
}
