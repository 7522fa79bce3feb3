// One long flight under the autopilot: the game logic's frame rate (the pilot's own thinking is
// left out of the timing) and the live object count the flight holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "adapters/memory_settings.h"
#include "autopilot.h"
#include "engine/collider.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "platform/date_text.h"

namespace {

using namespace vortello;

constexpr int kGroups = 1000;

void StartFlight(game::GameRuntime& runtime) {
    runtime.Scene().Pointer().QueuePress(*runtime.Scene().Find("Menu/PlayButton"));
    runtime.Frame();
    if (const auto point = runtime.Scene().FreeTapPoint()) runtime.Scene().Pointer().QueueTap(*point);
    runtime.Frame();
    // The load is the point here, not the pilot's skill: the craft flies through the blocks.
    for (auto* player : runtime.Scene().FindObjectsOfType<Player>())
        if (auto* collider = player->Object().GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
}

void BM_FlightOfThousandGroups(benchmark::State& state) {
    std::int64_t frames = 0;
    double logicSeconds = 0.0;
    std::size_t mostObjects = 0;
    std::vector<double> stepMicros;
    for (auto _ : state) {
        game::TestAdapters adapters({1, MakeLocalTime(2026, 6, 1, 12), false}, std::make_unique<MemorySettings>());
        game::GameRuntime runtime(adapters);
        sim::WallPilot pilot;
        StartFlight(runtime);
        double iterationSeconds = 0.0;
        while (WallManager::instance != nullptr && WallManager::instance->numberOfWalls < kGroups &&
               Player::instance != nullptr && Player::instance->isAlive) {
            pilot.BeforeFrame(runtime);
            const auto start = std::chrono::steady_clock::now();
            runtime.Frame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            iterationSeconds += seconds;
            stepMicros.push_back(seconds * 1e6);
            ++frames;
            if (frames % 600 == 0) {
                mostObjects = std::max(mostObjects, runtime.Scene().ObjectCount());
                adapters.CapturedLog().TakeLines();
                adapters.Analytics().TakeEvents();
            }
        }
        mostObjects = std::max(mostObjects, runtime.Scene().ObjectCount());
        logicSeconds += iterationSeconds;
        state.SetIterationTime(iterationSeconds);
    }
    std::sort(stepMicros.begin(), stepMicros.end());
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["frames_per_second"] = logicSeconds > 0.0 ? static_cast<double>(frames) / logicSeconds : 0.0;
    state.counters["most_live_objects"] = static_cast<double>(mostObjects);
    if (!stepMicros.empty()) state.counters["p99_step_us"] = stepMicros[stepMicros.size() * 99 / 100];
}
BENCHMARK(BM_FlightOfThousandGroups)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
