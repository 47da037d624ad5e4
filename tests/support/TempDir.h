#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A fresh folder under the system's temporary directory, removed with everything in it: tests never touch
// the player's real data directory.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "arena-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder";
        else
            m_Path = pattern;
    }
    ~TempDir()
    {
        std::error_code error;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_Path; }
    std::filesystem::path operator/(const std::string& _Name) const { return m_Path / _Name; }
    std::string File(const std::string& _Name) const { return (m_Path / _Name).string(); }

    // Writes a file below the folder, making the folders on the way.
    std::filesystem::path Write(const std::string& _Relative, const std::string& _Text) const
    {
        const std::filesystem::path file = m_Path / _Relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << _Text;
        return file;
    }
    static std::string Read(const std::filesystem::path& _Path)
    {
        std::ifstream file(_Path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The names of the entries directly in the folder, sorted.
    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_Path;
};
