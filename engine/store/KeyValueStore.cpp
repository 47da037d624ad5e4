/*
 * Keeps the map in a SQLite connection with a queue of pending writes in front of it. Setters and
 * deletes queue a PendingWrite; unless a batch is open or a retry comes too early, Flush hands the
 * queue to TrySave, which saves it in one transaction and empties it only after the commit. Find
 * searches the queue before the database, so reads see unsaved writes. Open chooses between the
 * file itself, a memory copy of a file that cannot be written and a replacement for a damaged one.
 * Reads fill m_Unreadable, which tells TrySave what to copy to kv_aside first.
 */
#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/store/StoreDatabase.h"
#include "engine/store/StoreFile.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;
using namespace StoreSql;
using namespace StoreFile;

namespace
{
// After a write found the file held, retries wait only briefly and come at most once a second.
constexpr auto c_RetryInterval = std::chrono::seconds(1);
constexpr auto c_RetryBusyTimeout = std::chrono::milliseconds(50);
} // namespace

KeyValueStore::Batch::Batch(KeyValueStore& _Store) : m_Store(_Store) { m_Store.BeginBatch(); }
KeyValueStore::Batch::~Batch() { m_Store.EndBatch(); }

// Defined here because the header only forward-declares StoreDatabase, and unique_ptr needs the
// complete type to destroy it.
KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore()
{
    // Quietly: the application's store may outlive the log at exit. Close is the call that reports.
    if (!m_Pending.empty() && m_Db != nullptr)
        TrySave(m_BusyTimeout, false);
}

bool KeyValueStore::Open(const fs::path& _Path)
{
    // Saves the old queue to the store that was open until now and resets the state, so nothing
    // queued for one file can land in another.
    Close();
    const std::string name = _Path.string();
    // The returns of false below leave what Close set, Mode::Memory and no connection, so Db makes
    // an empty memory store on first use.
    if (_Path.empty())
    {
        Log::Error("Store: no data directory to keep progress in; progress is kept in memory for this run");
        return false;
    }

    FinishInterruptedReplace(_Path);
    std::error_code ec;
    const bool existed = fs::exists(_Path, ec);
    std::string error;
    if (!existed && !Create(_Path, error))
    {
        Log::Error("Store: cannot create " + name + " (" + error + "); progress is kept in memory for this run");
        return false;
    }

    // Noted before the file is inspected, because a connection to a WAL database can create both
    // side files. The read-only branch removes only those that were not there at this point.
    const fs::path journal = WithSuffix(_Path, "-wal");
    const fs::path index = WithSuffix(_Path, "-shm");
    const bool journalExisted = fs::exists(journal, ec);
    const bool indexExisted = fs::exists(index, ec);
    const bool journalHeldSomething = HasContent(journal);
    Inspection found = Inspect(_Path);
    if (found.verdict == Inspection::Verdict::Failed)
    {
        Log::Error("Store: cannot open " + name + " (" + found.reason + "); progress is kept in memory for this run");
        return false;
    }

    auto db = std::make_unique<StoreDatabase>();
    std::string reason;
    // A verdict other than Sound or Failed keeps this value and so goes on to ReplaceDamaged
    // without a write check.
    WriteCheck check = WriteCheck::Damaged;
    if (found.verdict == Inspection::Verdict::Sound)
        check = OpenForWriting(*db, _Path, found, reason);
    else
        reason = found.reason;

    // A busy file counts as opened. m_Waiting is still false here, so the first write waits the
    // full m_BusyTimeout before it is left in the queue.
    if (check == WriteCheck::Ok || check == WriteCheck::Busy)
    {
        if (check == WriteCheck::Busy)
            Log::Warning("Store: " + name + " is busy (" + reason +
                         "); its progress is read, and writes wait until it is free");
        if (existed && found.empty)
            Log::Warning("Store: " + name + " was an empty file holding no progress; started a new store in it");
        m_Db = std::move(db);
        m_Mode = Mode::File;
        m_Path = _Path;
        return true;
    }
    // Closes the connection before the branches below remove side files or replace the database,
    // which must not happen under an open connection.
    db.reset();

    if (check == WriteCheck::CannotWrite)
    {
        // Read-only connections cannot remove the journal and index they made beside the file.
        if (!journalExisted && !HasContent(journal))
            RemoveQuietly(journal);
        // The journal can hold committed changes, so it goes only when empty. The index needs no
        // such check, as SQLite rebuilds it from the journal.
        if (!indexExisted)
            RemoveQuietly(index);
        Log::Warning("Store: " + name + " cannot be written (" + reason +
                     "); progress is read from it, but nothing is saved this run");
        // c_Schema declares value NOT NULL, so a row with a null value cannot be put into a table
        // made from it.
        std::vector<StoredRow> rows;
        for (StoredRow& row : found.rows)
            if (row.value.type != StoreValue::Type::Null)
                rows.push_back(std::move(row));
        m_Db = ReadIntoMemory(name, rows);
        m_Mode = Mode::ReadOnly;
        m_Path = _Path;
        return true;
    }

    std::vector<StoredRow> kept;
    m_Db = ReplaceDamaged(_Path, reason, found, journalHeldSomething, kept);
    m_Mode = Mode::File;
    // Without a replacement file the run goes on from the rows handed back in kept, and the mode
    // changes so that IsPersistent answers false.
    if (m_Db == nullptr)
    {
        m_Db = ReadIntoMemory(name, kept);
        m_Mode = Mode::ReadOnly;
    }
    m_Path = _Path;
    return true;
}

