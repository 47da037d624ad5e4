#pragma once

class World;

void BuildBootScene(World& _World);
void BuildGameScene(World& _World);
