#pragma once
#include <filesystem>
#include <string>

class KeyValueStore;

// The game's saved progress: one store for the whole application. Until Open succeeds (and after
// Close) it answers from memory, so tests and tools that do not care need no setup.
class Store
{
public:
    static constexpr const char* c_FileName = "progress.db";

    // Opens <_DataDir>/progress.db (see KeyValueStore::Open); false (logged) when no saved progress could be
    // read and the run keeps an empty store in memory.
    static bool Open(const std::filesystem::path& _DataDir);
    static void Close();
    static bool IsPersistent();
    // The progress was read from a file that cannot be written: nothing is saved this run.
    static bool IsReadOnly();

    static bool HasKey(const std::string& _Key);
    static int GetInt(const std::string& _Key, int _Default = 0);
    // Writes are on disk when they return; false (logged) when one failed.
    static bool SetInt(const std::string& _Key, int _Value);
    static std::string GetString(const std::string& _Key, const std::string& _Default = "");
    static bool SetString(const std::string& _Key, const std::string& _Value);
    static bool DeleteKey(const std::string& _Key);
    static bool DeleteAll();
    // Saves the writes that wait for another program's lock; true when none waits.
    static bool Flush();

    // Writes made while a Batch lives are saved together in one transaction when the outermost one ends.
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // The store behind the facade, for code that wants the full interface.
    static KeyValueStore& Instance();
};
