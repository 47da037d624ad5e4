/*
 * Runs the game in a window: a match played live, replayed from a recording or photographed, or a
 * short batch that renders the shop's icons. Both runs open the window first, then install the
 * systems in a World and add the renderer, and give up with exit code 1 if the window or the
 * renderer fails. In a match, the time the last drawn frame took decides how many fixed steps come
 * next; RunInputs feeds each step beforehand and MatchReporter looks at it afterwards.
 */
#include "apps/WindowedRun.h"

#include "apps/BenchRender.h"
#include "apps/CommandLine.h"
#include "apps/MatchReporter.h"
#include "apps/RunInputs.h"
#include "apps/SimAutopilot.h"
#include "content/FeelDirector.h"
#include "content/GameSystems.h"
#include "content/Scenes.h"
#include "content/ShopIcons.h"
#include "content/SoundDirector.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GameWindow.h"
#include "engine/ui/UIDrawList.h"
#include "shop/Preview3D.h"

#include <chrono>
#include <cstdio>

int RunWindowed(const AppOptions& _Options, const InputRecording* _Replay)
{
    GameWindow window;
    WindowSettings settings;
    // The replay's pointer positions are in pixels of the recorded screen, so its window asks for
    // that size and stays out of full screen.
    settings.fullscreen = _Options.fullscreen && !_Replay;
    settings.vsync = !_Options.benchRender;
    if (_Replay)
    {
        settings.width = _Replay->screenWidth;
        settings.height = _Replay->screenHeight;
    }
    if (!window.Open(settings))
        return 1;
    if (_Replay && (Screen::width() != _Replay->screenWidth || Screen::height() != _Replay->screenHeight))
        Log::Error("The window's screen is " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
                   " pixels and the replay's " + std::to_string(_Replay->screenWidth) + "x" +
                   std::to_string(_Replay->screenHeight) + ": the pointer lands elsewhere and the match may differ");

    // Seeded before the systems and the scene exist, so that whatever they draw while being set up
    // already follows the seed.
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
    MatchReporter reporter;
    RunInputs inputs(_Options, _Replay);
    world.LoadSceneNow(_Options.scene);
    if (_Options.start)
        SkipToMatch();
    if (_Options.shop)
        OpenShop();
    if (_Options.benchRender)
        return BenchRender(world, window, renderer, _Options.frames, _Options.autopilot);

    const bool screenshot = !_Options.screenshot.empty();
    int frame = 0;
    // The simulation runs in frames of one fixed length whatever the display does; each drawn frame
    // shows the moment between the last two (see FixedStepClock). A screenshot run simulates one frame
    // per drawn frame so that the picture shows the same moment every time.
    FixedStepClock clock(_Replay ? 1.0 / _Replay->rate : 1.0 / 60.0);
    // No drawn frame has been timed yet, so the first pass counts as exactly one step long.
    double frameSeconds = clock.step();
    auto frameStart = std::chrono::steady_clock::now();
    // The small margin absorbs rounding in the summed steps: 2 s at 60 steps a second is 120
    // steps, and a sum ending a hair under 2 would otherwise let a 121st run.
    const double endTime = Time::timeAsDouble() + _Options.seconds - 1e-7;
    // Asked before each step as well as each drawn frame, so a replay that ends in the middle of a
    // batch of steps stops at its own last frame. The time limit holds only when seconds were
    // given, and not for a screenshot, which counts drawn frames instead.
    const auto running = [&] {
        return !Application::quitRequested() && !inputs.replayFinished() &&
               !(_Options.secondsGiven && !screenshot && Time::timeAsDouble() >= endTime);
    };
    while (window.PumpEvents() && running())
    {
        const int steps = screenshot ? 1 : clock.Advance(frameSeconds);
        Time::SetInterpolation(screenshot ? 1.0f : clock.interpolation());
        // The last simulated frame draws the picture, in its usual place in the frame; a display frame
        // with nothing to simulate only draws.
        for (int i = 0; i < steps && running(); ++i)
        {
            inputs.BeforeFrame();
            // With 3 steps due, the first two go through Simulate and the third through Step.
            if (i + 1 == steps)
                world.Step(clock.step());
            else
                world.Simulate(clock.step());
            reporter.AfterFrame();
        }
        if (steps == 0)
            world.Render();
        if (_Options.maxFps > 0)
            Application::SetTargetFrameRate(_Options.maxFps);
        window.Present();
        const auto now = std::chrono::steady_clock::now();
        // Spans the whole pass, Present included, so time spent waiting for the display is
        // simulated in the next one.
        frameSeconds = std::chrono::duration<double>(now - frameStart).count();
        frameStart = now;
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
    reporter.Finish();
    world.Quit();
    return inputs.Finish() ? 0 : 1;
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
    // With 10 objects the limit is 3 * 10 + 60 = 90 frames. Closing the window ends the loop too,
    // and shots still open then count as unfinished.
    for (int frame = 0; frame < maxFrames && !shots.finished() && window.PumpEvents(); ++frame)
    {
        world.Step(1.0f / 60.0f);
        window.Present();
    }
    // Read while the world still runs, since the shots live in it.
    const bool done = shots.finished() && !shots.failed();
    if (!shots.finished())
        Log::Error("The icon shots did not finish in " + std::to_string(maxFrames) + " frames");
    Log::Info(std::to_string(shots.writtenFiles().size()) + " icons written to " + _Options.makeIcons);
    world.Quit();
    return done ? 0 : 1;
}
