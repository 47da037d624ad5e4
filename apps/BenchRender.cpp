#include "apps/BenchRender.h"

#include "apps/SimAutopilot.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RenderStats.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GameWindow.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
constexpr int c_WarmUpFrames = 30;
constexpr int c_Unpaced = 0;

// The calling thread's own CPU time: on a shared machine it moves far less with the load than the wall clock.
double CpuSeconds(clockid_t _Clock)
{
    timespec t{};
    clock_gettime(_Clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    const double cpuStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    // Every thread's: a software renderer shades on threads of its own.
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    int64_t drawCalls = 0;
    for (int i = 0; i < _Frames; ++i)
    {
        BenchFrame(_World, _Window, pilot);
        drawCalls += _Renderer.stats().drawCalls;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    std::printf("%d frames in %.2f s: %.1f frames per second, %.1f draw calls per frame, %lld triangles, "
                "%.2f ms of main-thread CPU per frame, %.2f ms of CPU per frame over all threads\n",
                _Frames, seconds, _Frames / seconds, static_cast<double>(drawCalls) / _Frames,
                static_cast<long long>(_Renderer.stats().triangles), cpu * 1000.0 / _Frames,
                processCpu * 1000.0 / _Frames);
    return 0;
}
