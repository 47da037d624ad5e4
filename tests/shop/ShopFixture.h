/*
 * Sets up a small running shop for tests: item files in one temporary folder, a store in another,
 * and a headless world with the save manager, the shop manager, the game's interface and a fake
 * match. A test writes its item files first and then calls Build, since the shop manager takes its
 * items from those files. The store is opened before any world is built and closed after the world
 * is gone. Tap sends pointer input to the place where an object is laid out, and FakeMatch records
 * what the shop tries on and saves the owned items as selections.
 */
#pragma once
#include "content/GameInterface.h"
#include "core/AdsManager.h"
#include "core/FSMManager.h"
#include "core/IGameManager.h"
#include "core/SaveManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/store/Store.h"
#include "engine/ui/RectTransform.h"
#include "shop/ShopItemContainer.h"
#include "shop/ShopItemView.h"
#include "shop/ShopManager.h"
#include "shop/ShopView.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Names that stand for small made-up pictures and meshes: enough to tell one item from another.
class FakeShopArt : public ShopArt
{
public:
    // The result says whether the name is known and _Mesh says what to wear. "Bald" gives true
    // with a null mesh, so a null mesh must not be read as an unknown name. For an unknown name
    // _Mesh keeps its old value.
    bool FindHaircut(const std::string& _Name, MeshPtr& _Mesh) const override
    {
        if (_Name == "Bald")
        {
            _Mesh = nullptr;
            return true;
        }
        const auto it = m_Haircuts.find(_Name);
        if (it == m_Haircuts.end())
            return false;
        _Mesh = it->second;
        return true;
    }
    // Emblems and icons have no counterpart to "Bald", so here null alone means an unknown name.
    // The catalogue test relies on that with "Skull" and "Nope".
    TexturePtr FindEmblem(const std::string& _Name) const override { return Find(m_Emblems, _Name); }
    TexturePtr FindIcon(const std::string& _Name) const override { return Find(m_Icons, _Name); }
    // The colour goes straight into the material, so a test can read an item's colour back from
    // it.
    MaterialPtr MakeHairMaterial(Color _Color) const override { return Material::Create("Toon", _Color); }

private:
    static TexturePtr Picture(const char* _Name)
    {
        auto texture = std::make_shared<Texture2D>(4, 4, Color::white());
        texture->SetName(_Name);
        return texture;
    }
    static MeshPtr Hair(const char* _Name)
    {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetName(_Name);
        return mesh;
    }
    // Asking twice for one name gives the same shared picture, so pictures from one FakeShopArt
    // can be compared by pointer. Another FakeShopArt makes its own set.
    static TexturePtr Find(const std::map<std::string, TexturePtr>& _Table, const std::string& _Name)
    {
        const auto it = _Table.find(_Name);
        return it == _Table.end() ? nullptr : it->second;
    }

    std::map<std::string, MeshPtr> m_Haircuts{{"Spiky", Hair("Spiky")}, {"Bowl", Hair("Bowl")}};
    std::map<std::string, TexturePtr> m_Emblems{{"Star", Picture("Star")}, {"Heart", Picture("Heart")}};
    std::map<std::string, TexturePtr> m_Icons{{"Cut", Picture("Cut")}, {"Vest", Picture("Vest")}};
};

// Stands in for the match manager: a user's character that is only a transform, and a record of what
// the shop tried on.
class FakeMatch : public Behaviour, public IGameManager
{
public:
    // Set by Build right after the component is added. Until then GetPlayerTransform returns null.
    Ref<GameObject> m_Player;
    // Ids in the order they were tried on, repeats included. A test clears it to see only what
    // follows.
    std::vector<std::string> m_TriedOn;

    int OnCharacterKilled(Character* /*_Killer*/) override { return 0; }
    bool IsNameTaken(const std::string& /*_Name*/) const override { return false; }
    Player* GetPlayer() const override { return nullptr; }
    Transform* GetPlayerTransform() const override { return m_Player ? &m_Player->transform() : nullptr; }
    Character* GetWinner() const override { return nullptr; }
    void RegisterSwipe(Swipe* /*_Swipe*/) override {}
    void RemoveSwipe(Swipe* /*_Swipe*/) override {}
    bool OnlySwipe() const override { return true; }
    Swipe* GetOnlySwipe() const override { return nullptr; }
    void RegisterSmash(Smash* /*_Smash*/) override {}
    void RemoveSmash(Smash* /*_Smash*/) override {}
    bool OnlySmash() const override { return true; }
    void RegisterCrashObject(CrashObject* /*_CrashObject*/) override {}
    void RemoveCrashObject(CrashObject* /*_CrashObject*/) override {}
    void CreateRock() override {}
    // As the real one: an owned item also becomes its category's selection.
    void SelectShopItem(const ShopItemData& _ItemData) override
    {
        // Recorded before the ownership check, so a locked item that is only tried on is listed
        // too.
        m_TriedOn.push_back(_ItemData.m_Id);
        if (_ItemData.IsUnlocked())
            SaveManager::Instance()->SetShopSelection(_ItemData.m_Category, _ItemData.m_Id);
    }
};

// A small catalogue in a temporary assets folder, the shop manager reading it with made-up art, the game's
// interface and a stand-in match, on a store in a temporary folder.
class ShopFixture : public ::testing::Test
{
protected:
    // 1/64 is exact in binary, so frame times add up without rounding: half a second is exactly 32
    // frames.
    static constexpr float c_Frame = 1.0f / 64.0f;

