/*
 * Checks what KeyValueStore does on Open when the file it finds is damaged, empty, missing or left
 * over from an interrupted replacement. The helpers make real store files and then change single
 * bytes or whole pages, so each kind of damage is known exactly. Most tests then open the store
 * under a LogCapture and compare three things: the lines logged, the keys that read back, and the
 * files left in the directory. Stores are closed before the directory is searched for leftovers,
 * since SQLite may keep side files beside an open database.
 */
#include "engine/store/KeyValueStore.h"

#include "tests/engine/store/StoreTestSupport.h"

#include <sqlite3.h>

#include <functional>

namespace
{
// A store file with real content whose table page is then overwritten.
void WriteCorruptStore(const std::filesystem::path& _File)
{
    {
        // The inner block ends the store's life before the file is read, so the bytes taken below
        // are those of a closed database.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(_File));
        for (int i = 0; i < 50; ++i)
            store.SetInt("key" + std::to_string(i), i);
    }
    std::string bytes = ReadFile(_File);
    ASSERT_GE(bytes.size(), 8192u);
    // Overwrites bytes 4096 to 8191 and leaves the first 4096 alone, so the file still begins with
    // a valid SQLite header and the damage shows only when later content is read.
    std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\x5a');
    WriteFile(_File, bytes);
}

// SQLite keeps the page size as a big-endian 16-bit number at bytes 16 and 17: 0x10 0x00 gives
// 4096. 65536 does not fit in 16 bits and is stored as 1. The casts to unsigned char stop a high
// byte from turning negative, and the input must hold at least 18 bytes.
int PageSize(const std::string& _Bytes)
{
    const int size = (static_cast<unsigned char>(_Bytes[16]) << 8) | static_cast<unsigned char>(_Bytes[17]);
    return size == 1 ? 65536 : size;
}

// Swaps the first two entries of the table's leaf page: every row is still there, but out of key order,
// which only the full integrity check sees; lookups by key then find the wrong rows or none.
void ReorderIndexEntries(const std::filesystem::path& _File)
{
    WriteStore(_File, {{"Currency", 1700}, {"LevelRotation", 2}, {"WinStreak", 1}}, {{"PlayerName", "Zoe"}});
    std::string bytes = ReadFile(_File);
    const int pageSize = PageSize(bytes);
    // Starts at the second page, because the first has the 100-byte file header ahead of its page
    // header and the offsets used below would not fit it.
    for (size_t page = static_cast<size_t>(pageSize); page + pageSize <= bytes.size(); page += pageSize)
    {
        const int cells = (static_cast<unsigned char>(bytes[page + 3]) << 8) | static_cast<unsigned char>(bytes[page + 4]);
        // 0x0a marks a leaf page of an index b-tree, the form SQLite also uses for tables without
        // a rowid. With fewer than two entries there is nothing to swap.
        if (bytes[page] != 0x0a || cells < 2)
            continue;
        // A leaf page's header is 8 bytes long and is followed by one 2-byte offset per entry.
        // Exchanging bytes 8-9 with 10-11 changes the order of the first two entries while their
        // contents stay where they are.
        std::swap_ranges(bytes.begin() + static_cast<long>(page) + 8, bytes.begin() + static_cast<long>(page) + 10,
                         bytes.begin() + static_cast<long>(page) + 10);
        WriteFile(_File, bytes);
        return;
    }
    // Reached when no page matched; without this failure the test would go on with an undamaged
    // file.
    ADD_FAILURE() << "no leaf page with two entries in " << _File;
}

// Byte 18 is the file's write version; above 2 SQLite opens the file but refuses every write.
void RefuseWritesInHeader(const std::filesystem::path& _File)
{
    WriteStore(_File, {{"Currency", 1700}, {"LevelRotation", 2}, {"WinStreak", 1}}, {{"PlayerName", "Zoe"}});
    std::string bytes = ReadFile(_File);
    // The read version in byte 19 is left alone, so the rows can still be read and carried over.
    bytes[18] = '\x82';
    WriteFile(_File, bytes);
}

// "progress.db.broken-" followed by a UTC time such as 20261222T184500Z.
bool IsMovedName(const std::string& _Name)
{
    // The stamp is 16 characters: 8 digits, 'T' at index 8, 6 digits, 'Z' at index 15. The exact
    // length also turns away the moved journal, whose name has "-wal" after the stamp. The digits
    // are checked for shape only, not for being a real date.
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
    // Also used as the last part of the generated test's name, so it must be unique and made of
    // characters googletest accepts there.
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool withJournal;
    // What still reads back and must be carried into the new store.
    std::vector<std::pair<std::string, int>> keptInts;
    // When this and keptInts are both empty, the warning has to report "0 keys".
    std::vector<std::pair<std::string, std::string>> keptStrings;
};

// Googletest finds this overload by the argument's namespace and prints the case's name instead of
// a dump of the object's bytes.
inline void PrintTo(const DamageCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase>
{
};
} // namespace

TEST_P(DamagedStoreTest, IsMovedAsideWithOneWarningAndWhatReadsBackIsCarriedOver)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    GetParam().make(file);
    if (GetParam().withJournal)
        WriteFile(dir / "progress.db-wal", "journal garbage");
    // Read before Open, which moves the file away and puts a new one under the same name.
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
    // Names that do not match exactly are passed over, so the journal moved along with the file
    // does not count as a second moved store.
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
    for (const auto& [key, value] : GetParam().keptInts)
    {
        EXPECT_EQ(store.GetInt(key, -1), value) << key;
        EXPECT_NE(line.message.find(key), std::string::npos) << "names what was kept: " << line.message;
    }
    for (const auto& [key, value] : GetParam().keptStrings)
        EXPECT_EQ(store.GetString(key, "missing"), value) << key;
    if (GetParam().keptInts.empty() && GetParam().keptStrings.empty())
    {
        EXPECT_NE(line.message.find("0 keys"), std::string::npos) << line.message;
    }
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_TRUE(store.SetInt("Saved", 5)) << "the new store takes writes";
    store.Close();
    EXPECT_TRUE(Leftovers(dir).empty()) << "no junk journal beside either file: " << ::testing::PrintToString(Leftovers(dir));

