#include "apps/WindowedRun.h"

#include "apps/BenchRender.h"
#include "apps/CommandLine.h"
#include "apps/SimAutopilot.h"
#include "content/FeelDirector.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "content/ShopIcons.h"
#include "content/SoundDirector.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GameWindow.h"
#include "engine/ui/UIDrawList.h"
#include "shop/Preview3D.h"

#include <chrono>
#include <cstdio>

int RunWindowed(const AppOptions& _Options)
{
    GameWindow window;
    WindowSettings settings;
    settings.fullscreen = _Options.fullscreen;
    settings.vsync = !_Options.benchRender;
    if (!window.Open(settings))
        return 1;

    Random::InitState(_Options.seed);
    World world;
    InstallGameSystems(world);
    OpenGameAudio(world);
    OpenMatchFeel(world);
    GLRenderer& renderer = world.AddSystem<GLRenderer>(world, window);
    if (!renderer.ready())
        return 1;
    renderer.SetUICallback([](World& _World, UIDrawList& _List) { BuildUIDrawList(_World, _List); });
    if (_Options.debugDraw)
        DebugSwitches::colliders = DebugSwitches::navMesh = DebugSwitches::entityMap = DebugSwitches::waveRings = true;
    world.LoadSceneNow(_Options.scene);
    if (_Options.start)
        SkipToMatch();
    if (_Options.shop)
        OpenShop();
    if (_Options.benchRender)
        return BenchRender(world, window, renderer, _Options.frames, _Options.autopilot);

    const bool screenshot = !_Options.screenshot.empty();
    int frame = 0;
    // A screenshot run steps at a fixed rate so the picture shows the same moment every time.
    float deltaTime = 1.0f / 60.0f;
    SimAutopilot autopilot;
    while (window.PumpEvents() && !Application::quitRequested())
    {
        if (_Options.autopilot)
            autopilot.Update();
        world.Step(screenshot ? 1.0f / 60.0f : deltaTime);
        deltaTime = window.Present();
        if (screenshot && ++frame >= _Options.frames)
        {
            const TexturePtr picture = renderer.ReadPixels();
            if (!picture || !picture->SavePNG(_Options.screenshot))
            {
                Log::Error("Could not write the screenshot to \"" + _Options.screenshot + "\"");
                return 1;
            }
            Log::Info("Screenshot written to " + _Options.screenshot);
            break;
        }
    }
    world.Quit();
    return 0;
}

int RunMakeIcons(const AppOptions& _Options)
{
    GameWindow window;
    if (!window.Open(WindowSettings{}))
        return 1;
    World world;
    InstallGameSystems(world);
    GLRenderer& renderer = world.AddSystem<GLRenderer>(world, window);
    if (!renderer.ready())
        return 1;
    const Preview3D& shots = SpawnShopIconShots(world, _Options.makeIcons);
    // Three frames a picture, and a margin: a sequence that stalls must not hold the command forever.
    const int maxFrames = 3 * static_cast<int>(shots.m_Objects.size()) + 60;
    for (int frame = 0; frame < maxFrames && !shots.finished() && window.PumpEvents(); ++frame)
    {
        world.Step(1.0f / 60.0f);
        window.Present();
    }
    const bool done = shots.finished() && !shots.failed();
    if (!shots.finished())
        Log::Error("The icon shots did not finish in " + std::to_string(maxFrames) + " frames");
    Log::Info(std::to_string(shots.writtenFiles().size()) + " icons written to " + _Options.makeIcons);
    world.Quit();
    return done ? 0 : 1;
}
