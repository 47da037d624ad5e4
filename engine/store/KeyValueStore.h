#pragma once
#include "engine/store/StoreValue.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct StoreDatabase;

// A persistent map from string keys to either a 32-bit int or a string, in one SQLite file.
// Every write is on disk when it returns, unless another program holds the file: then it waits in a
// queue, reads see it at once, and it is saved at the next write or Flush. The store always answers:
// when no file could be used it keeps its values in memory for the rest of the run.
class KeyValueStore
{
public:
    // Writes made while a Batch lives are saved together, in one transaction, when the outermost Batch
    // ends: a kill never leaves half of them on disk.
    class Batch
    {
    public:
        explicit Batch(KeyValueStore& _Store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& m_Store;
    };

    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the file and checks it fully. A damaged file is moved aside as
    // "<name>.broken-<UTC time>"; every value that still reads back is carried into a new store that takes
    // its place, and one warning says what was kept and what was lost. A file that cannot be written
    // (read-only file or folder) is read into memory and played on without saving, said once.
    // Returns false, with the error logged, when no file's values could be used and the store fell back to
    // an empty memory store.
    bool Open(const std::filesystem::path& _Path);
    // Saves what waits (logging what could not be saved), then back to an empty in-memory store.
    void Close();
    // True while the values go to a file.
    bool IsPersistent() const;
    // True when the values were read from a file that cannot be written: nothing is saved this run.
    bool IsReadOnly() const;
    const std::filesystem::path& path() const { return m_Path; }

    bool HasKey(const std::string& _Key) const;
    // A stored real or text that is exactly a whole number reads as that number. A value that cannot be
    // read as asked answers the default and is logged once; before that key is written again its old
    // value is copied to the table kv_aside, so nothing is overwritten unseen.
    int GetInt(const std::string& _Key, int _Default = 0) const;
    std::string GetString(const std::string& _Key, const std::string& _Default = "") const;
    // The setters return false, with the reason logged, when the write is not on disk yet (it waits) or
    // cannot be saved at all this run.
    bool SetInt(const std::string& _Key, int _Value);
    bool SetString(const std::string& _Key, const std::string& _Value);
    bool DeleteKey(const std::string& _Key);
    bool DeleteAll();

    // Tries again to save the writes that wait (a safe point: a phase change, the end of the run); true when
    // none waits any more. While the file is held, writes themselves try again at most once a second.
    bool Flush();
    int WaitingWrites() const { return static_cast<int>(m_Pending.size()); }
    // Transactions saved since Open: a batch of writes counts once.
    int SavedTransactions() const { return m_SavedTransactions; }
    // How long a write waits for another program's lock before it is queued.
    void SetBusyTimeout(std::chrono::milliseconds _Timeout) { m_BusyTimeout = _Timeout; }
    std::chrono::milliseconds BusyTimeout() const { return m_BusyTimeout; }

    void BeginBatch() { ++m_BatchDepth; }
    void EndBatch();

private:
    enum class Mode
    {
        Memory,
        File,
        ReadOnly,
    };
    struct PendingWrite
    {
        enum class Kind
        {
            Set,
            Erase,
            EraseAll,
        };
        Kind kind = Kind::Set;
        std::string key;
        StoreValue value;
    };
    enum class Lookup
    {
        Absent,
        Found,
        Failed,
    };

    // Opens the in-memory store on first use after Close or a failed Open.
    StoreDatabase& Db() const;
    Lookup Find(const std::string& _Key, StoreValue& _Value) const;
    void ReportUnreadable(const std::string& _Key, const std::string& _What) const;
    bool Write(PendingWrite _Write);
    bool TrySave(std::chrono::milliseconds _BusyTimeout, bool _Report = true);
    std::string Describe(const PendingWrite& _Write) const;

    mutable std::unique_ptr<StoreDatabase> m_Db;
    Mode m_Mode = Mode::Memory;
    std::filesystem::path m_Path;
    std::vector<PendingWrite> m_Pending;
    int m_BatchDepth = 0;
    // Keys whose stored value a read could not use, with what it was: kept aside before they are written.
    mutable std::map<std::string, std::string> m_Unreadable;
    bool m_Waiting = false;
    std::string m_LastError;
    int m_SavedTransactions = 0;
    std::chrono::steady_clock::time_point m_NextTry{};
    std::chrono::milliseconds m_BusyTimeout{2000};
};