    // The second open must log nothing and still find the data, which shows that the carried keys
    // and the new write reached the file and that the replacement is not itself taken for damage.
    LogCapture again;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(again.Entries().empty()) << "the fresh store is sound";
    EXPECT_EQ(store.GetInt("Saved", 0), 5);
    for (const auto& [key, value] : GetParam().keptInts)
        EXPECT_EQ(store.GetInt(key, -1), value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const std::filesystem::path& _F) {
                       std::string bytes(5000, '\0');
                       // A fixed pattern, the same on each run: it starts 7, 138, 18, which is not
                       // the text an SQLite file begins with.
                       for (size_t i = 0; i < bytes.size(); ++i)
                           bytes[i] = static_cast<char>((i * 131 + 7) % 251);
                       WriteFile(_F, bytes);
                   },
                   true, {}, {}},
        DamageCase{"FewBytes", [](const std::filesystem::path& _F) { WriteFile(_F, "not a database"); }, false, {}, {}},
        DamageCase{"OtherTables",
                   [](const std::filesystem::path& _F) { RunSql(_F, "CREATE TABLE scores (name TEXT, points INT);"); },
                   false, {}, {}},
        DamageCase{"TableWithWrongColumns",
                   [](const std::filesystem::path& _F) {
                       // The table has the expected name but a column called "number", and its row
                       // must still be carried over.
                       RunSql(_F, "CREATE TABLE kv (key TEXT PRIMARY KEY, number INTEGER);"
                                  "INSERT INTO kv VALUES ('key1', 1);");
                   },
                   false, {{"key1", 1}}, {}},
        DamageCase{"ExtraTable",
                   [](const std::filesystem::path& _F) {
                       // The rows here are sound; a table that does not belong in a store is
                       // enough for the file to be treated as damaged.
                       WriteStore(_F, {{"key1", 1}});
                       RunSql(_F, "CREATE TABLE other (x);");
                   },
                   false, {{"key1", 1}}, {}},
        DamageCase{"CorruptPages", WriteCorruptStore, false, {}, {}},
        DamageCase{"IndexEntriesOutOfOrder", ReorderIndexEntries, false,
                   {{"Currency", 1700}, {"LevelRotation", 2}, {"WinStreak", 1}}, {{"PlayerName", "Zoe"}}},
        DamageCase{"HeaderRefusesWrites", RefuseWritesInHeader, false,
                   {{"Currency", 1700}, {"LevelRotation", 2}, {"WinStreak", 1}}, {{"PlayerName", "Zoe"}}}),
    [](const ::testing::TestParamInfo<DamageCase>& _Info) { return std::string(_Info.param.name); });

