#pragma once

class World;

void BuildBootScene(World& _World);
void BuildGameScene(World& _World);

// What a simulation may change in the game scene.
struct GameSceneSettings
{
    int botCount = -1; // the tuning's when negative; the levels then offer a spawn place for each
};
void BuildGameScene(World& _World, const GameSceneSettings& _Settings);
void BuildShowcaseScene(World& _World);
void BuildShowcaseBenchScene(World& _World);
// The toolbox pieces the match does not use, each under its title.
void BuildLabScene(World& _World);

// Development switch: plays the match of the loaded game scene at once, skipping the menu.
void SkipToMatch();
// Development switch: opens the shop of the loaded game scene, as the main menu's shop button does.
void OpenShop();
