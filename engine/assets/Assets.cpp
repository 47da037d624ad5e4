#include "engine/assets/Assets.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
fs::path ExecutableDir()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return fs::path(std::string(buffer, static_cast<size_t>(length))).parent_path();
}

// A folder only counts when it holds game data, so a build folder that happens to be called
// "assets" (the tests' own) is not taken for it.
bool LooksLikeAssets(const fs::path& _Dir)
{
    std::error_code ec;
    return fs::is_directory(_Dir / "tuning", ec) || fs::is_directory(_Dir / "resources", ec);
}
} // namespace

fs::path Assets::Root()
{
    if (const char* env = std::getenv("ARENA_ASSETS"); env != nullptr && env[0] != '\0')
        return env;
    const fs::path exe = ExecutableDir();
    if (!exe.empty())
    {
        for (const fs::path& candidate : {exe / ".." / "assets", exe / "assets"})
            if (LooksLikeAssets(candidate))
                return candidate.lexically_normal();
    }
    return ARENA_SOURCE_ASSETS;
}

fs::path Assets::Path(const std::string& _Relative) { return Root() / _Relative; }
