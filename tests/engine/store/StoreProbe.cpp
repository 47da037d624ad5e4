// store-probe DIR: opens DIR/progress.db as the game does and prints "LevelRotation WinStreak Currency"
// (0 for an absent key). Exits 0 when the store opened clean, 1 when opening it logged a warning or an
// error (damage, a file moved aside, a value that does not read), 2 on a usage error. The crash test
// runs it after every kill.
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

#include <cstdio>
#include <filesystem>

int main(int _Argc, char** _Argv)
{
    if (_Argc != 2)
    {
        std::fprintf(stderr, "usage: store-probe DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path file = std::filesystem::path(_Argv[1]) / "progress.db";
    if (!std::filesystem::exists(file))
    {
        std::fprintf(stderr, "store-probe: %s does not exist\n", file.c_str());
        return 1;
    }
    LogCapture log;
    KeyValueStore store;
    const bool opened = store.Open(file);
    const int rotation = store.GetInt("LevelRotation", 0);
    const int streak = store.GetInt("WinStreak", 0);
    const int currency = store.GetInt("Currency", 0);
    store.Close();
    std::printf("%d %d %d\n", rotation, streak, currency);
    const bool clean = opened && log.CountLevel(LogLevel::Warning) == 0 && log.CountLevel(LogLevel::Error) == 0;
    return clean ? 0 : 1;
}