void KeyValueStore::Close()
{
    // A batch can queue writes before Db has made a connection. Those are bound for a memory store
    // that would be dropped here anyway.
    if (!m_Pending.empty() && m_Db != nullptr)
    {
        m_BatchDepth = 0;
        if (!TrySave(m_BusyTimeout))
        {
            std::vector<std::string> lost;
            for (const PendingWrite& write : m_Pending)
                lost.push_back(Describe(write));
            Log::Error("Store: cannot save to " + (m_Path.empty() ? std::string("memory") : m_Path.string()) + " (" +
                       m_LastError + "); not saved: " + Join(lost));
        }
    }
    m_Db.reset();
    m_Mode = Mode::Memory;
    m_Path.clear();
    m_Pending.clear();
    m_BatchDepth = 0;
    m_Unreadable.clear();
    // m_NextTry needs no reset, because it is read only while m_Waiting is set.
    m_Waiting = false;
    m_SavedTransactions = 0;
}

bool KeyValueStore::IsPersistent() const { return m_Db != nullptr && m_Mode == Mode::File; }

bool KeyValueStore::IsReadOnly() const { return m_Db != nullptr && m_Mode == Mode::ReadOnly; }

StoreDatabase& KeyValueStore::Db() const
{
    if (m_Db == nullptr)
    {
        m_Db = std::make_unique<StoreDatabase>();
        // After a failure the object stays, so the attempt is not repeated until Close. Its
        // statements may be null, which is why Find and TrySave test select and upsert first.
        if (!m_Db->OpenMemory())
            Log::Error("Store: cannot create the in-memory store (" + m_Db->Error() + "); nothing will be kept");
    }
    return *m_Db;
}

KeyValueStore::Lookup KeyValueStore::Find(const std::string& _Key, StoreValue& _Value) const
{
    // What waits to be saved is the newest value.
    for (auto it = m_Pending.rbegin(); it != m_Pending.rend(); ++it)
    {
        // Hides everything older, in the queue and in the database. With the queue {EraseAll, Set
        // a}, a is found and b is absent, whatever the file still holds.
        if (it->kind == PendingWrite::Kind::EraseAll)
            return Lookup::Absent;
        if (it->key != _Key)
            continue;
        if (it->kind == PendingWrite::Kind::Erase)
            return Lookup::Absent;
        _Value = it->value;
        return Lookup::Found;
    }
    const StoreDatabase& db = Db();
    if (db.select == nullptr)
        return Lookup::Failed;
    StatementScope scope(db.select);
    BindText(db.select, 1, _Key);
    const int rc = sqlite3_step(db.select);
    if (rc == SQLITE_ROW)
    {
        _Value = StoreValue::FromColumn(db.select, 0);
        return Lookup::Found;
    }
    if (rc == SQLITE_DONE)
        return Lookup::Absent;
    // Whatever is stored there may be more than the default the caller now gets: keep it aside on write.
    if (m_Unreadable.emplace(_Key, "a value that could not be read").second)
        Log::Error("Store: cannot read key " + QuotedForLog(_Key) + ": " + sqlite3_errmsg(db.db) + "; answering the default");
    return Lookup::Failed;
}

