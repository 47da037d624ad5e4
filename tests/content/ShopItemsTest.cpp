/*
 * Follows the shop's item files from disk to the finished catalogue. The shared fixture loads the
 * shipped files, builds them with BuildShopCatalogue over an art source that tolerates unmade
 * icons, and turns whatever the build logs into failures; its tests then read the finished lists
 * for count, order, price, coverage, colour spacing and icons. Most of these checks compare meshes
 * and textures by pointer, so they rely on the art handing out one shared object per cut or
 * emblem. The last test works alone: it writes good and bad files to a temporary assets folder and
 * builds them with the real GameShopArt, where a missing icon is an error.
 */
#include "content/CharacterModelTemplate.h"
#include "content/EmblemArt.h"
#include "content/ShopArt.h"
#include "core/Constants.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shop/ShopCatalogue.h"
#include "tests/engine/assets/AssetsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The game's art, except that an icon the icon tool has not photographed yet stands in as a blank
// picture, as long as one of its shots carries that name. Icons that are there are read for real.
class ArtBeforeTheIcons : public ShopArt
{
public:
    // Gathers the prefab names of the shots, so that FindIcon can tell an icon that is only
    // waiting to be made from a name that no shot carries.
    ArtBeforeTheIcons()
    {
        for (const Preview3D::SnapObject& shot : ShopIconShots())
            m_Shots.insert(shot.m_Prefab.name());
    }

    bool FindHaircut(const std::string& _Name, MeshPtr& _Mesh) const override { return m_Art.FindHaircut(_Name, _Mesh); }
    TexturePtr FindEmblem(const std::string& _Name) const override { return m_Art.FindEmblem(_Name); }
    MaterialPtr MakeHairMaterial(Color _Color) const override { return m_Art.MakeHairMaterial(_Color); }
    // Ends in one of three ways: null for a name without a shot, even if a picture of that name
    // lies on disk; the real picture if its file exists; otherwise a new 1x1 white texture. The
    // blank lets the catalogue build, while a misspelt icon name still fails.
    TexturePtr FindIcon(const std::string& _Name) const override
    {
        if (!m_Shots.contains(_Name))
            return nullptr;
        // The file is looked for before the real art is asked, because the picture loader logs an
        // error for a missing file and SetUp would turn that line into a failure.
        const std::filesystem::path file = Resources::Path(std::string(c_ShopIconsFolder) + "/" + _Name + ".png");
        TexturePtr icon = std::filesystem::exists(file) ? m_Art.FindIcon(_Name) : nullptr;
        if (!icon)
        {
            icon = std::make_shared<Texture2D>(1, 1, Color::white());
            icon->SetName("Unmade_" + _Name);
        }
        // Remembers the name by the picture's address, which is how a test can later check an item
        // that holds only the texture. FindIcon is const, hence the mutable map.
        m_Asked[icon.get()] = _Name;
        return icon;
    }
    // The icon name an item's icon was found under.
    std::string AskedFor(const TexturePtr& _Icon) const
    {
        // Gives an empty string for a picture that FindIcon did not hand out. Null ends up here
        // too, since FindIcon returns before recording anything when the name has no shot.
        const auto found = m_Asked.find(_Icon.get());
        return found == m_Asked.end() ? "" : found->second;
    }

private:
    GameShopArt m_Art;
    std::set<std::string> m_Shots;
    mutable std::map<const Texture2D*, std::string> m_Asked;
};

// The category's number is the index into the lists. The result refers into _Lists, so it must not
// outlive them.
const std::vector<ShopItemData>& ListOf(const ShopItemLists& _Lists, ShopCategory _Category)
{
    return _Lists[static_cast<size_t>(_Category)];
}

float ColourDistance(Color _A, Color _B)
{
    return std::sqrt((_A.r - _B.r) * (_A.r - _B.r) + (_A.g - _B.g) * (_A.g - _B.g) + (_A.b - _B.b) * (_A.b - _B.b));
}

class ShippedShopItemsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Opened before the load, so lines from reading the files and from building the catalogue
        // are both caught. Entries are not filtered by level: a warning fails the test as an error
        // does.
        LogCapture log;
        m_Files = Resources::LoadAll<ShopItemFile>(Constants::c_ShopItemsPath);
        m_Lists = BuildShopCatalogue(m_Files, m_Art, Constants::c_ShopItemsPath);
        for (const LogEntry& entry : log.Entries())
            ADD_FAILURE() << entry.message;
    }

    // Kept for the whole test, because AskedFor answers from what this object recorded during the
    // build.
    ArtBeforeTheIcons m_Art;
    std::vector<Resource<ShopItemFile>> m_Files;
    ShopItemLists m_Lists;
};
} // namespace

TEST_F(ShippedShopItemsTest, EveryFileBuildsAnItem)
{
    size_t built = 0;
    for (const std::vector<ShopItemData>& list : m_Lists)
        built += list.size();
    // Compares totals, so a file that was dropped without a log line is noticed as well. The 32
    // below is 8 items for each of the four categories.
    EXPECT_EQ(built, m_Files.size());
    EXPECT_GE(m_Files.size(), 32u);
    for (int c = 0; c < c_ShopCategoryCount; ++c)
        EXPECT_GE(m_Lists[static_cast<size_t>(c)].size(), 8u) << ShopCategoryName(static_cast<ShopCategory>(c));
}

TEST_F(ShippedShopItemsTest, EachCategoryOpensWithItsOneFreeItemAndThenRisesInPrice)
{
    for (int c = 0; c < c_ShopCategoryCount; ++c)
    {
        const ShopCategory category = static_cast<ShopCategory>(c);
        SCOPED_TRACE(ShopCategoryName(category));
        // A copy, because the lists are read-only here and the check needs the items in the order
        // of m_Order.
        std::vector<ShopItemData> items = ListOf(m_Lists, category);
        std::sort(items.begin(), items.end(), [](const ShopItemData& _A, const ShopItemData& _B) { return _A.m_Order < _B.m_Order; });
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const ShopItemData& _I) { return _I.m_UnlockedAtStart; }), 1);
        EXPECT_TRUE(items.front().m_UnlockedAtStart) << items.front().m_Id << " is shown first";
        EXPECT_EQ(items.front().m_Price, 0);
        std::set<std::string> titles;
        // Starts at 1 to compare each item with its neighbour on the left. Both comparisons are
        // strict: two items with the same m_Order end up side by side after the sort and fail, and
        // so do two equal prices, as in 0, 500, 500.
        for (size_t i = 1; i < items.size(); ++i)
        {
            const ShopItemData& item = items[i];
            EXPECT_FALSE(item.m_UnlockedAtStart) << item.m_Id;
            EXPECT_GT(item.m_Order, items[i - 1].m_Order) << item.m_Id << ": two items share a place";
            EXPECT_GT(item.m_Price, items[i - 1].m_Price) << item.m_Id << " is cheaper than the one before it";
            EXPECT_GE(item.m_Price, 100) << item.m_Id;
            EXPECT_LE(item.m_Price, 5000) << item.m_Id << ": more than six victories";
        }
        for (const ShopItemData& item : items)
        {
            EXPECT_FALSE(item.m_Title.empty()) << item.m_Id;
            // insert reports false for a title that is already there. The set is made anew for
            // each category, so the same title may appear in two of them.
            EXPECT_TRUE(titles.insert(item.m_Title).second) << item.m_Title;
        }
        // Something within reach of a first win, and something to save up for.
        EXPECT_LE(items[1].m_Price, 800);
        // Prices rise strictly, so the last item is also the dearest.
        EXPECT_GE(items.back().m_Price, 2000);
    }
}

TEST_F(ShippedShopItemsTest, TheFreeItemsAreWhatTheModelWearsBeforeTheShopDressesIt)
{
    const CharacterModelTuning model = LoadCharacterModelTuning();
    const auto free = [&](ShopCategory _Category) -> const ShopItemData&
    {
        const std::vector<ShopItemData>& list = ListOf(m_Lists, _Category);
        return *std::find_if(list.begin(), list.end(), [](const ShopItemData& _I) { return _I.m_UnlockedAtStart; });
    };
    // Compares pointers: the free item has to hold the very mesh that HaircutMesh returns, not an
    // equal copy of it.
    EXPECT_EQ(free(ShopCategory::HAIRCUTS).m_HaircutMesh, HaircutMesh(Haircut::SPIKES));
    // Checked first because the next line reads the colour through this pointer.
    ASSERT_TRUE(free(ShopCategory::HAIR_COLORS).m_HairColorMaterial);
    EXPECT_EQ(free(ShopCategory::HAIR_COLORS).m_HairColorMaterial->color(), model.m_HairColor);
    EXPECT_EQ(free(ShopCategory::VEST_COLORS).m_VestColor, model.m_VestColor);
    EXPECT_EQ(free(ShopCategory::EMBLEMS).m_EmblemTexture, DefaultEmblemTexture());
}

