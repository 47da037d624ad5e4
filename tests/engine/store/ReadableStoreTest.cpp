/*
 * Covers store files that can be read but are unusual: ones the user may not write, and ones
 * carrying an additional index. The permission cases prepare a file, restrict it, then open it in
 * a child process without root rights, because root would pass the permission checks. Such a store
 * must load the progress, accept new values for the run, warn once and leave the file unchanged.
 * The index cases separate a harmless index from one that could make a later write fail.
 */
#include "engine/store/KeyValueStore.h"

#include "tests/engine/store/StoreTestSupport.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

namespace
{
// Serves as both user and group id. The child switches to it and the file may be handed to it, so
// both uses have to agree.
constexpr uid_t c_Nobody = 65534;

// Runs _Body in a child process; when the tests run as root the child first becomes an ordinary user, so
// file permissions hold for it. The child's failures come back as text (empty when all held).
std::string RunAsOrdinaryUser(const std::function<std::string()>& _Body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    // A process that gives up root this way cannot get it back, so only the child does it; the
    // parent keeps its rights for setup and cleanup.
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        std::string failures;
        // The order matters: once setuid has succeeded, the process may no longer change its
        // groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(c_Nobody) != 0 || setuid(c_Nobody) != 0))
            failures = "cannot leave root";
        else
            failures = _Body();
        const ssize_t written = write(pipeEnds[1], failures.data(), failures.size());
        // _exit skips static destructors and exit handlers, which belong to the parent's test run.
        // A short write turns into exit code 1, so cut-off text is not taken for the full report.
        _exit(written == static_cast<ssize_t>(failures.size()) ? 0 : 1);
    }
    // The parent has to close its own write end, or the read loop below would never see the end of
    // the pipe.
    close(pipeEnds[1]);
    std::string failures;
    char buffer[512];
    // Read to the end before waiting: a child with more text than the pipe holds would block in
    // write while the parent blocked in waitpid.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        failures.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashes sends no text, which alone would look like success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failures += " (the child did not finish)";
    return failures;
}

struct ReadOnlyCase
{
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    // The ordinary user owns the file (when the tests run as root), so only the folder stops writes.
    bool userOwnsFile;
};

// GoogleTest finds this by its name and prints the case name instead of the raw bytes of the
// struct.
inline void PrintTo(const ReadOnlyCase& _Case, std::ostream* _Out) { *_Out << _Case.name; }

class ReadOnlyStoreTest : public ::testing::TestWithParam<ReadOnlyCase>
{
};
} // namespace

TEST_P(ReadOnlyStoreTest, ProgressIsReadAndPlayedOnWithOneWarning)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteStore(file, {{"Currency", 1700}, {"LevelRotation", 4}}, {{"PlayerName", "Zoe"}});
    const std::string before = ReadFile(file);
    // Mode 0644 lets only the owner write. Without the new owner, a run as root would give the
    // child a file it cannot write, the same situation as the "Both" case.
    if (geteuid() == 0 && GetParam().userOwnsFile)
    {
        ASSERT_EQ(chown(file.c_str(), c_Nobody, c_Nobody), 0);
    }
    ASSERT_EQ(chmod(file.c_str(), GetParam().fileMode), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), GetParam().folderMode), 0);

    // GoogleTest failures recorded in the child would be lost with it, so the body collects text
    // instead.
    const std::string failures = RunAsOrdinaryUser([&] {
        std::ostringstream out;
        LogCapture log;
        KeyValueStore store;
        if (!store.Open(file))
            out << "Open failed; ";
        if (!store.IsReadOnly() || store.IsPersistent())
            out << "not read-only; ";
        if (store.GetInt("Currency", 0) != 1700 || store.GetInt("LevelRotation", 0) != 4 ||
            store.GetString("PlayerName") != "Zoe")
            out << "progress not read; ";
        store.SetInt("Currency", 2600);
        if (store.GetInt("Currency", 0) != 2600)
            out << "the run does not play on with its own progress; ";
        // A second write and the close must not add to the single warning counted below.
        store.SetInt("Currency", 2700);
        store.Close();
        if (log.Entries().size() != 1 ||
            CountLines(log, LogLevel::Warning, {file.string(), "cannot be written", "nothing is saved"}) != 1)
        {
            out << "expected one warning, got:";
            for (const LogEntry& entry : log.Entries())
                out << " [" << entry.message << "]";
        }
        return out.str();
    });
    // An ordinary user cannot delete entries from a 0555 folder, so write permission returns
    // before TempDir goes out of scope.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(failures, "");
    EXPECT_EQ(ReadFile(file), before) << "the file is left as it was";
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"progress.db"}) << "nothing moved aside, nothing left";
}

INSTANTIATE_TEST_SUITE_P(Permissions, ReadOnlyStoreTest,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFile", 0777, 0444, false},
                                           ReadOnlyCase{"ReadOnlyFolder", 0555, 0644, true},
                                           ReadOnlyCase{"Both", 0555, 0444, false}),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& _Info) { return std::string(_Info.param.name); });

TEST(ReadableStoreTest, AnExtraIndexIsNotDamage)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteStore(file, {{"Currency", 1700}});
    // An index that is not unique cannot reject a row, so the store opens without a word and stays
    // writable.
    RunSql(file, "CREATE INDEX kv_by_value ON kv (value);");

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("Currency", 0), 1700);
    EXPECT_TRUE(store.SetInt("Currency", 2600));
    store.Close();
    EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"progress.db"});
}

TEST(ReadableStoreTest, AUniqueIndexThatCouldRefuseWritesIsReplacedKeepingTheValues)
{
    TempDir dir;
    const std::filesystem::path file = dir / "progress.db";
    WriteStore(file, {{"ShopItem_Mohawk", 1}});
    // With this index two keys cannot share a value: ShopItem_Mohawk already holds 1, so storing 1
    // for ShopItem_Bowl would be refused.
    RunSql(file, "CREATE UNIQUE INDEX kv_by_value ON kv (value);");

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"damaged", "kv_by_value"}), 1);
    EXPECT_EQ(store.GetInt("ShopItem_Mohawk", 0), 1);
    EXPECT_TRUE(store.SetInt("ShopItem_Bowl", 1)) << "a second bought item is stored";
}
