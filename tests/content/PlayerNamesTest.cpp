#include "GameSceneFixture.h"

#include "core/Constants.h"
#include "core/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "tests/support/LogLines.h"
#include "ui/MainMenuView.h"
#include "util/PseudoPool.h"
#include "util/RandomizePseudo.h"

#include <memory>
#include <set>
#include <string>

TEST_F(GameSceneFixture, AnEmptyNamePoolIsSaidOnceAndTheBotsAreStillNamedApart)
{
    LoadGame();
    CustomPackages::RandomizePseudo::Instance()->m_DefaultPool = std::make_shared<const CustomPackages::PseudoPool>();
    LogCapture log;
    SkipToMatch();
    driver.StepSeconds(1.0f);
    std::set<std::string> names;
    for (const Ref<Character>& character : match().characters())
        names.insert(character->GetCharacterName());
    EXPECT_EQ(names.size(), match().characters().size());
    EXPECT_EQ(log.Count(LogLevel::Warning, "No string selection found with min:1 max:-1 return empty"), 1);
    EXPECT_EQ(CountLines(log, LogLevel::Warning, {"no free name left"}), 1);
}

TEST_F(GameSceneFixture, AnOverlongSavedNameIsCutInTheMenuAndOnTheLabel)
{
    // A damaged store may hold megabytes of name; nothing downstream should ever see more than a name.
    Store::SetString("PlayerName", std::string(1 << 20, 'n'));
    LoadGame();
    const std::string cut(Constants::c_MaxPlayerNameLength, 'n');
    MainMenuView* menu = MainMenuView::Instance();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->m_PlayerNameField.get(), nullptr);
    EXPECT_EQ(menu->m_PlayerNameField->text(), cut);
    SkipToMatch();
    driver.StepSeconds(0.5f);
    ASSERT_NE(match().GetPlayer(), nullptr);
    EXPECT_EQ(match().GetPlayer()->GetCharacterName(), cut);

    // A name handed to the menu past the field (a paste, a platform keyboard) is cut before it is saved.
    menu->OnNameChanged(std::string(1000, 'm'));
    EXPECT_EQ(SaveManager::Instance()->GetPlayerName(), std::string(Constants::c_MaxPlayerNameLength, 'm'));
}
