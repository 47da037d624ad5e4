/*
 * Looks at an SQLite store read-only, proves that it takes writes, and swaps a damaged one for a
 * new store carrying the rows that still read. Inspect fills an Inspection; OpenForWriting learns
 * from it which tables to add, and ReplaceDamaged takes its rows and losses from it. A new store
 * is built under a ".new" name beside the path and reaches the path by rename.
 * FinishInterruptedReplace therefore has to run before Create or ReplaceDamaged on the same path,
 * as both start by deleting whatever lies under the ".new" name.
 */
#include "engine/store/StoreFile.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using namespace StoreSql;

namespace StoreFile
{
namespace
{
using Database = StoreDatabase;

fs::path FreshPath(const fs::path& _Path) { return WithSuffix(_Path, ".new"); }

// A path as an SQLite file URI, for the open flags only a URI can give.
std::string FileUri(const fs::path& _Path)
{
    // Whatever is not plain is percent-encoded: a '?' or '#' in a folder name would otherwise end
    // the path part of the URI, and a '%' would start an escape. A space (0x20) becomes "%20", and
    // a UTF-8 byte 0xC3 becomes "%C3".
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
    // A bare file name has an empty parent path, which the system calls below reject; "." names
    // the same folder.
    const fs::path folder = _Path.has_parent_path() ? _Path.parent_path() : fs::path(".");
    struct statvfs info{};
    // When statvfs itself fails, the answer is left to the access checks.
    if (statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0)
        return false;
    // The folder counts as well as the file: SQLite creates its journals there, and a rename needs
    // it too.
    return access(_Path.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
}

// A rename is on disk only once its folder is.
void SyncFolder(const fs::path& _Path)
{
    const fs::path folder = _Path.has_parent_path() ? _Path.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Done as far as it goes: a folder that cannot be opened is skipped and the caller is not
    // told.
    if (fd >= 0)
    {
        fsync(fd);
        ::close(fd);
    }
}

// Every row of the table named kv, whatever its layout: the first column as the key, the second as the
// value. A scan stops at damage, so a second scan from the other end picks up what lies beyond it.
void ReadRows(Database& _Db, Inspection& _Out)
{
    // Keys already taken. The second scan mostly meets rows the first one delivered, and this
    // keeps them from being added twice.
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
        // The first row of a key wins; later ones are only compared with it.
        if (seen.insert(row.key).second)
        {
            _Out.rows.push_back(std::move(row));
            return;
        }
        // The same key with the same value is most likely the same row met by the other scan, so
        // it passes silently. With 'a' = 1 taken, a further 'a' = 2 is noted as lost.
        const auto first = std::find_if(_Out.rows.begin(), _Out.rows.end(),
                                        [&](const StoredRow& _Row) { return _Row.key == row.key; });
        if (first != _Out.rows.end() && !(first->value == row.value))
            _Out.Lose(QuotedForLog(row.key) + " = " + row.value.Describe() + " (a second row for that key)");
    };
    if (_Db.Run("SELECT * FROM kv", take) == SQLITE_OK)
        return;
    // Taken now, because the next statement on this connection replaces the message.
    const std::string error = _Db.Error();
    // The result code goes unused: this scan may stop at the same damage, and what it delivered
    // before that is already in the rows.
    _Db.Run("SELECT * FROM kv ORDER BY 1 DESC", take);
    _Out.Lose("any rows the damage hides (" + error + ")");
}

Inspection InspectWith(const fs::path& _Path, bool _Immutable)
{
    Inspection result;
    Database db;
    // Reads the message from the connection, so it has to be called right after the failing
    // statement. The code is kept for Inspect, which decides by it whether a second look is
    // worthwhile.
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

    // The check answers with a single row "ok", or with one row for each problem it finds.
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
            // The SQL text has to match to the letter. A kv table worded otherwise counts as a
            // stranger, yet anyKv still gets its rows read.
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
        // Views, triggers, unique indexes, foreign tables and a kv_aside of another layout end
        // here. The first one found is enough for the reason.
        if (!plainIndex && stranger.empty())
            stranger = type + " " + QuotedForLog(name);
    });
    if (schema != SQLITE_OK)
        return fail(schema);
    // A zero-byte file passes the integrity check and has no objects: it ends as Sound with
    // hasTable false, and OpenForWriting adds the tables.
    result.empty = objects == 0;
    // Before the verdict on purpose: a file about to be called damaged is the one whose rows
    // ReplaceDamaged needs.
    if (anyKv)
        ReadRows(db, result);

