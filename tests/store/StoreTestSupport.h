/*
 * Gives tests a scratch folder, a temporary environment setting, whole-file helpers and a log line
 * counter. The two classes work by scope: the constructor makes the change and the destructor
 * undoes it, so several in one test are undone in reverse order of declaration. Neither can be
 * copied, as two copies would undo the same change twice. The file helpers take full paths, which
 * a folder's operator/ builds from a name.
 */
#pragma once
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// A fresh folder under the system temp dir, removed afterwards: tests never touch the real data directory.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string of
        // our own.
        std::string pattern = (std::filesystem::temp_directory_path() / "arena-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder";
        m_Path = pattern;
    }
    ~TempDir()
    {
        // With an error_code remove_all reports failure instead of throwing; an exception leaving
        // a destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& _Name) const { return m_Path / _Name; }

    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Path))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no set order, so sorting lets a test compare against a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_Path;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* _Name, const char* _Value) : m_Name(_Name)
    {
        // The old value is copied because setenv may invalidate the pointer from getenv. A
        // variable that was not set leaves m_Old empty, and the destructor then unsets it rather
        // than setting it to "".
        if (const char* old = std::getenv(_Name))
            m_Old = old;
        if (_Value != nullptr)
            setenv(_Name, _Value, 1);
        else
            unsetenv(_Name);
    }
    ~ScopedEnv()
    {
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};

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

// Log lines of a level that contain every given piece of text.
inline int CountLines(const LogCapture& _Log, LogLevel _Level, const std::vector<std::string>& _Pieces)
{
    int count = 0;
    for (const LogEntry& entry : _Log.Entries())
    {
        // With no pieces given, each line of the level counts.
        bool all = entry.level == _Level;
        for (const std::string& piece : _Pieces)
            all = all && entry.message.find(piece) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}