TEST_F(ShippedShopItemsTest, EveryCutAndEveryEmblemIsSoldOnce)
{
    // A multiset keeps duplicates, so a count of 0 means a cut nobody sells and 2 means a cut sold
    // twice. The loop below runs over the cuts, not the items, so a cut added without an item file
    // fails here.
    std::multiset<const Mesh*> cuts;
    for (const ShopItemData& item : ListOf(m_Lists, ShopCategory::HAIRCUTS))
        cuts.insert(item.m_HaircutMesh.get());
    for (int i = 0; i < c_HaircutCount; ++i)
        EXPECT_EQ(cuts.count(HaircutMesh(static_cast<Haircut>(i)).get()), 1u) << HaircutName(static_cast<Haircut>(i));
    std::multiset<const Texture2D*> emblems;
    for (const ShopItemData& item : ListOf(m_Lists, ShopCategory::EMBLEMS))
        emblems.insert(item.m_EmblemTexture.get());
    for (int i = 0; i < c_EmblemCount; ++i)
        EXPECT_EQ(emblems.count(EmblemTexture(static_cast<Emblem>(i)).get()), 1u) << EmblemName(static_cast<Emblem>(i));
}

TEST_F(ShippedShopItemsTest, NoTwoColoursOfACategoryAreHardToTellApart)
{
    for (ShopCategory category : {ShopCategory::HAIR_COLORS, ShopCategory::VEST_COLORS})
    {
        const std::vector<ShopItemData>& list = ListOf(m_Lists, category);
        // Hair colours live in a material and vest colours in the item itself; this hides the
        // difference from the loop below.
        const auto colour = [&](const ShopItemData& _I)
        { return category == ShopCategory::HAIR_COLORS ? _I.m_HairColorMaterial->color() : _I.m_VestColor; };
        // Starting b after a visits each pair once and leaves out an item against itself, whose
        // distance of 0 would fail. Eight items make 28 pairs.
        for (size_t a = 0; a < list.size(); ++a)
            for (size_t b = a + 1; b < list.size(); ++b)
                EXPECT_GT(ColourDistance(colour(list[a]), colour(list[b])), 0.2f)
                    << list[a].m_Title << " and " << list[b].m_Title;
    }
}

TEST_F(ShippedShopItemsTest, EachItemShowsTheIconOfWhatItChanges)
{
    const std::string defaultCut = HaircutIconName(Haircut::SPIKES);
    for (const ShopItemData& item : ListOf(m_Lists, ShopCategory::HAIRCUTS))
    {
        // The icon is the picture of the item's own cut.
        std::string cutIcon;
        // Works back from the item's mesh to its cut, and from there to the icon name the item
        // should have asked for.
        for (int i = 0; i < c_HaircutCount; ++i)
            if (HaircutMesh(static_cast<Haircut>(i)) == item.m_HaircutMesh)
                cutIcon = HaircutIconName(static_cast<Haircut>(i));
        EXPECT_EQ(m_Art.AskedFor(item.m_Icon), cutIcon) << item.m_Id;
    }
    // A hair colour has no cut of its own, so its icon is the picture of the default cut.
    for (const ShopItemData& item : ListOf(m_Lists, ShopCategory::HAIR_COLORS))
        EXPECT_EQ(m_Art.AskedFor(item.m_Icon), defaultCut) << item.m_Id;
    for (const ShopItemData& item : ListOf(m_Lists, ShopCategory::VEST_COLORS))
        EXPECT_EQ(m_Art.AskedFor(item.m_Icon), c_VestIconName) << item.m_Id;
    for (const ShopItemData& item : ListOf(m_Lists, ShopCategory::EMBLEMS))
        EXPECT_EQ(item.m_Icon, item.m_EmblemTexture) << item.m_Id << " shows its own picture";
}

