#pragma once
#include "engine/core/Log.h"
#include "tests/support/LogLines.h"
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
