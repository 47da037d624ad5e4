/*
 * Checks how JSON assets are found, read and reported, one record per file. Each test first makes
 * a TempAssets, which points the assets root at an empty folder, then writes files under
 * resources/ShopItems and loads them as ItemRecord. A LogCapture made just before the call under
 * test collects what that call logs, since a skipped asset shows up there and not in the returned
 * list.
 */
#include "engine/assets/Resources.h"

#include "tests/engine/assets/AssetsTestSupport.h"
#include "tests/engine/assets/TestRecords.h"

namespace
{
// The title goes into the text unescaped, so it must hold no quotes or backslashes. m_Order is
// left out on purpose of no test: it stays at 0.
std::string Item(int _Category, int _Price, const std::string& _Title)
{
    return "{\"m_Category\": " + std::to_string(_Category) + ", \"m_Price\": " + std::to_string(_Price) +
           ", \"m_Title\": \"" + _Title + "\"}";
}

std::vector<std::string> Names(const std::vector<Resource<ItemRecord>>& _Items)
{
    std::vector<std::string> names;
    for (const auto& item : _Items)
        names.push_back(item.name);
    return names;
}
} // namespace

TEST(ResourcesTest, LoadAllReadsEveryJsonFileInNameOrderNamedByItsStem)
{
    TempAssets assets;
    // Written out of order; the loader must not depend on the directory's order.
    for (const char* name : {"Vest_Red", "Haircut_Mohawk", "Emblem_Star", "Haircut_Bald", "10", "2"})
        assets.Write(std::string("resources/ShopItems/") + name + ".json", Item(0, 5, name));
    assets.Write("resources/ShopItems/notes.txt", "not an asset");
    assets.Write("resources/ShopItems/Nested/Inner.json", Item(0, 5, "Inner"));

    LogCapture log;
    const auto items = Resources::LoadAll<ItemRecord>("ShopItems");

    // The order is that of text, not of numbers: "10" comes before "2" because '1' sorts before
    // '2'.
    EXPECT_EQ(Names(items),
              (std::vector<std::string>{"10", "2", "Emblem_Star", "Haircut_Bald", "Haircut_Mohawk", "Vest_Red"}));
    for (const auto& item : items)
        EXPECT_EQ(item.value.m_Title, item.name);
    // Silence covers three things here: the .txt file, the nested folder, and the m_Order that
    // Item never writes. A missing field is not worth a line when loading resources.
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ResourcesTest, BrokenFilesAreSkippedWithTheFileFieldAndValueNamed)
{
    TempAssets assets;
    assets.Write("resources/ShopItems/A.json", Item(1, 100, "Pink"));
    const auto badField = assets.Write("resources/ShopItems/B.json",
                                       "{\"m_Category\": 1, \"m_Price\": \"cheap\", \"m_Title\": \"Blue\"}");
    // ItemCategory has a count of 4, so 0 to 3 are accepted and 9 is refused.
    const auto badEnum = assets.Write("resources/ShopItems/C.json", Item(9, 100, "Nowhere"));
    const auto badSyntax = assets.Write("resources/ShopItems/D.json", "{\"m_Price\": 10,\n  oops }");
    assets.Write("resources/ShopItems/E.json", Item(2, 250, "Green"));

    LogCapture log;
    const auto items = Resources::LoadAll<ItemRecord>("ShopItems");

    EXPECT_EQ(Names(items), (std::vector<std::string>{"A", "E"}));
    EXPECT_EQ(items[1].value.m_Price, 250);
    // Three errors in total and one match for each bad file below, so no file is reported twice. E
    // loading after them shows that a failure doesn't end the walk.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3) << "one line per skipped file";
    EXPECT_EQ(CountLines(log, LogLevel::Error, {badField.string(), "m_Price", "\"cheap\""}), 1);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {badEnum.string(), "m_Category", "9"}), 1);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {badSyntax.string(), "line 2"}), 1);
}

TEST(ResourcesTest, UnknownFieldsAreWarnedAboutButTheAssetLoads)
{
    TempAssets assets;
    const auto file = assets.Write("resources/ShopItems/A.json", "{\"m_Prise\": 10}");
    LogCapture log;
    const auto items = Resources::LoadAll<ItemRecord>("ShopItems");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {file.string(), "m_Prise"}), 1);
}

TEST(ResourcesTest, AMissingFolderIsAnError)
{
    TempAssets assets;
    LogCapture log;
    EXPECT_TRUE(Resources::LoadAll<ItemRecord>("ShopItems").empty());
    EXPECT_EQ(CountLines(log, LogLevel::Error, {(assets.path() / "resources" / "ShopItems").string()}), 1);
}

TEST(ResourcesTest, LoadReadsOneAssetByPath)
{
    TempAssets assets;
    assets.Write("resources/ShopItems/Mohawk.json", Item(0, 300, "Mohawk"));

    const std::optional<ItemRecord> item = Resources::Load<ItemRecord>("ShopItems/Mohawk");
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->m_Price, 300);

    // Made after the successful load, so the count below belongs to the absent asset alone.
    LogCapture log;
    EXPECT_FALSE(Resources::Load<ItemRecord>("ShopItems/Absent").has_value());
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"ShopItems/Absent.json", "no such file"}), 1);
}

TEST(ResourcesTest, AFolderInPlaceOfAnAssetIsSaidToBeOneAndTheOthersLoad)
{
    TempAssets assets;
    assets.Write("resources/ShopItems/A.json", Item(1, 100, "Pink"));
    std::filesystem::create_directories(assets.path() / "resources" / "ShopItems" / "B.json");
    LogCapture log;
    EXPECT_EQ(Names(Resources::LoadAll<ItemRecord>("ShopItems")), (std::vector<std::string>{"A"}));
    EXPECT_FALSE(Resources::Load<ItemRecord>("ShopItems/B").has_value());
    // LoadAll and Load each meet the folder once, hence two lines. The check that follows makes
    // sure neither of them handed the folder to the JSON parser.
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"ShopItems/B.json", "is a folder"}), 2);
    EXPECT_EQ(CountLines(log, LogLevel::Error, {"parse error"}), 0);
}
