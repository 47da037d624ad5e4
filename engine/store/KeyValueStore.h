#pragma once
#include <filesystem>
#include <memory>
#include <string>

// A persistent map from string keys to either a 32-bit int or a string, in one SQLite file.
// Every write is on disk when it returns. A key holds one value at a time; reading it as the
// other type answers the default. The store always answers: when no file could be opened it
// keeps its values in memory for the rest of the run.
class KeyValueStore
{
public:
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the file. A damaged file is moved aside as "<name>.broken-<UTC time>"
    // and an empty store takes its place. Returns false, with the error logged, when the store
    // could not use any file and fell back to memory.
    bool Open(const std::filesystem::path& _Path);
    // Back to an empty in-memory store.
    void Close();
    // True while the values go to a file.
    bool IsPersistent() const;
    const std::filesystem::path& path() const { return m_Path; }

    bool HasKey(const std::string& _Key) const;
    int GetInt(const std::string& _Key, int _Default = 0) const;
    std::string GetString(const std::string& _Key, const std::string& _Default = "") const;
    // The setters return false, with the error logged, when the write failed.
    bool SetInt(const std::string& _Key, int _Value);
    bool SetString(const std::string& _Key, const std::string& _Value);
    bool DeleteKey(const std::string& _Key);
    bool DeleteAll();

private:
    struct Database;
    // Opens the in-memory store on first use after Close or a failed Open.
    Database& Db() const;

    mutable std::unique_ptr<Database> m_Db;
    std::filesystem::path m_Path;
};