TEST(ShopItemFilesTest, ABadFileIsLeftOutWithItsFileFieldAndValueNamedAndTheOthersStillLoad)
{
    TempAssets assets;
    // Writes one item file whose title is its id and returns the path. _Fields goes in as it
    // stands, so it must be valid JSON members without the outer braces.
    const auto item = [&](const std::string& _Id, const std::string& _Fields)
    {
        return assets.Write("resources/ShopItems/" + _Id + ".json", "{\"m_Title\": \"" + _Id + "\", " + _Fields + "}");
    };
    // One good item of each category, with the icons they name.
    item("GoodCut", R"("m_Category": "HAIRCUTS", "m_Icon": "Haircut_Bowl", "m_HaircutMesh": "Bowl")");
    item("GoodHair", R"("m_Category": "HAIR_COLORS", "m_Icon": "Haircut_Spikes", "m_HairColor": "#C8233A")");
    item("GoodVest", R"("m_Category": "VEST_COLORS", "m_Icon": "VestIcon", "m_VestColor": "#3BAA5C")");
    // Names no icon, yet the check on m_Icon below expects one: an emblem is its own picture.
    item("GoodEmblem", R"("m_Category": "EMBLEMS", "m_EmblemTexture": "Skull")");
    std::filesystem::create_directories(assets / "resources/ShopIcons");
    // The real art is used here, without blanks, so these pictures must exist. Haircut_Afro is
    // left unwritten for the BadIcon case.
    for (const char* icon : {"Haircut_Bowl", "Haircut_Spikes", "VestIcon"})
        ASSERT_TRUE(Texture2D(2, 2, Color::white()).SavePNG((assets / "resources/ShopIcons" / (std::string(icon) + ".png")).string()));

    struct Case
    {
        const char* id;
        const char* fields;
        const char* field; // what the error names
        // Spelt as in the JSON: text keeps its quotes, a number has none.
        const char* value;
    };
    // Each entry has one wrong field and is otherwise usable, so each should give one catalogue
    // error. BadIcon, for example, names the cut Bun, and only its icon is missing.
    const Case cases[] = {
        {"BadCategory", R"("m_Category": "HATS", "m_Icon": "VestIcon")", "m_Category", "\"HATS\""},
        {"BadCut", R"("m_Category": "HAIRCUTS", "m_Icon": "Haircut_Bowl", "m_HaircutMesh": "Afro")", "m_HaircutMesh", "\"Afro\""},
        {"BadPrice", R"("m_Category": "VEST_COLORS", "m_Icon": "VestIcon", "m_Price": -50)", "m_Price", "-50"},
        {"BadEmblem", R"("m_Category": "EMBLEMS", "m_EmblemTexture": "Smiley")", "m_EmblemTexture", "\"Smiley\""},
        {"BadIcon", R"("m_Category": "HAIRCUTS", "m_Icon": "Haircut_Afro", "m_HaircutMesh": "Bun")", "m_Icon", "\"Haircut_Afro\""},
    };
    std::map<std::string, std::string> files;
    for (const Case& c : cases)
        files[c.id] = item(c.id, c.fields).string();

    LogCapture log;
    const GameShopArt art;
    const ShopItemLists lists = BuildShopCatalogue(Resources::LoadAll<ShopItemFile>("ShopItems"), art, "ShopItems");

    std::set<std::string> built;
    for (const std::vector<ShopItemData>& list : lists)
        for (const ShopItemData& data : list)
        {
            built.insert(data.m_Id);
            EXPECT_TRUE(data.m_Icon) << data.m_Id;
        }
    // Comparing whole sets shows both a good item that was lost and a bad one that got through.
    EXPECT_EQ(built, (std::set<std::string>{"GoodCut", "GoodEmblem", "GoodHair", "GoodVest"}));
    for (const Case& c : cases)
        EXPECT_EQ(CountLines(log, LogLevel::Error, {files[c.id], c.field, c.value}), 1) << c.id;
    // The missing icon's file is named too, by the picture loader.
    EXPECT_EQ(CountLines(log, LogLevel::Error, {(assets / "resources/ShopIcons/Haircut_Afro.png").string(), "no such file"}), 1);
    // Five bad files and the picture loader's own line make 6; one more would be an error that no
    // case accounts for.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), static_cast<int>(std::size(cases)) + 1);
}
