#include "engine/store/KeyValueStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace
{
// The game's table; the value column has no declared type, so SQLite keeps each value exactly as bound
// (an int stays an integer, a string stays text).
constexpr const char* c_Schema = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
// Values a read could not use are copied here before their key is written over.
constexpr const char* c_AsideSchema = "CREATE TABLE kv_aside (key TEXT NOT NULL, value, replaced_at TEXT NOT NULL)";

constexpr const char* c_SelectSql = "SELECT value FROM kv WHERE key = ?1";
constexpr const char* c_UpsertSql = "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)";
constexpr const char* c_DeleteSql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* c_DeleteAllSql = "DELETE FROM kv";
constexpr const char* c_KeepAsideSql =
    "INSERT INTO kv_aside (key, value, replaced_at) SELECT key, value, ?2 FROM kv WHERE key = ?1";
// The write that proves at open that the file takes writes; it is always rolled back.
constexpr const char* c_ProbeSql = "INSERT INTO kv_aside (key, value, replaced_at) VALUES ('', 0, '')";

// Checks wait this long for another program's lock before they give up.
constexpr int c_CheckBusyTimeoutMs = 2000;
// After a write found the file held, retries wait only briefly and come at most once a second.
constexpr auto c_RetryInterval = std::chrono::seconds(1);
constexpr auto c_RetryBusyTimeout = std::chrono::milliseconds(50);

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

bool IsDamageCode(int _Code)
{
    const int primary = _Code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IsBusyCode(int _Code)
{
    const int primary = _Code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string UtcTime(const char* _Format)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, _Format, &utc);
    return buffer;
}

fs::path WithSuffix(const fs::path& _Path, const std::string& _Suffix)
{
    fs::path result = _Path;
    result += _Suffix;
    return result;
}

fs::path FreshPath(const fs::path& _Path) { return WithSuffix(_Path, ".new"); }

// A path as an SQLite file URI, for the open flags only a URI can give.
std::string FileUri(const fs::path& _Path)
{
    std::string uri = "file:";
    const std::string text = fs::absolute(_Path).string();
    for (const char c : text)
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        if (plain)
        {
            uri += c;
            continue;
        }
        static const char c_Hex[] = "0123456789ABCDEF";
        uri += '%';
        uri += c_Hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
        uri += c_Hex[static_cast<unsigned char>(c) & 0xf];
    }
    return uri;
}

