#pragma once
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline void WriteFile(const std::filesystem::path& _Path, const std::string& _Bytes)
{
    std::ofstream out(_Path, std::ios::binary);
    out << _Bytes;
}

inline std::string ReadFile(const std::filesystem::path& _Path)
{
    std::ifstream in(_Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs SQL on a store file through a connection of its own, as another program (or a hand edit) would.
inline void RunSql(const std::filesystem::path& _File, const std::string& _Sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_File.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, _Sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The rows a query answers, each as its columns' text joined by '|'.
inline std::vector<std::string> QueryRows(const std::filesystem::path& _File, const std::string& _Sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(_File.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        ADD_FAILURE() << "cannot open " << _File;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, _Sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
    {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
        {
            const unsigned char* text = sqlite3_column_text(statement, i);
            if (i > 0)
                row += '|';
            row += text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        }
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// A store file holding the given ints and strings, closed cleanly (no journal beside it).
inline void WriteStore(const std::filesystem::path& _File, const std::vector<std::pair<std::string, int>>& _Ints,
                       const std::vector<std::pair<std::string, std::string>>& _Strings = {})
{
    KeyValueStore store;
    ASSERT_TRUE(store.Open(_File));
    for (const auto& [key, value] : _Ints)
        store.SetInt(key, value);
    for (const auto& [key, value] : _Strings)
        store.SetString(key, value);
}

// Names in the folder that are neither the store nor a moved-aside copy: leftovers a crash or a move
// must not leave.
inline std::vector<std::string> Leftovers(const TempDir& _Dir)
{
    std::vector<std::string> names;
    for (const std::string& name : _Dir.FileNames())
        if (name != "progress.db" && (name.find(".broken-") == std::string::npos || name.find("-shm") != std::string::npos))
            names.push_back(name);
    return names;
}
