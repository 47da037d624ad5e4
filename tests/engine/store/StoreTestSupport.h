#pragma once
#include "engine/core/Log.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

inline void WriteFile(const std::filesystem::path& _Path, const std::string& _Bytes)
{
    std::ofstream out(_Path, std::ios::binary);
    out << _Bytes;
}

inline std::string ReadFile(const std::filesystem::path& _Path)
{
    std::ifstream in(_Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
