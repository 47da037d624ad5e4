#pragma once
// The SQLite side of the progress store, shared by the store's own files; nothing outside engine/store
// includes it.
#include "engine/store/StoreMemory.h"
#include "engine/store/StoreValue.h"

#include <sqlite3.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace StoreSql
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

inline void BindText(sqlite3_stmt* _Statement, int _Index, const std::string& _Text)
{
    // Static: the statement is stepped and reset before the string can go away.
    sqlite3_bind_text64(_Statement, _Index, _Text.data(), _Text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

inline bool IsDamageCode(int _Code)
{
    const int primary = _Code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

inline bool IsBusyCode(int _Code)
{
    const int primary = _Code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

inline std::string UtcTime(const char* _Format)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, _Format, &utc);
    return buffer;
}
} // namespace StoreSql

struct StoredRow
{
    std::string key;
    StoreValue value;
};

// One connection and, for a store in use, its prepared statements.
struct StoreDatabase
{
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    sqlite3_stmt* keepAside = nullptr;
    // A save's transaction, prepared once: a save then parses nothing.
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;

    StoreDatabase() = default;
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;
    ~StoreDatabase()
    {
        for (sqlite3_stmt* statement : {select, upsert, erase, eraseAll, keepAside, begin, commit})
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    int Open(const std::string& _Name, int _Flags)
    {
        StoreMemory::Install();
        return sqlite3_open_v2(_Name.c_str(), &db, _Flags, nullptr);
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
        const std::pair<const char*, sqlite3_stmt**> statements[] = {{StoreSql::c_SelectSql, &select},
                                                                      {StoreSql::c_UpsertSql, &upsert},
                                                                      {StoreSql::c_DeleteSql, &erase},
                                                                      {StoreSql::c_DeleteAllSql, &eraseAll},
                                                                      {StoreSql::c_KeepAsideSql, &keepAside},
                                                                      {"BEGIN IMMEDIATE", &begin},
                                                                      {"COMMIT", &commit}};
        for (const auto& [sql, out] : statements)
        {
            const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    // Steps a prepared statement that returns no rows.
    static int Step(sqlite3_stmt* _Statement)
    {
        const StoreSql::StatementScope scope(_Statement);
        const int rc = sqlite3_step(_Statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    // The statements must be prepared.
    int Begin() { return Step(begin); }
    int Commit() { return Step(commit); }

    void RollbackIfOpen()
    {
        if (db != nullptr && sqlite3_get_autocommit(db) == 0)
            Run("ROLLBACK");
    }

    // Adds rows in one transaction; the statements must be prepared.
    int Insert(const std::vector<StoredRow>& _Rows)
    {
        int rc = Begin();
        for (const StoredRow& row : _Rows)
        {
            if (rc != SQLITE_OK)
                break;
            StoreSql::StatementScope scope(upsert);
            StoreSql::BindText(upsert, 1, row.key);
            row.value.Bind(upsert, 2);
            rc = sqlite3_step(upsert);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc == SQLITE_OK)
            rc = Commit();
        if (rc != SQLITE_OK)
            RollbackIfOpen();
        return rc;
    }

    bool OpenMemory()
    {
        return Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) == SQLITE_OK && Run(StoreSql::c_Schema) == SQLITE_OK &&
               Run(StoreSql::c_AsideSchema) == SQLITE_OK && PrepareStatements() == SQLITE_OK;
    }
};

