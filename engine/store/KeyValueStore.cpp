#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// One table; the value column has no declared type, so SQLite keeps each value exactly as bound
// (an int stays an integer, a string stays text) and reads never convert between the two.
constexpr const char* c_Schema = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

constexpr const char* c_SelectSql = "SELECT value FROM kv WHERE key = ?1";
constexpr const char* c_UpsertSql = "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)";
constexpr const char* c_DeleteSql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* c_DeleteAllSql = "DELETE FROM kv";

// Another process holding the file can make us wait; a short wait beats a lost write.
constexpr int c_BusyTimeoutMs = 500;

// Puts a shared statement back to its unused state however the caller leaves.
class StatementScope
{
public:
    explicit StatementScope(sqlite3_stmt* _Statement) : m_Statement(_Statement) {}
    ~StatementScope()
    {
        sqlite3_reset(m_Statement);
        sqlite3_clear_bindings(m_Statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* m_Statement;
};

void BindText(sqlite3_stmt* _Statement, int _Index, const std::string& _Text)
{
    // Static: the statement is stepped and reset before the string can go away.
    sqlite3_bind_text64(_Statement, _Index, _Text.data(), _Text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

enum class OpenStatus
{
    Ok,
    // The file is there but its content cannot be trusted: it gets moved aside.
    Damaged,
    // The file could not be used for another reason (permissions, locks, disk); it is left alone.
    Failed,
};

bool IsDamageCode(int _Code)
{
    const int primary = _Code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UtcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &utc);
    return buffer;
}

fs::path WithSuffix(const fs::path& _Path, const std::string& _Suffix)
{
    fs::path result = _Path;
    result += _Suffix;
    return result;
}
} // namespace

struct KeyValueStore::Database
{
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;

    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database()
    {
        for (sqlite3_stmt* statement : {select, upsert, erase, eraseAll})
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    std::string Error() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

    // Runs a fixed statement (no outside input: setup and checks only) and hands each row to _OnRow.
    template <class OnRow>
    int Run(const char* _Sql, OnRow&& _OnRow)
    {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db, _Sql, -1, &statement, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW)
        {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW)
                _OnRow(statement);
        }
        sqlite3_finalize(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    int Run(const char* _Sql)
    {
        return Run(_Sql, [](sqlite3_stmt*) {});
    }

    static std::string Column(sqlite3_stmt* _Statement, int _Index)
    {
        const unsigned char* text = sqlite3_column_text(_Statement, _Index);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    }

    int PrepareStatements()
    {
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {c_SelectSql, &select}, {c_UpsertSql, &upsert}, {c_DeleteSql, &erase}, {c_DeleteAllSql, &eraseAll}};
        for (const auto& [sql, out] : statements)
        {
            const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    // Checks an existing file before anything writes to it, then sets it up for durable writes.
    OpenStatus OpenFile(const fs::path& _Path, std::string& _Reason)
    {
        int rc = sqlite3_open_v2(_Path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            return Fail(rc, _Reason);
        // Until the file passes the checks, closing must not delete a journal beside it: if the
        // file is damaged, the journal is moved aside with it.
        SetKeepJournal(true);
        if (sqlite3_db_readonly(db, "main") == 1)
        {
            _Reason = "the file is read-only";
            return OpenStatus::Failed;
        }
        sqlite3_busy_timeout(db, c_BusyTimeoutMs);

        std::vector<std::string> problems;
        rc = Run("PRAGMA quick_check", [&](sqlite3_stmt* _S) { problems.push_back(Column(_S, 0)); });
        if (rc != SQLITE_OK)
            return Fail(rc, _Reason);
        if (problems.size() != 1 || problems[0] != "ok")
        {
            _Reason = "integrity check failed: " + (problems.empty() ? std::string("no answer") : problems[0]);
            return OpenStatus::Damaged;
        }

        // The only object allowed is our table, exactly as we create it.
        int objects = 0;
        std::string stranger;
        rc = Run("SELECT type, name, sql FROM sqlite_schema", [&](sqlite3_stmt* _S) {
            ++objects;
            const std::string type = Column(_S, 0);
            const std::string name = Column(_S, 1);
            const bool ours = type == "table" && name == "kv" && Column(_S, 2) == c_Schema;
            if (!ours && stranger.empty())
                stranger = type + " '" + name + "'" + (name == "kv" ? " of another layout" : "");
        });
        if (rc != SQLITE_OK)
            return Fail(rc, _Reason);
        if (!stranger.empty())
        {
            _Reason = "an SQLite database but not a progress store: unexpected " + stranger;
            return OpenStatus::Damaged;
        }

        std::string journal;
        rc = Run("PRAGMA journal_mode = WAL", [&](sqlite3_stmt* _S) { journal = Column(_S, 0); });
        if (rc != SQLITE_OK)
            return Fail(rc, _Reason);
        // Some file systems cannot share memory for WAL; the rollback journal with FULL sync is
        // still durable, only slower.
        if (journal != "wal")
            Log::Warning("Store: " + _Path.string() + " cannot use WAL journaling; using '" + journal + "'");
        if ((rc = Run("PRAGMA synchronous = FULL")) != SQLITE_OK)
            return Fail(rc, _Reason);
        if (objects == 0 && (rc = Run(c_Schema)) != SQLITE_OK)
            return Fail(rc, _Reason);
        if ((rc = PrepareStatements()) != SQLITE_OK)
            return Fail(rc, _Reason);
        SetKeepJournal(false);
        return OpenStatus::Ok;
    }

    void SetKeepJournal(bool _Keep)
    {
        int keep = _Keep ? 1 : 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    }

    bool OpenMemory()
    {
        return sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
               Run(c_Schema) == SQLITE_OK && PrepareStatements() == SQLITE_OK;
    }

    OpenStatus Fail(int _Code, std::string& _Reason) const
    {
        _Reason = Error();
        return IsDamageCode(_Code) ? OpenStatus::Damaged : OpenStatus::Failed;
    }
};

namespace
{
// Moves the damaged file and its journal companions to "<name>.broken-<time>". The companions keep
// SQLite's "-wal"/"-shm" endings beside the moved file so it can still be opened for a look, and so
// a fresh store at the old path never picks up the old journal.
bool MoveAside(const fs::path& _Path, fs::path& _Moved, std::string& _Error)
{
    const std::string stamp = UtcStamp();
    std::error_code ec;
    _Moved = WithSuffix(_Path, ".broken-" + stamp);
    for (int n = 2; fs::exists(_Moved, ec); ++n)
        _Moved = WithSuffix(_Path, ".broken-" + stamp + "-" + std::to_string(n));

    fs::rename(_Path, _Moved, ec);
    if (ec)
    {
        _Error = "cannot rename it to " + _Moved.string() + ": " + ec.message();
        return false;
    }
    for (const char* companion : {"-wal", "-shm"})
    {
        const fs::path from = WithSuffix(_Path, companion);
        if (!fs::exists(from, ec))
            continue;
        const fs::path to = WithSuffix(_Moved, companion);
        fs::rename(from, to, ec);
        if (ec)
        {
            _Error = "moved it to " + _Moved.string() + " but cannot move " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}
} // namespace

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::Open(const fs::path& _Path)
{
    Close();
    const std::string name = _Path.string();
    if (_Path.empty())
    {
        Log::Error("Store: no data directory to keep progress in; progress is kept in memory for this run");
        return false;
    }

    auto db = std::make_unique<Database>();
    std::string reason;
    const OpenStatus status = db->OpenFile(_Path, reason);
    if (status == OpenStatus::Failed)
    {
        Log::Error("Store: cannot open " + name + " (" + reason + "); progress is kept in memory for this run");
        return false;
    }
    if (status == OpenStatus::Damaged)
    {
        db.reset();
        fs::path moved;
        std::string error;
        if (!MoveAside(_Path, moved, error))
        {
            Log::Error("Store: " + name + " is damaged (" + reason + ") and " + error +
                       "; progress is kept in memory for this run");
            return false;
        }
        db = std::make_unique<Database>();
        std::string freshReason;
        if (db->OpenFile(_Path, freshReason) != OpenStatus::Ok)
        {
            Log::Error("Store: " + name + " was damaged (" + reason + "), moved it to " + moved.string() +
                       ", but a new store cannot be created there (" + freshReason +
                       "); progress is kept in memory for this run");
            return false;
        }
        Log::Warning("Store: " + name + " was damaged (" + reason + "); moved it to " + moved.string() +
                     " and started an empty store");
    }
    m_Db = std::move(db);
    m_Path = _Path;
    return true;
}

void KeyValueStore::Close()
{
    m_Db.reset();
    m_Path.clear();
}

bool KeyValueStore::IsPersistent() const { return m_Db != nullptr && !m_Path.empty(); }

KeyValueStore::Database& KeyValueStore::Db() const
{
    if (m_Db == nullptr)
    {
        m_Db = std::make_unique<Database>();
        if (!m_Db->OpenMemory())
            Log::Error("Store: cannot create the in-memory store (" + m_Db->Error() + "); nothing will be kept");
    }
    return *m_Db;
}

namespace
{
// Looks the key up and hands its value to _OnValue; false when absent or on a read error.
template <class OnValue>
bool ReadValue(sqlite3* _Db, sqlite3_stmt* _Select, const std::string& _Key, OnValue&& _OnValue)
{
    if (_Select == nullptr)
        return false;
    StatementScope scope(_Select);
    BindText(_Select, 1, _Key);
    const int rc = sqlite3_step(_Select);
    if (rc == SQLITE_ROW)
    {
        _OnValue(_Select);
        return true;
    }
    if (rc != SQLITE_DONE)
        Log::Error("Store: cannot read key '" + _Key + "': " + sqlite3_errmsg(_Db));
    return false;
}

bool Execute(sqlite3* _Db, sqlite3_stmt* _Statement, const char* _What, const std::string& _Key)
{
    if (_Statement == nullptr)
        return false;
    const int rc = sqlite3_step(_Statement);
    if (rc == SQLITE_DONE)
        return true;
    Log::Error(std::string("Store: cannot ") + _What + " '" + _Key + "': " + sqlite3_errmsg(_Db));
    return false;
}
} // namespace

bool KeyValueStore::HasKey(const std::string& _Key) const
{
    const Database& db = Db();
    return ReadValue(db.db, db.select, _Key, [](sqlite3_stmt*) {});
}

int KeyValueStore::GetInt(const std::string& _Key, int _Default) const
{
    const Database& db = Db();
    int result = _Default;
    ReadValue(db.db, db.select, _Key, [&](sqlite3_stmt* _S) {
        if (sqlite3_column_type(_S, 0) != SQLITE_INTEGER)
            return;
        // Only SetInt writes integers, so a wider value means the file was edited by hand.
        const sqlite3_int64 value = sqlite3_column_int64(_S, 0);
        if (value < INT_MIN || value > INT_MAX)
            Log::Warning("Store: key '" + _Key + "' holds " + std::to_string(value) +
                         ", too large for an int; answering the default");
        else
            result = static_cast<int>(value);
    });
    return result;
}

std::string KeyValueStore::GetString(const std::string& _Key, const std::string& _Default) const
{
    const Database& db = Db();
    std::string result = _Default;
    ReadValue(db.db, db.select, _Key, [&](sqlite3_stmt* _S) {
        if (sqlite3_column_type(_S, 0) != SQLITE_TEXT)
            return;
        const unsigned char* text = sqlite3_column_text(_S, 0);
        result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(_S, 0)));
    });
    return result;
}

bool KeyValueStore::SetInt(const std::string& _Key, int _Value)
{
    Database& db = Db();
    if (db.upsert == nullptr)
        return false;
    StatementScope scope(db.upsert);
    BindText(db.upsert, 1, _Key);
    sqlite3_bind_int64(db.upsert, 2, _Value);
    return Execute(db.db, db.upsert, "write key", _Key);
}

bool KeyValueStore::SetString(const std::string& _Key, const std::string& _Value)
{
    Database& db = Db();
    if (db.upsert == nullptr)
        return false;
    StatementScope scope(db.upsert);
    BindText(db.upsert, 1, _Key);
    BindText(db.upsert, 2, _Value);
    return Execute(db.db, db.upsert, "write key", _Key);
}

bool KeyValueStore::DeleteKey(const std::string& _Key)
{
    Database& db = Db();
    if (db.erase == nullptr)
        return false;
    StatementScope scope(db.erase);
    BindText(db.erase, 1, _Key);
    return Execute(db.db, db.erase, "delete key", _Key);
}

bool KeyValueStore::DeleteAll()
{
    Database& db = Db();
    if (db.eraseAll == nullptr)
        return false;
    StatementScope scope(db.eraseAll);
    return Execute(db.db, db.eraseAll, "delete", "every key");
}
