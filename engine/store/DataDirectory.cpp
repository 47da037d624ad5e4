/*
 * Finds the folder for saved progress and makes sure it exists. Choose turns the override or the
 * environment into one candidate path, then Resolve creates that folder and checks it. When the
 * chosen folder cannot be used, the next source is not tried: the result is an empty path.
 */
#include "engine/store/DataDirectory.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// The XDG rules ignore unset, empty and relative values.
fs::path AbsoluteFromEnv(const char* _Name)
{
    const char* value = std::getenv(_Name);
    if (value == nullptr || value[0] == '\0')
        return {};
    const fs::path path(value);
    return path.is_absolute() ? path : fs::path();
}

fs::path Choose(const fs::path& _Override)
{
    if (!_Override.empty())
    {
        std::error_code ec;
        const fs::path absolute = fs::absolute(_Override, ec);
        // If the path cannot be made absolute, the override is still used as given, so it keeps
        // its place ahead of the environment.
        return ec ? _Override : absolute;
    }
    const fs::path xdg = AbsoluteFromEnv("XDG_DATA_HOME");
    if (!xdg.empty())
        return xdg / DataDirectory::c_AppFolder;
    const fs::path home = AbsoluteFromEnv("HOME");
    if (!home.empty())
        return home / ".local" / "share" / DataDirectory::c_AppFolder;
    return {};
}
} // namespace

fs::path DataDirectory::Resolve(const fs::path& _Override)
{
    const fs::path dir = Choose(_Override);
    if (dir.empty())
    {
        Log::Error("Data directory: neither XDG_DATA_HOME nor HOME is set to an absolute path; "
                   "progress will not be saved (use --data-dir DIR)");
        return {};
    }

    std::error_code ec;
    fs::create_directories(dir, ec);
    // The error code decides, because create_directories also returns false for a folder that was
    // already there.
    if (ec)
    {
        Log::Error("Data directory: cannot create " + dir.string() + ": " + ec.message() +
                   "; progress will not be saved");
        return {};
    }
    if (!fs::is_directory(dir, ec))
    {
        Log::Error("Data directory: " + dir.string() + " exists but is not a folder; progress will not be saved");
        return {};
    }
    return dir;
}
