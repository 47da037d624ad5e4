#pragma once
#include "util/SingletonMB.h"

// The boot scene's component: prepares the application, then hands over to the game scene.
class Preload : public SingletonMB<Preload>
{
public:
    static constexpr int c_TargetFrameRate = 60;
    static constexpr int c_GameSceneBuildIndex = 1;

protected:
    void Awake() override;
};
