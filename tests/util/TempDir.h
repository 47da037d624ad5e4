/*
 * Gives a test a directory of its own and small helpers to name, write and read files in it;
 * copying is off because two owners would delete the same directory.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "arena-util-XXXXXX").string();
        // mkdtemp overwrites the six X in the buffer; on failure it returns null and m_Path stays
        // empty, so the destructor removes nothing.
        if (mkdtemp(pattern.data()))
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
    std::string File(const std::string& _Name) const { return (m_Path / _Name).string(); }

    std::string Write(const std::string& _Name, const std::string& _Text) const
    {
        // The temporary stream closes at the end of this statement, so the text can be read once
        // Write returns.
        std::ofstream(File(_Name), std::ios::binary) << _Text;
        return File(_Name);
    }
    static std::string Read(const std::string& _Path)
    {
        std::ifstream file(_Path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_Path;
};
