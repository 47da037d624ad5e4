#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"

#include <benchmark/benchmark.h>

namespace
{
class Spinner : public Behaviour
{
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += Time::deltaTime(); }
};

// A component with no per-frame hook, like most of a scene's (renderers, colliders, markers of data).
class Still : public Behaviour
{
public:
    float value = 0.0f;
};
} // namespace

// One frame of 10,000 components that each have an Update.
static void BM_FrameUpdate10k(benchmark::State& _State)
{
    HeadlessDriver driver;
    for (int i = 0; i < 10000; ++i)
        driver.world().CreateGameObject("spinner").AddComponent<Spinner>();
    driver.Step();
    for (auto _ : _State)
        driver.Step();
    _State.SetItemsProcessed(_State.iterations() * 10000);
}
BENCHMARK(BM_FrameUpdate10k);

// One frame of 100 spinners among N components that have no per-frame hook: the frame should cost
// the same whatever N is.
static void BM_FrameAmongStill(benchmark::State& _State)
{
    HeadlessDriver driver;
    const int still = static_cast<int>(_State.range(0));
    for (int i = 0; i < still; ++i)
        driver.world().CreateGameObject("still").AddComponent<Still>();
    for (int i = 0; i < 100; ++i)
        driver.world().CreateGameObject("spinner").AddComponent<Spinner>();
    driver.Step();
    for (auto _ : _State)
        driver.Step();
    _State.SetItemsProcessed(_State.iterations() * 100);
}
BENCHMARK(BM_FrameAmongStill)->Arg(0)->Arg(10000)->Arg(100000);