void KeyValueStore::ReportUnreadable(const std::string& _Key, const std::string& _What) const
{
    // emplace inserts only a new key, so repeated reads of the same value log once, until a save
    // or Close removes the entry.
    if (m_Unreadable.emplace(_Key, _What).second)
        Log::Warning("Store: key " + QuotedForLog(_Key) + " holds " + _What +
                     "; answering the default, and keeping that value in table kv_aside if the key is written");
}

bool KeyValueStore::HasKey(const std::string& _Key) const
{
    StoreValue value;
    // A failed read counts as missing, but a value of the wrong type counts as present, even
    // though the getter answers the default for it.
    return Find(_Key, value) == Lookup::Found;
}

int KeyValueStore::GetInt(const std::string& _Key, int _Default) const
{
    StoreValue value;
    if (Find(_Key, value) != Lookup::Found)
        return _Default;
    if (const std::optional<int> number = value.ToInt())
        return *number;
    ReportUnreadable(_Key, value.Describe() + ", not a whole number that fits an int");
    return _Default;
}

std::string KeyValueStore::GetString(const std::string& _Key, const std::string& _Default) const
{
    StoreValue value;
    if (Find(_Key, value) != Lookup::Found)
        return _Default;
    if (std::optional<std::string> text = value.ToText())
        return std::move(*text);
    ReportUnreadable(_Key, value.Describe() + ", not text");
    return _Default;
}

bool KeyValueStore::SetInt(const std::string& _Key, int _Value)
{
    return Write({PendingWrite::Kind::Set, _Key, StoreValue::Int(_Value)});
}

bool KeyValueStore::SetString(const std::string& _Key, const std::string& _Value)
{
    return Write({PendingWrite::Kind::Set, _Key, StoreValue::Text(_Value)});
}

bool KeyValueStore::DeleteKey(const std::string& _Key) { return Write({PendingWrite::Kind::Erase, _Key, {}}); }

bool KeyValueStore::DeleteAll() { return Write({PendingWrite::Kind::EraseAll, {}, {}}); }

void KeyValueStore::EndBatch()
{
    // With two nested batches the inner end lowers the depth to 1 and saves nothing; the outer one
    // reaches 0 and flushes. The test for above zero covers a batch that outlives Close, which has
    // already reset the depth.
    if (m_BatchDepth > 0 && --m_BatchDepth == 0)
        Flush();
}

bool KeyValueStore::Write(PendingWrite _Write)
{
    // Only the newest write of a key waits, so the queue stays as small as the set of keys.
    if (_Write.kind == PendingWrite::Kind::EraseAll)
        m_Pending.clear();
    else
        std::erase_if(m_Pending, [&](const PendingWrite& _Old) {
            // An older EraseAll must stay, because it also covers keys that are only in the
            // database. Set a=1, EraseAll, Set a=2 leaves {EraseAll, Set a=2}.
            return _Old.kind != PendingWrite::Kind::EraseAll && _Old.key == _Write.key;
        });
    m_Pending.push_back(std::move(_Write));
    // Here true means only that the change is queued. EndBatch does the save, and WaitingWrites
    // shows afterwards whether anything is left.
    if (m_BatchDepth > 0)
        return true;
    // While the file is held, a burst of writes (a kill reward each) does not stall a frame each.
    if (m_Waiting && std::chrono::steady_clock::now() < m_NextTry)
        return false;
    return Flush();
}

// Does not look at m_NextTry, so a direct call tries at once, even within a second of a failure.
bool KeyValueStore::Flush()
{
    if (m_Pending.empty())
        return true;
    // Saving now would commit the first part of a batch in a transaction of its own.
    if (m_BatchDepth > 0)
        return false;
    // The shorter wait wins: with m_BusyTimeout at 20 ms a retry waits 20 ms, not 50.
    const std::chrono::milliseconds timeout =
        m_Waiting ? std::min(m_BusyTimeout, std::chrono::duration_cast<std::chrono::milliseconds>(c_RetryBusyTimeout))
                  : m_BusyTimeout;
    return TrySave(timeout);
}