TEST(DamagedStoreRepeatTest, EachDamagedFileGetsItsOwnName)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    KeyValueStore store;
    for (int i = 0; i < 2; ++i)
    {
        // In the second round this releases the sound store that the first round created, so that
        // the file can be overwritten with new garbage. In the first round nothing is open yet.
        store.Close();
        WriteFile(file, "garbage " + std::to_string(i));
        ASSERT_TRUE(store.Open(file));
    }
    int broken = 0;
    // Matches on a part of the name rather than with IsMovedName, so a name that carries something
    // extra after the stamp is counted too.
    for (const std::string& name : dir.FileNames())
        broken += name.find(".broken-") != std::string::npos ? 1 : 0;
    EXPECT_EQ(broken, 2) << "the second break must not overwrite the first";
}

TEST(DamagedStoreSalvageTest, TheWarningNamesWhatWasLost)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteStore(file, {{"Currency", 1700}});
    RunSql(file, "INSERT INTO kv VALUES ('Avatar', x'010203');");
    std::string bytes = ReadFile(file);
    // The same header change as in RefuseWritesInHeader. The rows stay readable, so 'Avatar' is
    // lost for being a blob and not because its page could not be read.
    bytes[18] = '\x82';
    WriteFile(file, bytes);

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"1 key ('Currency')", "lost: 'Avatar' (a blob of 3 bytes)"}), 1)
        << (log.Entries().empty() ? "" : log.Entries()[0].message);
    EXPECT_EQ(store.GetInt("Currency", 0), 1700);
    EXPECT_FALSE(store.HasKey("Avatar"));
}

TEST(DamagedStoreSalvageTest, AJournalWithCommittedWritesIsReadAndMovedWithTheFile)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteStore(file, {{"Currency", 1700}});
    // Another program's commits still in the journal, as a killed process leaves them; one of them adds
    // a table no progress store has.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // SQLite normally copies the journal into the database and deletes it when the last
        // connection closes. This setting, together with the automatic checkpoint turned off
        // below, leaves 'Bonus' in the journal alone.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                                   "INSERT INTO kv VALUES ('Bonus', 7); CREATE TABLE other (x);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // Guards the setup: without a filled journal the checks below would say nothing about reading
    // one.
    ASSERT_GT(std::filesystem::file_size(dir / "progress.db-wal"), 0u);

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    // 'Currency' comes from the main file and 'Bonus' from the journal, so both have to be read
    // together.
    EXPECT_EQ(store.GetInt("Currency", 0), 1700);
    EXPECT_EQ(store.GetInt("Bonus", 0), 7) << "the journal's rows are read too";
    store.Close();
    EXPECT_TRUE(Leftovers(dir).empty()) << ::testing::PrintToString(Leftovers(dir));
    int journals = 0;
    for (const std::string& name : dir.FileNames())
        journals += name.find(".broken-") != std::string::npos && name.ends_with("-wal") ? 1 : 0;
    EXPECT_EQ(journals, 1) << "the journal is kept beside the moved file";
}