    // Three problem rows give "integrity check failed: <the first> and 2 more". This comes before
    // the layout test, so corruption is the reason reported when both apply.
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

// Writes a complete store holding _Rows at _Path (which must not be in use), in one transaction.
bool BuildStore(const fs::path& _Path, const std::vector<StoredRow>& _Rows, std::string& _Error)
{
    // A leftover file would make the CREATE statements fail on existing tables, and a leftover
    // rollback journal could be played back into the new file.
    RemoveQuietly(_Path);
    RemoveQuietly(WithSuffix(_Path, "-journal"));
    int rc = SQLITE_OK;
    {
        // The block ends the connection's life before the cleanup below, or the caller's rename,
        // touches the file.
        Database db;
        rc = db.Open(_Path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Each step runs only if the one before went well, so rc and the connection's message
        // still belong to the first failure at the end.
        if (rc == SQLITE_OK)
            rc = db.Run("PRAGMA synchronous = FULL");
        if (rc == SQLITE_OK)
            rc = db.Run(c_Schema);
        if (rc == SQLITE_OK)
            rc = db.Run(c_AsideSchema);
        // A statement cannot be prepared against a table that does not exist yet, so both schemas
        // come first.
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

// Moves the damaged file to "<name>.broken-<time>". Its journal goes with it, keeping SQLite's "-wal"
// ending so the copy still opens for a look, when it held something before this run touched the file;
// an empty journal or the shared-memory index (rebuilt from the journal on every open) are removed, so
// nothing junk is left beside either file.
bool MoveAside(const fs::path& _Path, bool _KeepJournal, fs::path& _Moved, std::string& _Error)
{
    const std::string stamp = UtcTime("%Y%m%dT%H%M%SZ");
    std::error_code ec;
    // The stamp counts whole seconds, so two moves within one second would collide. The second
    // then gets "-2" appended, the third "-3": a rename would silently replace the earlier copy.
    _Moved = WithSuffix(_Path, ".broken-" + stamp);
    for (int n = 2; fs::exists(_Moved, ec); ++n)
        _Moved = WithSuffix(_Path, ".broken-" + stamp + "-" + std::to_string(n));

    // The database goes first: if this fails, file and journal are still together under their old
    // names.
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
    // A journal kept above is gone from this name by now, so this deletes only one that was not to
    // be kept. Left here, it would sit beside the new store and be taken for its journal.
    RemoveQuietly(journal);
    RemoveQuietly(WithSuffix(_Path, "-shm"));
    return true;
}
} // namespace

fs::path WithSuffix(const fs::path& _Path, const std::string& _Suffix)
{
    // Appends to the name itself, without a separator and without touching the extension: "a.db"
    // and "-wal" give "a.db-wal".
    fs::path result = _Path;
    result += _Suffix;
    return result;
}

void RemoveQuietly(const fs::path& _Path)
{
    // With an error code passed in, remove does not throw; a missing file and a failed removal
    // both go unreported.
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

Inspection Inspect(const fs::path& _Path)
{
    Inspection result = InspectWith(_Path, false);
    // SQLite's extended codes keep the primary one in the low byte: SQLITE_READONLY_DIRECTORY is
    // 1544, and 1544 & 0xff is 8, SQLITE_READONLY.
    const int primary = result.code & 0xff;
    if (result.verdict == Inspection::Verdict::Failed && (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN))
    {
        Inspection immutable = InspectWith(_Path, true);
        // Only a real verdict replaces the first result. If this look fails too, the caller gets
        // the reason of the ordinary open.
        if (immutable.verdict != Inspection::Verdict::Failed)
            return immutable;
    }
    return result;
}


WriteCheck OpenForWriting(Database& _Db, const fs::path& _Path, const Inspection& _Found, std::string& _Reason)
{
    // Turns a failing code into the answer for the caller. The message is taken before the
    // rollback, which is a statement of its own and would overwrite it.
    const auto classify = [&](int _Code) {
        _Reason = _Db.Error();
        _Db.RollbackIfOpen();
        // Busy promises a usable store whose writes merely wait. With a table still missing that
        // does not hold, so the answer is CannotWrite.
        if (IsBusyCode(_Code))
            return _Found.hasTable && _Found.hasAside ? WriteCheck::Busy : WriteCheck::CannotWrite;
        if (IsDamageCode(_Code))
            return WriteCheck::Damaged;
        if (!MayWrite(_Path))
        {
            _Reason = "the file or its folder is read-only";
            return WriteCheck::CannotWrite;
        }
        // Permissions were ruled out just above, so a read-only answer now points at the file's
        // own content. Other codes, such as a full disk, fall through to CannotWrite.
        if ((_Code & 0xff) == SQLITE_READONLY)
        {
            _Reason = "it refuses writes though it may be written: " + _Reason;
            return WriteCheck::Damaged;
        }
        return WriteCheck::CannotWrite;
    };

    // Without SQLITE_OPEN_CREATE a missing file is an error instead of quietly becoming an empty
    // database.
    int rc = _Db.Open(_Path.string(), SQLITE_OPEN_READWRITE);
    if (rc != SQLITE_OK)
        return classify(rc);
    sqlite3_busy_timeout(_Db.db, c_CheckBusyTimeoutMs);
    // Both tables are added in one transaction, so a failure on the second leaves the file without
    // the first as well.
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
    // Opening alone does not show that a file can be written, so a real write is tried. IMMEDIATE
    // asks for the write lock at once, so another writer shows up here.
    rc = _Db.Run("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK)
        rc = _Db.Run(c_ProbeSql);
    const WriteCheck probe = rc == SQLITE_OK ? WriteCheck::Ok : classify(rc);
    _Db.RollbackIfOpen();
    // Busy carries on: the connection still needs its settings and statements for the writes that
    // come later.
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
    // Replaces the raw SQLite message that classify stored.
    if (probe == WriteCheck::Busy)
        _Reason = "another program holds it";
    return probe;
}

void FinishInterruptedReplace(const fs::path& _Path)
{
    const fs::path fresh = FreshPath(_Path);
    std::error_code ec;
    if (!fs::exists(fresh, ec))
        return;
    // Only with nothing at the path can the leftover be the one remaining copy of the progress. If
    // a store is there, it wins and the leftover is deleted below.
    if (!fs::exists(_Path, ec))
    {
        const Inspection found = Inspect(fresh);
        // The table is asked for as well, because a zero-byte leftover also inspects as Sound.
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

bool HasContent(const fs::path& _Path)
{
    std::error_code ec;
    // A missing file sets the error code and so counts as having no content.
    const auto size = fs::file_size(_Path, ec);
    return !ec && size > 0;
}
std::unique_ptr<StoreDatabase> ReadIntoMemory(const std::string& _Name, const std::vector<StoredRow>& _Rows)
{
    auto memory = std::make_unique<StoreDatabase>();
    // A failure is only logged: the caller gets a store object either way, never null.
    if (!memory->OpenMemory() || memory->Insert(_Rows) != SQLITE_OK)
        Log::Error("Store: cannot copy the progress of " + _Name + " into memory (" + memory->Error() + ")");
    return memory;
}

std::unique_ptr<StoreDatabase> ReplaceDamaged(const fs::path& _Path, const std::string& _Reason, Inspection& _Found,
                                              bool _KeepJournal, std::vector<StoredRow>& _Kept)
{
    std::vector<std::string> keptNames;
    // Starts from the losses Inspect noted; values that read back but are not fit to keep are
    // added below.
    std::vector<std::string> lost = _Found.lost;
    for (StoredRow& row : _Found.rows)
    {
        if (!row.value.IsSane())
        {
            lost.push_back(QuotedForLog(row.key) + " (" + row.value.Describe() + ")");
            continue;
        }
        keptNames.push_back(QuotedForLog(row.key));
        // Moves the row out, so _Found.rows is used up afterwards. _Kept is complete before any
        // file is touched, which lets every failure below still hand the values back.
        _Kept.push_back(std::move(row));
    }
    const std::string name = _Path.string();
    // Reads like "2 keys ('gold', 'level'); lost: 'x' (null)", and ends in "lost: nothing" when
    // all of it was carried over.
    const std::string summary = std::to_string(_Kept.size()) + (_Kept.size() == 1 ? " key" : " keys") +
                                (_Kept.empty() ? "" : " (" + Join(keptNames) + ")") +
                                "; lost: " + (lost.empty() ? std::string("nothing") : Join(lost));
    const auto fail = [&](const std::string& _What) {
        Log::Error("Store: " + name + " is damaged (" + _Reason + ") and " + _What +
                   "; kept in memory for this run: " + summary);
        return nullptr;
    };

    const fs::path fresh = FreshPath(_Path);
    std::string error;
    fs::path moved;
    // The new store is finished before the damaged file moves, so a full disk here leaves the old
    // file where it was.
    if (!BuildStore(fresh, _Kept, error))
        return fail("no new store can be written beside it (" + error + ")");
    if (!MoveAside(_Path, _KeepJournal, moved, error))
    {
        RemoveQuietly(fresh);
        return fail(error);
    }
    std::error_code ec;
    fs::rename(fresh, _Path, ec);
    // Else the next open finds the new store beside the path and puts it in place.
    if (ec)
        return fail("was moved to " + moved.string() + ", but the new store cannot be put in place (" + ec.message() + ")");
    SyncFolder(_Path);

    // Describes the store just built without inspecting it again. Both flags spare OpenForWriting
    // from creating the tables and let a held lock count as Busy.
    Inspection built;
    built.hasTable = true;
    built.hasAside = true;
    auto db = std::make_unique<StoreDatabase>();
    const WriteCheck check = OpenForWriting(*db, _Path, built, error);
    // Busy is good enough: the new store is in place and its writes only have to wait.
    if (check != WriteCheck::Ok && check != WriteCheck::Busy)
        return fail("was moved to " + moved.string() + ", but the new store cannot be opened (" + error + ")");
    Log::Warning("Store: " + name + " was damaged (" + _Reason + "); moved it to " + moved.string() +
                 " and carried into a new store " + summary);
    return db;
}

bool Create(const fs::path& _Path, std::string& _Error)
{
    std::error_code ec;
    if (!fs::exists(_Path.parent_path(), ec))
    {
        _Error = "its folder does not exist";
        return false;
    }
    const fs::path fresh = FreshPath(_Path);
    if (!BuildStore(fresh, {}, _Error))
        return false;
    // A rename replaces a file already at the path, so the caller must know that there is none.
    fs::rename(fresh, _Path, ec);
    if (ec)
    {
        _Error = ec.message();
        RemoveQuietly(fresh);
        return false;
    }
    SyncFolder(_Path);
    return true;
}
} // namespace StoreFile
