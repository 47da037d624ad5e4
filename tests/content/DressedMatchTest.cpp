/*
 * Buys and selects a haircut and a vest colour in the game scene, loads the scene again and checks
 * what the user's character and the bots wear. HairOf and VestOf read the look from the instances
 * on a character's model, and Item finds the shop's entry to compare it with. The second load is
 * essential: the look is read from the characters of the new match, so the choice has to survive
 * the change of scene.
 */
#include "characters/CharacterModel.h"
#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "shop/ShopManager.h"
#include "tests/content/GameSceneFixture.h"

#include <set>

namespace
{
// Null stands for a missing model, hair instance or mesh filter. Callers compare addresses, so a
// match means the very same mesh and not one of equal shape.
const Mesh* HairOf(const Character& _Character)
{
    const CharacterModel* model = _Character.model();
    const MeshFilter* filter = model && model->m_HairInstance ? model->m_HairInstance->GetComponent<MeshFilter>() : nullptr;
    return filter ? filter->sharedMesh().get() : nullptr;
}

// Falls back to the clear colour when any link from the model to the material is missing.
Color VestOf(const Character& _Character)
{
    const CharacterModel* model = _Character.model();
    const Renderer* renderer = model && model->m_VestInstance ? model->m_VestInstance->GetComponent<Renderer>() : nullptr;
    const MaterialPtr material = renderer ? renderer->sharedMaterial() : nullptr;
    return material ? material->color() : Color::clear();
}

// The category's numeric value is the index into items(). An unknown id fails the test but still
// returns a valid reference, to a static empty item that outlives the call.
const ShopItemData& Item(ShopCategory _Category, const std::string& _Id)
{
    for (const ShopItemData& item : ShopManager::Instance()->items()[static_cast<size_t>(_Category)])
        if (item.m_Id == _Id)
            return item;
    ADD_FAILURE() << "no item " << _Id;
    static const ShopItemData none;
    return none;
}
} // namespace

using DressedMatchTest = GameSceneFixture;

// What the shop sold stays on the user's character in the next match; the bots draw their own.
TEST_F(DressedMatchTest, TheUserWearsWhatWasBoughtAndTheBotsDrawTheirOwnLook)
{
    Store::SetInt("Currency", 5000);
    LoadGame();
    Item(ShopCategory::HAIRCUTS, "Haircut_Mohawk").Buy();
    Item(ShopCategory::VEST_COLORS, "VestColor_Gold").Buy();
    SaveManager::Instance()->SetShopSelection(ShopCategory::HAIRCUTS, "Haircut_Mohawk");
    SaveManager::Instance()->SetShopSelection(ShopCategory::VEST_COLORS, "VestColor_Gold");
    // The two prices add up to 3500, which leaves 1500.
    EXPECT_EQ(SaveManager::Instance()->GetCurrency(), 5000 - 1000 - 2500);

    LoadGame(); // the next match
    const Character& user = *match().GetPlayer();
    EXPECT_EQ(HairOf(user), Item(ShopCategory::HAIRCUTS, "Haircut_Mohawk").m_HaircutMesh.get());
    EXPECT_EQ(VestOf(user), Item(ShopCategory::VEST_COLORS, "VestColor_Gold").m_VestColor);

    std::set<const Mesh*> cuts;
    std::set<uint32_t> vests;
    // The user is skipped because the bought look would count as a second one and hide bots that
    // all drew the same.
    for (const Ref<Character>& character : match().characters())
        if (character && character.get() != &user)
        {
            cuts.insert(HairOf(*character));
            const Color vest = VestOf(*character);
            // Packed into one integer because the set needs an ordering: r 1, g 0.5, b 0 becomes
            // 255, 127, 0, or 0xFF7F00.
            vests.insert(static_cast<uint32_t>(vest.r * 255.0f) << 16 | static_cast<uint32_t>(vest.g * 255.0f) << 8 |
                         static_cast<uint32_t>(vest.b * 255.0f));
        }
    // Seven bots over nine cuts and eight vests: the same look on all of them would be a broken draw.
    EXPECT_GT(cuts.size(), 1u);
    EXPECT_GT(vests.size(), 1u);
}