// SQLite itself accepts a zero-byte file as an empty database, so the warning has to come from the
// store's own check.
TEST(EmptyStoreFileTest, AZeroByteFileIsSaidOnceAndBecomesANewStore)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteFile(file, "");

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {file.string(), "empty"}), 1);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(store.SetInt("Currency", 3));
    store.Close();

    LogCapture again;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(again.Entries().empty());
    EXPECT_EQ(store.GetInt("Currency", 0), 3);
}

TEST(EmptyStoreFileTest, ANewStoreIsMadeWithoutALogLineOrLeftovers)
{
    TempDir dir;
    // Declared outside the block so that it outlives the store and also catches anything logged
    // while the store closes.
    LogCapture log;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(dir / "progress.db"));
        EXPECT_TRUE(store.IsPersistent());
    }
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"progress.db"});
}

TEST(InterruptedReplaceTest, ANewStoreLeftBesideAMissingFileIsPutInPlace)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    // What a run killed between moving the damaged file aside and renaming the new store leaves.
    WriteStore(dir / "progress.db.new", {{"Currency", 1700}});
    // Takes the file out of WAL mode, so that its whole content is in the one file that gets
    // renamed.
    RunSql(dir / "progress.db.new", "PRAGMA journal_mode = DELETE;");

    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(store.GetInt("Currency", 0), 1700);
    store.Close();
    // The ".new" name must be gone as well: the store is moved into place, not copied.
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"progress.db"});
}

TEST(InterruptedReplaceTest, AHalfBuiltOrStaleNewStoreIsRemovedWithoutTouchingTheProgress)
{
    struct Case
    {
        const char* name;
        bool progressThere;
    };
    for (const Case c : {Case{"half built, first run", false}, Case{"stale beside the progress", true}})
    {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::filesystem::path file = dir / "progress.db";
        if (c.progressThere)
            WriteStore(file, {{"Currency", 1700}});
        // Begins like an SQLite file but has a space where the format's signature ends in a zero
        // byte, so it cannot be opened as a database.
        WriteFile(dir / "progress.db.new", "SQLite format 3 and then a kill");
        WriteFile(dir / "progress.db.new-journal", "a journal");

        LogCapture log;
        KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        EXPECT_TRUE(log.Entries().empty());
        // With progress present its value must survive the clean-up; on a first run there is
        // nothing to read and the default 0 comes back.
        EXPECT_EQ(store.GetInt("Currency", 0), c.progressThere ? 1700 : 0);
        store.Close();
        EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"progress.db"});
    }
}

TEST(DamagedStoreSalvageTest, AKeyStoredTwiceKeepsOneRowAndNamesTheOtherAsLost)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    // 'X' sorts before 'k', so in key order the row holding 9 comes ahead of the one holding 4.
    // After the change below, 9 is therefore the first "WinStreak" read and 4 the second one,
    // reported as lost.
    WriteStore(file, {{"Currency", 1700}, {"WinStreaX", 9}, {"WinStreak", 4}});
    // One byte turns the second key into the third: two rows for "WinStreak".
    std::string bytes = ReadFile(file);
    const size_t at = bytes.find("WinStreaX");
    ASSERT_NE(at, std::string::npos);
    // Index 8 is the last letter of the nine-letter key. Both spellings have the same length, so
    // no size or offset in the page has to change.
    bytes[at + 8] = 'k';
    WriteFile(file, bytes);

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"damaged", "'WinStreak' = integer 4 (a second row for that key)"}), 1)
        << (log.Entries().empty() ? "" : log.Entries()[0].message);
    EXPECT_EQ(store.GetInt("WinStreak", 0), 9) << "the first row read is kept";
    EXPECT_EQ(store.GetInt("Currency", 0), 1700);
}
