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