    TempDir dataDir;
    TempDir assets;
    // Must stay below assets: members are initialised in the order they are declared, and this one
    // reads the folder's path.
    ScopedEnv assetsRoot{"ARENA_ASSETS", assets.path().c_str()};
    // Null until Build. The accessors below reach into its world, so they may be used only after
    // Build and before TearDown.
    std::unique_ptr<HeadlessDriver> driver;

    // A derived fixture that overrides SetUp has to call this one before Build, or the save
    // manager comes up without an open store.
    void SetUp() override { ASSERT_TRUE(Store::Open(dataDir.path())); }
    void TearDown() override
    {
        // The world is destroyed while the store is still open, so no component outlives the store
        // behind it.
        driver.reset();
        Store::Close();
    }

    // The file's name is the item's id. The JSON carries no id of its own.
    void WriteItem(const std::string& _Id, const std::string& _Json) const
    {
        assets.Write("resources/ShopItems/" + _Id + ".json", _Json);
    }

    // Two haircuts (the free one listed second, to show the order comes from m_Order), one hair colour,
    // two vest colours and one emblem.
    void WriteSmallCatalogue() const
    {
        WriteItem("A_Bowl", R"({"m_Category": "HAIRCUTS", "m_Order": 2, "m_Title": "Bowl", "m_Icon": "Cut",
                               "m_Price": 300, "m_HaircutMesh": "Bowl"})");
        WriteItem("B_Spiky", R"({"m_Category": "HAIRCUTS", "m_Order": 1, "m_UnlockedAtStart": true,
                                "m_Title": "Spiky", "m_Icon": "Cut", "m_HaircutMesh": "Spiky"})");
        WriteItem("Brown", R"({"m_Category": "HAIR_COLORS", "m_UnlockedAtStart": true, "m_Title": "Brown",
                              "m_Icon": "Cut", "m_HairColor": "#5C3A22"})");
        WriteItem("Blue", R"({"m_Category": "VEST_COLORS", "m_UnlockedAtStart": true, "m_Title": "Blue",
                             "m_Icon": "Vest", "m_VestColor": "#2255CC"})");
        WriteItem("Gold", R"({"m_Category": "VEST_COLORS", "m_Order": 1, "m_Title": "Gold", "m_Icon": "Vest",
                             "m_Price": 800, "m_VestColor": "#FFCC33"})");
        // Star has no m_Icon on purpose: it is the case where an emblem's own picture serves as
        // its icon.
        WriteItem("Star", R"({"m_Category": "EMBLEMS", "m_UnlockedAtStart": true, "m_Title": "Star",
                             "m_EmblemTexture": "Star"})");
    }

    void Build()
    {
        // Assigning the new driver alone would construct it before the old one is destroyed, and
        // for a moment two worlds would share the Instance() singletons. Releasing the old one
        // first prevents that when Build is called again.
        driver.reset();
        driver = std::make_unique<HeadlessDriver>(1, c_Frame, 540, 960);
        World& world = driver->world();
        world.BeginBuild();
        world.CreateGameObject("SaveManager").AddComponent<SaveManager>();
        world.CreateGameObject("AdsManager").AddComponent<Corvatool::AdsManager>();
        GameObject& player = world.CreateGameObject("Player");
        FakeMatch& match = world.CreateGameObject("GameManager").AddComponent<FakeMatch>();
        match.m_Player = &player;
        // The made-up art is in place before EndBuild and the first step, so the manager has it
        // when it comes to build its items.
        world.CreateGameObject("ShopManager").AddComponent<ShopManager>().m_Art = std::make_shared<FakeShopArt>();
        BuildGameInterface(world);
        world.CreateGameObject("FSMManager").AddComponent<FSMManager>();
        world.EndBuild();
        // Runs one frame, so the components' start-up work is over before a test looks at them.
        driver->Step();
    }

    FakeMatch& match() { return *FindObjectOfType<FakeMatch>(); }
    ShopView& shop() { return *ShopView::Instance(); }
    SaveManager& save() { return *SaveManager::Instance(); }
    // In degrees. Compare it through Mathf::DeltaAngle, since 0 and 360 are the same heading.
    float PlayerYaw() { return match().m_Player->transform().eulerAngles().y; }

    void OpenShop()
    {
        FSMManager::Instance()->ChangePhase(GamePhase::SHOP);
        driver->StepSeconds(0.5f); // past the fade
    }

    // The entry of that id on its category's page.
    ShopItemView* Entry(const std::string& _Id)
    {
        // Searches the pages of all categories, so the entry found may be on a page that is not
        // scrolled into view.
        for (const Ref<ShopItemContainer>& page : shop().itemContainers())
            for (const Ref<ShopItemView>& view : page->items())
                if (view && view->GetId() == _Id)
                    return view.get();
        ADD_FAILURE() << "no entry " << _Id;
        return nullptr;
    }

    // Taps the centre of the object's screen rectangle instead of calling its handler, so layout
    // and hit testing are tested along with the reaction.
    void Tap(const GameObject& _Object)
    {
        const RectTransform* rect = RectTransform::Of(_Object);
        // ASSERT leaves only this helper. The test itself goes on, marked as failed and without
        // the tap.
        ASSERT_NE(rect, nullptr);
        driver->Tap(rect->GetScreenRect().center());
    }
};
