#pragma once
#include "engine/core/Log.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// A temporary assets folder that Assets::Root() answers for the test's duration.
class TempAssets : public TempDir
{
public:
    TempAssets() : m_Env("ARENA_ASSETS", path().c_str()) {}

private:
    ScopedEnv m_Env;
};

// Log lines of a level that contain every given piece of text.
inline int CountLines(const LogCapture& _Log, LogLevel _Level, const std::vector<std::string>& _Pieces)
{
    int count = 0;
    for (const LogEntry& entry : _Log.Entries())
    {
        bool all = entry.level == _Level;
        for (const std::string& piece : _Pieces)
            all = all && entry.message.find(piece) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}