// Whether the file and its folder may be written, as far as permissions and the file system tell.
bool MayWrite(const fs::path& _Path)
{
    const fs::path folder = _Path.has_parent_path() ? _Path.parent_path() : fs::path(".");
    struct statvfs info{};
    if (statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0)
        return false;
    return access(_Path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

// A rename is on disk only once its folder is.
void SyncFolder(const fs::path& _Path)
{
    const fs::path folder = _Path.has_parent_path() ? _Path.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        ::close(fd);
    }
}

void RemoveQuietly(const fs::path& _Path)
{
    std::error_code ec;
    fs::remove(_Path, ec);
}

std::string Join(const std::vector<std::string>& _Items)
{
    std::string text;
    for (const std::string& item : _Items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

struct StoredRow
{
    std::string key;
    StoreValue value;
};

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
} // namespace

struct StoreDatabase
{
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* keepAside = nullptr;

    StoreDatabase() = default;
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;
    ~StoreDatabase()
    {
        for (sqlite3_stmt* statement : {select, upsert, erase, eraseAll, keepAside})
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    int Open(const std::string& _Name, int _Flags) { return sqlite3_open_v2(_Name.c_str(), &db, _Flags, nullptr); }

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
        const std::pair<const char*, sqlite3_stmt**> statements[] = {{c_SelectSql, &select},
                                                                      {c_UpsertSql, &upsert},
                                                                      {c_DeleteSql, &erase},
                                                                      {c_DeleteAllSql, &eraseAll},
                                                                      {c_KeepAsideSql, &keepAside}};
        for (const auto& [sql, out] : statements)
        {
            const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    void RollbackIfOpen()
    {
        if (db != nullptr && sqlite3_get_autocommit(db) == 0)
            Run("ROLLBACK");
    }

    // Adds rows in one transaction; the statements must be prepared.
    int Insert(const std::vector<StoredRow>& _Rows)
    {
        int rc = Run("BEGIN IMMEDIATE");
        for (const StoredRow& row : _Rows)
        {
            if (rc != SQLITE_OK)
                break;
            StatementScope scope(upsert);
            BindText(upsert, 1, row.key);
            row.value.Bind(upsert, 2);
            rc = sqlite3_step(upsert);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc == SQLITE_OK)
            rc = Run("COMMIT");
        if (rc != SQLITE_OK)
            RollbackIfOpen();
        return rc;
    }

    bool OpenMemory()
    {
        return Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) == SQLITE_OK && Run(c_Schema) == SQLITE_OK &&
               Run(c_AsideSchema) == SQLITE_OK && PrepareStatements() == SQLITE_OK;
    }
};

namespace
{
using Database = StoreDatabase;

// Every row of the table named kv, whatever its layout: the first column as the key, the second as the
// value. A scan stops at damage, so a second scan from the other end picks up what lies beyond it.
void ReadRows(Database& _Db, Inspection& _Out)
{
    std::set<std::string> seen;
    const auto take = [&](sqlite3_stmt* _S) {
        if (sqlite3_column_count(_S) < 2)
            return;
        if (sqlite3_column_type(_S, 0) != SQLITE_TEXT)
        {
            _Out.Lose("a row keyed by " + StoreValue::FromColumn(_S, 0).Describe());
            return;
        }
        StoredRow row{Database::Column(_S, 0), StoreValue::FromColumn(_S, 1)};
        if (seen.insert(row.key).second)
        {
            _Out.rows.push_back(std::move(row));
            return;
        }
        const auto first = std::find_if(_Out.rows.begin(), _Out.rows.end(),
                                        [&](const StoredRow& _Row) { return _Row.key == row.key; });
        if (first != _Out.rows.end() && !(first->value == row.value))
            _Out.Lose("'" + row.key + "' = " + row.value.Describe() + " (a second row for that key)");
    };
    if (_Db.Run("SELECT * FROM kv", take) == SQLITE_OK)
        return;
    const std::string error = _Db.Error();
    _Db.Run("SELECT * FROM kv ORDER BY 1 DESC", take);
    _Out.Lose("any rows the damage hides (" + error + ")");
}

Inspection InspectWith(const fs::path& _Path, bool _Immutable)
{
    Inspection result;
    Database db;
    const auto fail = [&](int _Code) {
        result.code = _Code;
        result.reason = db.Error();
        result.verdict = IsDamageCode(_Code) ? Inspection::Verdict::Damaged : Inspection::Verdict::Failed;
        return result;
    };
    // Read-only, so a damaged file and its journal stay exactly as they are until moved aside. Immutable
    // reads a journaled file in a folder where SQLite may not make its lock file.
    const int rc = _Immutable ? db.Open(FileUri(_Path) + "?mode=ro&immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                              : db.Open(_Path.string(), SQLITE_OPEN_READONLY);
    if (rc != SQLITE_OK)
        return fail(rc);
    sqlite3_busy_timeout(db.db, c_CheckBusyTimeoutMs);

    std::vector<std::string> problems;
    if (const int check = db.Run("PRAGMA integrity_check", [&](sqlite3_stmt* _S) { problems.push_back(Database::Column(_S, 0)); });
        check != SQLITE_OK)
        return fail(check);

    int objects = 0;
    bool anyKv = false;
    std::string stranger;
    const int schema = db.Run("SELECT type, name, tbl_name, sql FROM sqlite_schema", [&](sqlite3_stmt* _S) {
        ++objects;
        const std::string type = Database::Column(_S, 0);
        const std::string name = Database::Column(_S, 1);
        const std::string table = Database::Column(_S, 2);
        const std::string sql = Database::Column(_S, 3);
        if (type == "table" && name == "kv")
        {
            anyKv = true;
            result.hasTable = sql == c_Schema;
            if (!result.hasTable && stranger.empty())
                stranger = "table 'kv' of another layout";
            return;
        }
        if (type == "table" && name == "kv_aside" && sql == c_AsideSchema)
        {
            result.hasAside = true;
            return;
        }
        // An extra index only speeds reads up; a unique one could refuse the game's writes.
        const bool plainIndex = type == "index" && (table == "kv" || table == "kv_aside") && !sql.empty() &&
                                sql.rfind("CREATE UNIQUE", 0) != 0;
        if (!plainIndex && stranger.empty())
            stranger = type + " '" + name + "'";
    });
    if (schema != SQLITE_OK)
        return fail(schema);
    result.empty = objects == 0;
    if (anyKv)
        ReadRows(db, result);

    if (problems.size() != 1 || problems[0] != "ok")
    {
        result.verdict = Inspection::Verdict::Damaged;
        result.reason = "integrity check failed: " + (problems.empty() ? std::string("no answer") : problems[0]);
        if (problems.size() > 1)
            result.reason += " and " + std::to_string(problems.size() - 1) + " more";
        return result;
    }
    if (!stranger.empty())
    {
        result.verdict = Inspection::Verdict::Damaged;
        result.reason = "not the layout of a progress store: unexpected " + stranger;
        return result;
    }
    result.verdict = Inspection::Verdict::Sound;
    return result;
}

Inspection Inspect(const fs::path& _Path)
{
    Inspection result = InspectWith(_Path, false);
    const int primary = result.code & 0xff;
    if (result.verdict == Inspection::Verdict::Failed && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN))
    {
        Inspection immutable = InspectWith(_Path, true);
        if (immutable.verdict != Inspection::Verdict::Failed)
            return immutable;
    }
    return result;
}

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

// Opens a sound file for writing and proves a write goes through (rolled back).
WriteCheck OpenForWriting(Database& _Db, const fs::path& _Path, const Inspection& _Found, std::string& _Reason)
{
    const auto classify = [&](int _Code) {
        _Reason = _Db.Error();
        _Db.RollbackIfOpen();
        if (IsBusyCode(_Code))
            return _Found.hasTable && _Found.hasAside ? WriteCheck::Busy : WriteCheck::CannotWrite;
        if (IsDamageCode(_Code))
            return WriteCheck::Damaged;
        if (!MayWrite(_Path))
        {
            _Reason = "the file or its folder is read-only";
            return WriteCheck::CannotWrite;
        }
        if ((_Code & 0xff) == SQLITE_READONLY)
        {
            _Reason = "it refuses writes though it may be written: " + _Reason;
            return WriteCheck::Damaged;
        }
        return WriteCheck::CannotWrite;
    };

    int rc = _Db.Open(_Path.string(), SQLITE_OPEN_READWRITE);
    if (rc != SQLITE_OK)
        return classify(rc);
    sqlite3_busy_timeout(_Db.db, c_CheckBusyTimeoutMs);
    if (!_Found.hasTable || !_Found.hasAside)
    {
        rc = _Db.Run("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK && !_Found.hasTable)
            rc = _Db.Run(c_Schema);
        if (rc == SQLITE_OK && !_Found.hasAside)
            rc = _Db.Run(c_AsideSchema);
        if (rc == SQLITE_OK)
            rc = _Db.Run("COMMIT");
        if (rc != SQLITE_OK)
            return classify(rc);
    }
    rc = _Db.Run("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = _Db.Run(c_ProbeSql);
    const WriteCheck probe = rc == SQLITE_OK ? WriteCheck::Ok : classify(rc);
    _Db.RollbackIfOpen();
    if (probe == WriteCheck::CannotWrite || probe == WriteCheck::Damaged)
        return probe;

    std::string journal;
    rc = _Db.Run("PRAGMA journal_mode = WAL", [&](sqlite3_stmt* _S) { journal = Database::Column(_S, 0); });
    if (rc != SQLITE_OK && !IsBusyCode(rc))
        return classify(rc);
    // Some file systems cannot share memory for WAL; the rollback journal with FULL sync is still
    // durable, only slower.
    if (rc == SQLITE_OK && journal != "wal")
        Log::Warning("Store: " + _Path.string() + " cannot use WAL journaling; using '" + journal + "'");
    if ((rc = _Db.Run("PRAGMA synchronous = FULL")) != SQLITE_OK)
        return classify(rc);
    if ((rc = _Db.PrepareStatements()) != SQLITE_OK)
        return classify(rc);
    if (probe == WriteCheck::Busy)
        _Reason = "another program holds it";
    return probe;
}

// Writes a complete store holding _Rows at _Path (which must not be in use), in one transaction.
bool BuildStore(const fs::path& _Path, const std::vector<StoredRow>& _Rows, std::string& _Error)
{
    RemoveQuietly(_Path);
    RemoveQuietly(WithSuffix(_Path, "-journal"));
    int rc = SQLITE_OK;
    {
        Database db;
        rc = db.Open(_Path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (rc == SQLITE_OK)
            rc = db.Run("PRAGMA synchronous = FULL");
        if (rc == SQLITE_OK)
            rc = db.Run(c_Schema);
        if (rc == SQLITE_OK)
            rc = db.Run(c_AsideSchema);
        if (rc == SQLITE_OK)
            rc = db.PrepareStatements();
        if (rc == SQLITE_OK)
            rc = db.Insert(_Rows);
        if (rc != SQLITE_OK)
            _Error = db.Error();
    }
    if (rc != SQLITE_OK)
    {
        RemoveQuietly(_Path);
        RemoveQuietly(WithSuffix(_Path, "-journal"));
        return false;
    }
    return true;
}

// A replacement store left complete beside the file by a run that ended before putting it in place.
void FinishInterruptedReplace(const fs::path& _Path)
{
    const fs::path fresh = FreshPath(_Path);
    std::error_code ec;
    if (!fs::exists(fresh, ec))
        return;
    if (!fs::exists(_Path, ec))
    {
        const Inspection found = Inspect(fresh);
        if (found.verdict == Inspection::Verdict::Sound && found.hasTable)
        {
            fs::rename(fresh, _Path, ec);
            // The look at it may have left an empty journal and index; the new store is built without one.
            RemoveQuietly(WithSuffix(fresh, "-wal"));
            RemoveQuietly(WithSuffix(fresh, "-shm"));
            if (!ec)
            {
                SyncFolder(_Path);
                Log::Info("Store: put the new store " + fresh.string() + " in place as " + _Path.string());
                return;
            }
        }
    }
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        RemoveQuietly(WithSuffix(fresh, suffix));
}

// Moves the damaged file to "<name>.broken-<time>". Its journal goes with it, keeping SQLite's "-wal"
// ending so the copy still opens for a look, when it held something before this run touched the file;
// an empty journal or the shared-memory index (rebuilt from the journal on every open) are removed, so
// nothing junk is left beside either file.
bool MoveAside(const fs::path& _Path, bool _KeepJournal, fs::path& _Moved, std::string& _Error)
{
    const std::string stamp = UtcTime("%Y%m%dT%H%M%SZ");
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
    const fs::path journal = WithSuffix(_Path, "-wal");
    if (_KeepJournal && fs::exists(journal, ec))
    {
        fs::rename(journal, WithSuffix(_Moved, "-wal"), ec);
        if (ec)
        {
            _Error = "moved it to " + _Moved.string() + " but cannot move " + journal.string() + ": " + ec.message();
            return false;
        }
    }
    RemoveQuietly(journal);
    RemoveQuietly(WithSuffix(_Path, "-shm"));
    return true;
}

bool HasContent(const fs::path& _Path)
{
    std::error_code ec;
    const auto size = fs::file_size(_Path, ec);
    return !ec && size > 0;
}
} // namespace

KeyValueStore::Batch::Batch(KeyValueStore& _Store) : m_Store(_Store) { m_Store.BeginBatch(); }
KeyValueStore::Batch::~Batch() { m_Store.EndBatch(); }

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore()
{
    // Quietly: the application's store may outlive the log at exit. Close is the call that reports.
    if (!m_Pending.empty() && m_Db != nullptr)
        TrySave(m_BusyTimeout, false);
}

bool KeyValueStore::Open(const fs::path& _Path)
{
    Close();
    const std::string name = _Path.string();
    if (_Path.empty())
    {
        Log::Error("Store: no data directory to keep progress in; progress is kept in memory for this run");
        return false;
    }

    FinishInterruptedReplace(_Path);
    std::error_code ec;
    const bool existed = fs::exists(_Path, ec);
    if (!existed)
    {
        // Built beside and renamed in, so a kill never leaves a half-made store at the path.
        std::string error;
        if (fs::exists(_Path.parent_path(), ec) && BuildStore(FreshPath(_Path), {}, error))
        {
            fs::rename(FreshPath(_Path), _Path, ec);
            if (ec)
                error = ec.message();
            else
                SyncFolder(_Path);
        }
        else if (error.empty())
            error = "its folder does not exist";
        if (!fs::exists(_Path, ec))
        {
            RemoveQuietly(FreshPath(_Path));
            Log::Error("Store: cannot create " + name + " (" + error + "); progress is kept in memory for this run");
            return false;
        }
    }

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
    WriteCheck check = WriteCheck::Damaged;
    if (found.verdict == Inspection::Verdict::Sound)
        check = OpenForWriting(*db, _Path, found, reason);
    else
        reason = found.reason;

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
    db.reset();

    // Values as they were read, for a store that plays on without its file.
    const auto keepInMemory = [&](const std::vector<StoredRow>& _Rows) {
        auto memory = std::make_unique<StoreDatabase>();
        if (!memory->OpenMemory() || memory->Insert(_Rows) != SQLITE_OK)
            Log::Error("Store: cannot copy the progress of " + name + " into memory (" + memory->Error() + ")");
        m_Db = std::move(memory);
        m_Mode = Mode::ReadOnly;
        m_Path = _Path;
        return true;
    };

    if (check == WriteCheck::CannotWrite)
    {
        // Read-only connections cannot remove the journal and index they made beside the file.
        if (!journalExisted && !HasContent(journal))
            RemoveQuietly(journal);
        if (!indexExisted)
            RemoveQuietly(index);
        Log::Warning("Store: " + name + " cannot be written (" + reason +
                     "); progress is read from it, but nothing is saved this run");
        std::vector<StoredRow> rows;
        for (StoredRow& row : found.rows)
            if (row.value.type != StoreValue::Type::Null)
                rows.push_back(std::move(row));
        return keepInMemory(rows);
    }

    // Damaged: carry every value that still reads back into a new store, then move the old file aside.
    std::vector<StoredRow> kept;
    std::vector<std::string> keptNames;
    std::vector<std::string> lost = found.lost;
    for (StoredRow& row : found.rows)
    {
        if (!row.value.IsSane())
        {
            lost.push_back("'" + row.key + "' (" + row.value.Describe() + ")");
            continue;
        }
        keptNames.push_back(row.key);
        kept.push_back(std::move(row));
    }
    const std::string summary = std::to_string(kept.size()) + (kept.size() == 1 ? " key" : " keys") +
                                (kept.empty() ? "" : " (" + Join(keptNames) + ")") +
                                "; lost: " + (lost.empty() ? std::string("nothing") : Join(lost));
    const fs::path fresh = FreshPath(_Path);
    std::string error;
    fs::path moved;
    if (!BuildStore(fresh, kept, error))
    {
        Log::Error("Store: " + name + " is damaged (" + reason + ") and no new store can be written beside it (" +
                   error + "); kept in memory for this run: " + summary);
        return keepInMemory(kept);
    }
    if (!MoveAside(_Path, journalHeldSomething, moved, error))
    {
        RemoveQuietly(fresh);
        Log::Error("Store: " + name + " is damaged (" + reason + ") and " + error + "; kept in memory for this run: " +
                   summary);
        return keepInMemory(kept);
    }
    fs::rename(fresh, _Path, ec);
    if (ec)
    {
        // The next open finds the new store beside the path and puts it in place.
        Log::Error("Store: " + name + " was damaged (" + reason + "), moved it to " + moved.string() +
                   ", but cannot put the new store in place (" + ec.message() + "); kept in memory for this run: " +
                   summary);
        return keepInMemory(kept);
    }
    SyncFolder(_Path);

    Inspection fresher;
    fresher.hasTable = true;
    fresher.hasAside = true;
    db = std::make_unique<StoreDatabase>();
    std::string freshReason;
    const WriteCheck freshCheck = OpenForWriting(*db, _Path, fresher, freshReason);
    if (freshCheck != WriteCheck::Ok && freshCheck != WriteCheck::Busy)
    {
        Log::Error("Store: " + name + " was damaged (" + reason + "), moved it to " + moved.string() +
                   ", but the new store cannot be opened (" + freshReason + "); kept in memory for this run: " + summary);
        return keepInMemory(kept);
    }
    Log::Warning("Store: " + name + " was damaged (" + reason + "); moved it to " + moved.string() +
                 " and carried into a new store " + summary);
    m_Db = std::move(db);
    m_Mode = Mode::File;
    m_Path = _Path;
    return true;
}

void KeyValueStore::Close()
{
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
        Log::Error("Store: cannot read key '" + _Key + "': " + sqlite3_errmsg(db.db) + "; answering the default");
    return Lookup::Failed;
}

void KeyValueStore::ReportUnreadable(const std::string& _Key, const std::string& _What) const
{
    if (m_Unreadable.emplace(_Key, _What).second)
        Log::Warning("Store: key '" + _Key + "' holds " + _What +
                     "; answering the default, and keeping that value in table kv_aside if the key is written");
}

bool KeyValueStore::HasKey(const std::string& _Key) const
{
    StoreValue value;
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
            return _Old.kind != PendingWrite::Kind::EraseAll && _Old.key == _Write.key;
        });
    m_Pending.push_back(std::move(_Write));
    if (m_BatchDepth > 0)
        return true;
    // While the file is held, a burst of writes (a kill reward each) does not stall a frame each.
    if (m_Waiting && std::chrono::steady_clock::now() < m_NextTry)
        return false;
    return Flush();
}

bool KeyValueStore::Flush()
{
    if (m_Pending.empty())
        return true;
    if (m_BatchDepth > 0)
        return false;
    const std::chrono::milliseconds timeout =
        m_Waiting ? std::min(m_BusyTimeout, std::chrono::duration_cast<std::chrono::milliseconds>(c_RetryBusyTimeout))
                  : m_BusyTimeout;
    return TrySave(timeout);
}

bool KeyValueStore::TrySave(std::chrono::milliseconds _BusyTimeout, bool _Report)
{
    StoreDatabase& db = Db();
    if (db.upsert == nullptr)
    {
        m_LastError = "the store could not be created";
        return false;
    }
    sqlite3_busy_timeout(db.db, static_cast<int>(_BusyTimeout.count()));
    const std::string now = UtcTime("%Y-%m-%dT%H:%M:%SZ");
    std::vector<std::string> keptAside;
    const auto keepAside = [&](const std::string& _Key) {
        const auto unreadable = m_Unreadable.find(_Key);
        if (unreadable == m_Unreadable.end())
            return SQLITE_OK;
        StatementScope scope(db.keepAside);
        BindText(db.keepAside, 1, _Key);
        BindText(db.keepAside, 2, now);
        const int rc = sqlite3_step(db.keepAside);
        if (rc == SQLITE_DONE && sqlite3_changes(db.db) > 0)
            keptAside.push_back("'" + _Key + "' (" + unreadable->second + ")");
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

    int rc = db.Run("BEGIN IMMEDIATE");
    for (const PendingWrite& write : m_Pending)
    {
        if (rc != SQLITE_OK)
            break;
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
        rc = db.Run("COMMIT");
    if (rc != SQLITE_OK)
    {
        m_LastError = db.Error();
        db.RollbackIfOpen();
        if (!m_Waiting && _Report)
            Log::Warning("Store: cannot save to " + (m_Path.empty() ? std::string("memory") : m_Path.string()) +
                         " now (" + m_LastError + "); " + std::to_string(m_Pending.size()) +
                         (m_Pending.size() == 1 ? " change waits" : " changes wait") +
                         " and will be tried again at the next save");
        m_Waiting = true;
        m_NextTry = std::chrono::steady_clock::now() + c_RetryInterval;
        return false;
    }

    for (const std::string& kept : _Report ? keptAside : std::vector<std::string>())
        Log::Warning("Store: before writing over it, kept the old value of " + kept + " in table kv_aside");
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
        return "'" + _Write.key + "' = " + _Write.value.Describe();
    case PendingWrite::Kind::Erase:
        return "deleting '" + _Write.key + "'";
    case PendingWrite::Kind::EraseAll:
        break;
    }
    return "deleting every key";
}