// Saves the whole queue or nothing. On failure m_Pending and m_Unreadable stay untouched, so the
// next call can repeat everything, and m_LastError holds the reason for Close to report.
bool KeyValueStore::TrySave(std::chrono::milliseconds _BusyTimeout, bool _Report)
{
    StoreDatabase& db = Db();
    if (db.upsert == nullptr)
    {
        m_LastError = "the store could not be created";
        return false;
    }
    sqlite3_busy_timeout(db.db, static_cast<int>(_BusyTimeout.count()));
    // Only a value kept aside needs the time.
    const std::string now = m_Unreadable.empty() ? std::string() : UtcTime("%Y-%m-%dT%H:%M:%SZ");
    std::vector<std::string> keptAside;
    const auto keepAside = [&](const std::string& _Key) {
        const auto unreadable = m_Unreadable.find(_Key);
        if (unreadable == m_Unreadable.end())
            return SQLITE_OK;
        StatementScope scope(db.keepAside);
        BindText(db.keepAside, 1, _Key);
        BindText(db.keepAside, 2, now);
        const int rc = sqlite3_step(db.keepAside);
        // No changed row means there was nothing left to copy. With {EraseAll, Set a} and a
        // unreadable, the EraseAll step copies a and deletes it, so the copy before Set a finds no
        // row and a is listed once.
        if (rc == SQLITE_DONE && sqlite3_changes(db.db) > 0)
            keptAside.push_back(QuotedForLog(_Key) + " (" + unreadable->second + ")");
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    const auto apply = [&](const PendingWrite& _Write) {
        sqlite3_stmt* statement = _Write.kind == PendingWrite::Kind::Set     ? db.upsert
                                  : _Write.kind == PendingWrite::Kind::Erase ? db.erase
                                                                             : db.eraseAll;
        StatementScope scope(statement);
        if (_Write.kind != PendingWrite::Kind::EraseAll)
            BindText(statement, 1, _Write.key);
        if (_Write.kind == PendingWrite::Kind::Set)
            _Write.value.Bind(statement, 2);
        const int rc = sqlite3_step(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };

    // BEGIN IMMEDIATE takes the write lock at once, so a held file shows up here and not halfway
    // through the queue.
    int rc = db.Begin();
    for (const PendingWrite& write : m_Pending)
    {
        if (rc != SQLITE_OK)
            break;
        // The delete takes the unreadable values with it, so they are copied aside before it runs.
        if (write.kind == PendingWrite::Kind::EraseAll)
            for (const auto& [key, what] : m_Unreadable)
                if (rc == SQLITE_OK)
                    rc = keepAside(key);
        if (rc == SQLITE_OK && write.kind != PendingWrite::Kind::EraseAll)
            rc = keepAside(write.key);
        if (rc == SQLITE_OK)
            rc = apply(write);
    }
    if (rc == SQLITE_OK)
        rc = db.Commit();
    if (rc != SQLITE_OK)
    {
        // Read before the rollback, whose own statement would replace the connection's message.
        // The rollback is conditional because a failed BEGIN leaves no transaction open.
        m_LastError = db.Error();
        db.RollbackIfOpen();
        // Only the first failure in a row is logged, since m_Waiting then stays set until a save
        // succeeds or the store is closed.
        if (!m_Waiting && _Report)
            Log::Warning("Store: cannot save to " + (m_Path.empty() ? std::string("memory") : m_Path.string()) +
                         " now (" + m_LastError + "); " + std::to_string(m_Pending.size()) +
                         (m_Pending.size() == 1 ? " change waits" : " changes wait") +
                         " and will be tried again at the next save");
        m_Waiting = true;
        m_NextTry = std::chrono::steady_clock::now() + c_RetryInterval;
        return false;
    }

    // Reported only after the commit, because a rollback undoes the copies in kv_aside too.
    for (const std::string& kept : _Report ? keptAside : std::vector<std::string>())
        Log::Warning("Store: before writing over it, kept the old value of " + kept + " in table kv_aside");
    // The written keys no longer hold the unreadable value. If their entries stayed, the next
    // write would copy the new value aside as well. Keys not written keep theirs.
    for (const PendingWrite& write : m_Pending)
        if (write.kind == PendingWrite::Kind::EraseAll)
            m_Unreadable.clear();
        else
            m_Unreadable.erase(write.key);
    if (m_Waiting && _Report)
        Log::Info("Store: saved the " + std::to_string(m_Pending.size()) +
                  (m_Pending.size() == 1 ? " change that waited" : " changes that waited"));
    m_Waiting = false;
    m_Pending.clear();
    ++m_SavedTransactions;
    return true;
}

std::string KeyValueStore::Describe(const PendingWrite& _Write) const
{
    switch (_Write.kind)
    {
    case PendingWrite::Kind::Set:
        return QuotedForLog(_Write.key) + " = " + _Write.value.Describe();
    case PendingWrite::Kind::Erase:
        return "deleting " + QuotedForLog(_Write.key);
    case PendingWrite::Kind::EraseAll:
        break;
    }
    return "deleting every key";
}

