#include "apps/BenchRender.h"

#include "apps/SimAutopilot.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GameWindow.h"

#include <chrono>
#include <cstdio>

namespace
{
constexpr int c_WarmUpFrames = 30;
constexpr int c_Unpaced = 0;

void BenchFrame(World& _World, GameWindow& _Window, SimAutopilot* _Autopilot)
{
    _Window.PumpEvents();
    if (_Autopilot)
        _Autopilot->Update();
    _World.Step(1.0f / 60.0f);
    // Scenes set their own cap when they start; the bench's wins before every present.
    Application::SetTargetFrameRate(c_Unpaced);
    _Window.Present();
}
} // namespace

int BenchRender(World& _World, GameWindow& _Window, const GLRenderer& _Renderer, int _Frames, bool _Autopilot)
{
    SimAutopilot autopilot;
    SimAutopilot* pilot = _Autopilot ? &autopilot : nullptr;
    for (int i = 0; i < c_WarmUpFrames; ++i)
        BenchFrame(_World, _Window, pilot);
    const auto start = std::chrono::steady_clock::now();
    int64_t drawCalls = 0;
    for (int i = 0; i < _Frames; ++i)
    {
        BenchFrame(_World, _Window, pilot);
        drawCalls += _Renderer.stats().drawCalls;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d frames in %.2f s: %.1f frames per second, %.1f draw calls per frame, %lld triangles\n", _Frames,
                seconds, _Frames / seconds, static_cast<double>(drawCalls) / _Frames,
                static_cast<long long>(_Renderer.stats().triangles));
    return 0;
}
