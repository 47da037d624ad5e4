#pragma once
#include <filesystem>

// Where the user's saved progress lives.
class DataDirectory
{
public:
    // The explicit override (--data-dir) when given, else $XDG_DATA_HOME/shockwave-arena, else
    // $HOME/.local/share/shockwave-arena. Creates the folder. Returns an empty path, with the reason
    // logged as an error, when there is no usable folder; the caller then keeps progress in memory.
    static std::filesystem::path Resolve(const std::filesystem::path& _Override = {});

    static constexpr const char* c_AppFolder = "shockwave-arena";
};
