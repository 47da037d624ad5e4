#include "engine/store/KeyValueStore.h"

#include "tests/engine/store/StoreTestSupport.h"

#include <sqlite3.h>

#include <functional>

namespace
{
void RunSql(const std::filesystem::path& _File, const char* _Sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(_File.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, _Sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A store file with real content whose table page is then overwritten.
void WriteCorruptStore(const std::filesystem::path& _File)
{
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(_File));
        for (int i = 0; i < 50; ++i)
            store.SetInt("key" + std::to_string(i), i);
    }
    std::string bytes = ReadFile(_File);
    ASSERT_GE(bytes.size(), 8192u);
    std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\x5a');
    WriteFile(_File, bytes);
}

// "progress.db.broken-" followed by a UTC time such as 20261222T184500Z.
bool IsMovedName(const std::string& _Name)
{
    const std::string prefix = "progress.db.broken-";
    if (_Name.size() != prefix.size() + 16 || _Name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string stamp = _Name.substr(prefix.size());
    for (size_t i = 0; i < stamp.size(); ++i)
    {
        const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if ((i == 8 && stamp[i] != 'T') || (i == 15 && stamp[i] != 'Z') || (i != 8 && i != 15 && !digit))
            return false;
    }
    return true;
}

struct DamageCase
{
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool withJournal;
};

inline void PrintTo(const DamageCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase>
{
};
} // namespace

TEST_P(DamagedStoreTest, IsMovedAsideWithOneWarningAndTheStoreStartsEmpty)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    GetParam().make(file);
    if (GetParam().withJournal)
        WriteFile(dir / "progress.db-wal", "journal garbage");
    const std::string original = ReadFile(file);

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));

    ASSERT_EQ(log.Entries().size(), 1u) << "one line says what happened";
    const LogEntry& line = log.Entries()[0];
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_NE(line.message.find(file.string()), std::string::npos) << line.message;
    EXPECT_NE(line.message.find("damaged"), std::string::npos) << line.message;

    std::vector<std::string> moved;
    for (const std::string& name : dir.FileNames())
        if (IsMovedName(name))
            moved.push_back(name);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NE(line.message.find((dir / moved[0]).string()), std::string::npos) << "names where the old file went";
    EXPECT_EQ(ReadFile(dir / moved[0]), original) << "the old file is kept as it was";
    if (GetParam().withJournal)
    {
        EXPECT_EQ(ReadFile(dir / (moved[0] + "-wal")), "journal garbage") << "its journal goes with it";
    }

    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.HasKey("key1"));
    EXPECT_FALSE(store.HasKey("x"));
    store.SetInt("Currency", 5);
    store.Close();

    LogCapture again;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(again.Entries().empty()) << "the fresh store is sound";
    EXPECT_EQ(store.GetInt("Currency", 0), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const std::filesystem::path& _F) {
                       std::string bytes(5000, '\0');
                       for (size_t i = 0; i < bytes.size(); ++i)
                           bytes[i] = static_cast<char>((i * 131 + 7) % 251);
                       WriteFile(_F, bytes);
                   },
                   true},
        DamageCase{"FewBytes", [](const std::filesystem::path& _F) { WriteFile(_F, "not a database"); }, false},
        DamageCase{"OtherTables",
                   [](const std::filesystem::path& _F) { RunSql(_F, "CREATE TABLE scores (name TEXT, points INT);"); },
                   false},
        DamageCase{"TableWithWrongColumns",
                   [](const std::filesystem::path& _F) {
                       RunSql(_F, "CREATE TABLE kv (key TEXT PRIMARY KEY, number INTEGER);"
                                  "INSERT INTO kv VALUES ('key1', 1);");
                   },
                   false},
        DamageCase{"ExtraTable",
                   [](const std::filesystem::path& _F) {
                       {
                           KeyValueStore store;
                           ASSERT_TRUE(store.Open(_F));
                           store.SetInt("key1", 1);
                       }
                       RunSql(_F, "CREATE TABLE other (x);");
                   },
                   false},
        DamageCase{"CorruptPages", WriteCorruptStore, false}),
    [](const ::testing::TestParamInfo<DamageCase>& _Info) { return std::string(_Info.param.name); });

TEST(DamagedStoreRepeatTest, EachDamagedFileGetsItsOwnName)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    KeyValueStore store;
    for (int i = 0; i < 2; ++i)
    {
        store.Close();
        WriteFile(file, "garbage " + std::to_string(i));
        ASSERT_TRUE(store.Open(file));
    }
    int broken = 0;
    for (const std::string& name : dir.FileNames())
        broken += name.find(".broken-") != std::string::npos ? 1 : 0;
    EXPECT_EQ(broken, 2) << "the second break must not overwrite the first";
}
