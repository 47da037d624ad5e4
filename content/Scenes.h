#pragma once

class World;

void BuildBootScene(World& _World);
void BuildGameScene(World& _World);
void BuildShowcaseScene(World& _World);
void BuildShowcaseBenchScene(World& _World);

// Development switch: plays the match of the loaded game scene at once, skipping the menu.
void SkipToMatch();
