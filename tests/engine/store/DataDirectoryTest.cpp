/*
 * Checks where DataDirectory::Resolve puts the data folder: an explicit override wins, then
 * XDG_DATA_HOME, then HOME, and an empty path with one logged error is the answer when nothing can
 * be used. The "xdg" and "home" folders do not exist at the start, so the tests can tell from the
 * disk which candidate was created and which was left alone.
 */
#include "engine/store/DataDirectory.h"

#include "tests/engine/store/StoreTestSupport.h"

namespace
{
// Points both variables into a temporary folder so nothing can reach the real data directory.
class DataDirectoryTest : public ::testing::Test
{
protected:
    TempDir m_Dir;
    // Members are initialized in declaration order, so m_Dir has to stay above the two variables
    // built from its path.
    ScopedEnv m_Xdg{"XDG_DATA_HOME", (m_Dir / "xdg").c_str()};
    ScopedEnv m_Home{"HOME", (m_Dir / "home").c_str()};
};
} // namespace

TEST_F(DataDirectoryTest, TheOverrideWinsAndIsCreated)
{
    const std::filesystem::path wanted = m_Dir / "custom" / "nested";
    EXPECT_EQ(DataDirectory::Resolve(wanted), wanted);
    EXPECT_TRUE(std::filesystem::is_directory(wanted));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "xdg"));
}

TEST_F(DataDirectoryTest, XdgDataHomeComesBeforeHome)
{
    const std::filesystem::path expected = m_Dir / "xdg" / "shockwave-arena";
    EXPECT_EQ(DataDirectory::Resolve(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "home"));
}

TEST_F(DataDirectoryTest, HomeIsTheFallbackWhenXdgDataHomeIsUnusable)
{
    // Unset, empty and relative values are all ignored.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/dir"})
    {
        SCOPED_TRACE(xdg ? xdg : "(unset)");
        ScopedEnv env("XDG_DATA_HOME", xdg);
        const std::filesystem::path expected = m_Dir / "home" / ".local" / "share" / "shockwave-arena";
        // The first pass creates the folder and the later two find it there, so resolving to an
        // existing folder is covered as well.
        EXPECT_EQ(DataDirectory::Resolve(), expected);
        EXPECT_TRUE(std::filesystem::is_directory(expected));
    }
}

TEST_F(DataDirectoryTest, NoUsableFolderIsALoggedError)
{
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        LogCapture log;
        EXPECT_TRUE(DataDirectory::Resolve().empty());
        EXPECT_EQ(CountLines(log, LogLevel::Error, {"XDG_DATA_HOME", "HOME", "--data-dir"}), 1);
    }
    {
        // A file where the folder should be.
        WriteFile(m_Dir / "taken", "x");
        LogCapture log;
        EXPECT_TRUE(DataDirectory::Resolve(m_Dir / "taken").empty());
        EXPECT_EQ(CountLines(log, LogLevel::Error, {(m_Dir / "taken").string()}), 1);
    }
}
