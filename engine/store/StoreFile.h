#pragma once
// Checks and repairs of the store's file: the read-only look at it, the proof that it takes writes, the
// new store built beside it, and the move of a damaged one aside.
#include "engine/store/StoreDatabase.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace StoreFile
{
// What a read-only look at an existing file found.
struct Inspection
{
    enum class Verdict
    {
        Sound,
        // The content cannot be trusted: the file is replaced by a new store holding what could be read.
        Damaged,
        // The file could not be read for another reason (permissions, locks, a folder in its place).
        Failed,
    };
    Verdict verdict = Verdict::Failed;
    int code = SQLITE_OK;
    std::string reason;
    bool hasTable = false;
    bool hasAside = false;
    // No object at all: a zero-byte file, or one SQLite made but nobody filled.
    bool empty = false;
    // The first row of every text key, as it reads back.
    std::vector<StoredRow> rows;
    // Rows that could not be carried over, described for the log.
    std::vector<std::string> lost;

    void Lose(const std::string& _What)
    {
        if (std::find(lost.begin(), lost.end(), _What) == lost.end())
            lost.push_back(_What);
    }
};

enum class WriteCheck
{
    Ok,
    // Another program holds the write lock: the file is sound, writes wait for it.
    Busy,
    // Permissions, a read-only file system, a full disk: the values are read, nothing is saved.
    CannotWrite,
    // The file refuses writes though it may be written (a damaged header): replaced like other damage.
    Damaged,
};

// Reads an existing file without changing it: its full integrity check, its layout and every row.
Inspection Inspect(const std::filesystem::path& _Path);
// Opens a sound file for writing and proves a write goes through (rolled back).
WriteCheck OpenForWriting(StoreDatabase& _Db, const std::filesystem::path& _Path, const Inspection& _Found,
                          std::string& _Reason);
// Makes an empty store at a path where there is none: built beside and renamed in, so a kill never leaves
// a half-made store at the path.
bool Create(const std::filesystem::path& _Path, std::string& _Error);
// A replacement store left complete beside the file by a run that ended before putting it in place.
void FinishInterruptedReplace(const std::filesystem::path& _Path);
// A store in memory holding the values as they were read, for a run that plays on without its file.
std::unique_ptr<StoreDatabase> ReadIntoMemory(const std::string& _Name, const std::vector<StoredRow>& _Rows);
// Carries every value of a damaged file that still reads back into a new store built beside it, moves the
// file aside and puts the new store in its place, with one line saying what was kept and what was lost.
// Returns the new store open for writing, or null (logged as an error) when the values can only be kept in
// memory; _Kept holds them either way.
std::unique_ptr<StoreDatabase> ReplaceDamaged(const std::filesystem::path& _Path, const std::string& _Reason,
                                              Inspection& _Found, bool _KeepJournal, std::vector<StoredRow>& _Kept);

std::filesystem::path WithSuffix(const std::filesystem::path& _Path, const std::string& _Suffix);
bool HasContent(const std::filesystem::path& _Path);
void RemoveQuietly(const std::filesystem::path& _Path);
std::string Join(const std::vector<std::string>& _Items);
} // namespace StoreFile
