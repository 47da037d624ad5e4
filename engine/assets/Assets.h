#pragma once
#include <filesystem>
#include <string>

// Where the game's data (tuning, resources, shaders, fonts) is found.
class Assets
{
public:
    // $ARENA_ASSETS when set; else an "assets" folder next to or one level above the executable
    // (an installed game); else the source tree the build came from.
    static std::filesystem::path Root();
    static std::filesystem::path Path(const std::string& _Relative);
};
