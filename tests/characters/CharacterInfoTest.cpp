/*
 * Checks the name label over a character: when it shows, whose name it carries, which way it faces
 * and whether its colours can be read. The tests set the saved name before spawning, then move the
 * match through its phases, since the name is given only when the match starts.
 */
#include "tests/characters/MatchFixture.h"

#include "core/ColorSet.h"
#include "core/Constants.h"
#include "core/Readability.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

#include <string>

namespace
{
class CharacterInfoTest : public MatchFixture
{
protected:
    static bool LabelShown(const Character& _Character)
    {
        return _Character.GetComponent<CharacterInfo>()->m_NameText->gameObject().activeSelf();
    }
    static const std::string& LabelText(const Character& _Character)
    {
        return _Character.GetComponent<CharacterInfo>()->m_NameText->text();
    }
};
} // namespace

TEST_F(CharacterInfoTest, LabelShowsTheNameFromTheMatchStartUntilDeath)
{
    save->SetPlayerName("Zed");
    TestPlayer& player = SpawnPlayer({-5.0f, 0.0f, 0.0f});
    TestBot& bot = SpawnBot({5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(LabelShown(player));
    EXPECT_FALSE(LabelShown(bot));
    EXPECT_EQ(player.GetCharacterName(), "");
    Change(GamePhase::TRANSITION);
    EXPECT_FALSE(LabelShown(player)) << "hidden until the match starts";

    Change(GamePhase::GAME);
    EXPECT_TRUE(LabelShown(player));
    EXPECT_EQ(player.GetCharacterName(), "Zed") << "the user's saved name";
    EXPECT_EQ(LabelText(player), "Zed");
    EXPECT_TRUE(LabelShown(bot));
    // The bot's name is picked from this pool, so the test asks only that it is one of the
    // entries.
    const std::vector<std::string>& pool = names->m_DefaultPool->_strings;
    EXPECT_NE(std::find(pool.begin(), pool.end(), bot.GetCharacterName()), pool.end()) << "a bot is named from the pool";

    bot.Die(Vector3::up());
    EXPECT_FALSE(LabelShown(bot)) << "hidden again at death";
    EXPECT_TRUE(LabelShown(player));
}

TEST_F(CharacterInfoTest, AnEmptySavedNameStaysEmpty)
{
    save->SetPlayerName("");
    TestPlayer& player = SpawnPlayer(Vector3::zero());
    StartMatch();
    EXPECT_EQ(player.GetCharacterName(), "");
}

TEST_F(CharacterInfoTest, AnOverlongSavedNameIsCutToTheNameFieldsLimit)
{
    // Megabytes of name in a damaged store would make every label and name test crawl.
    const std::string bolt = "\xE2\x9A\xA1"; // three bytes, one character
    std::string huge;
    for (int i = 0; i < 100000; ++i)
        huge += bolt;
    save->SetPlayerName(huge);
    TestPlayer& player = SpawnPlayer(Vector3::zero());
    StartMatch();
    // The limit counts characters, not bytes: the expected name has three bytes for each allowed
    // character. A cut by bytes would keep too few bolts or split one in the middle.
    std::string cut;
    for (int i = 0; i < Constants::c_MaxPlayerNameLength; ++i)
        cut += bolt;
    EXPECT_EQ(player.GetCharacterName(), cut);
    EXPECT_EQ(LabelText(player), cut);
}

TEST_F(CharacterInfoTest, LabelTurnsToFaceAwayFromTheCamera)
{
    TestBot& bot = SpawnBot({4.0f, 0.0f, 6.0f});
    // Built after the characters, as a scene may do.
    GameObject& cameraObject = world().CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 10.0f, -10.0f});
    cameraObject.AddComponent<Camera>();
    StartMatch();
    Step();
    // The direction runs from the camera to the character's root, not to the label. For a bot at
    // (4, 0, 6) it is (4, -10, 16) before normalising.
    const Vector3 away = (bot.transform().position() - cameraObject.transform().position()).normalized();
    ExpectNear(bot.GetComponent<CharacterInfo>()->m_NameText->transform().forward(), away, 1e-4f, "label forward");
}

// A name over the arena is drawn round with an ink that keeps 4.5:1 against it, in every palette colour:
// the dark ones (indigo, deep blue) get a light outline, the light ones a dark one.
TEST_F(CharacterInfoTest, TheLabelReadsInEveryPaletteColour)
{
    TestBot& bot = SpawnBot(Vector3::zero());
    CharacterInfo& info = *bot.GetComponent<CharacterInfo>();
    const std::vector<Color> palette = ColorSet::Load(ColorSet::c_FileName).m_Set;
    // Keeps the loop below from passing on an empty or nearly empty palette.
    ASSERT_GE(palette.size(), 8u);
    for (const Color& colour : palette)
    {
        info.SetColor(colour);
        const Text& label = *info.m_NameText;
        EXPECT_EQ(label.color(), colour);
        ASSERT_TRUE(label.hasOutline());
        // The outline is judged as it looks laid over white and then over black, the two extremes
        // of what can lie behind it, so any transparency in it counts. The name's colour needs
        // enough contrast with both results.
        const Color ink = Readability::Over(label.outlineColor(), Color::white());
        EXPECT_GE(Readability::ContrastRatio(colour, ink), Readability::c_MinContrast) << colour.ToHex();
        EXPECT_GE(Readability::ContrastRatio(colour, Readability::Over(label.outlineColor(), Color::black())),
                  Readability::c_MinContrast)
            << colour.ToHex();
    }
}
