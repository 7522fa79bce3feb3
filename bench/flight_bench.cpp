// Long flights: the game logic's step times, its heap allocations per step and the live object count
// the flight holds. The pilot's own thinking is left out of every figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "late_flight.h"

namespace {

using namespace vortello;
using bench::Flight;
using bench::Phase;

constexpr int kGroups = 1000;
constexpr int kMidGameGroups = 200;
constexpr int kLateGameGroups = 500;
constexpr double kFramesPerSecond = 60.0;
constexpr std::int64_t kHourOfFrames = 60 * 60 * 60;
constexpr double kFrameBudgetMicros = 1e6 / kFramesPerSecond;
// What the late game is held to: the hour runs this many times faster than it is played, and a mid
// or late frame makes no more heap allocations than this on average. Reported next to the figures.
constexpr double kRealTimeTarget = 1000.0;
constexpr double kMeanAllocationsTarget = 50.0;

void ReportPhase(benchmark::State& state, const std::string& name, const Phase& phase) {
    state.counters["p99_us_" + name] = phase.P99Micros();
    state.counters["max_step_us_" + name] = phase.MostMicros();
    state.counters["allocs_max_" + name] = phase.MostAllocations();
    state.counters["allocs_mean_" + name] = phase.MeanAllocations();
}

void ReportSpeed(benchmark::State& state, double frames, double seconds) {
    state.counters["frames"] = frames;
    state.counters["realtime_x"] = seconds > 0.0 ? frames / seconds / kFramesPerSecond : 0.0;
    state.counters["realtime_x_target"] = kRealTimeTarget;
}

void BM_FlightOfThousandGroups(benchmark::State& state) {
    Phase early;
    Phase middle;
    Phase late;
    std::size_t mostObjects = 0;
    for (auto _ : state) {
        Flight flight;
        while (flight.Flying() && flight.Groups() < kGroups) {
            const int groups = flight.Groups();
            flight.Step(groups < kMidGameGroups ? early : groups < kLateGameGroups ? middle : late);
        }
        if (!flight.Flying()) {
            state.SkipWithError(("the flight ended at group " + std::to_string(flight.Groups())).c_str());
            return;
        }
        mostObjects = std::max(mostObjects, flight.MostObjects());
        state.SetIterationTime(early.Seconds() + middle.Seconds() + late.Seconds());
    }
    const double steps = static_cast<double>(early.Steps() + middle.Steps() + late.Steps());
    ReportSpeed(state, steps / static_cast<double>(state.iterations()),
                early.Seconds() + middle.Seconds() + late.Seconds());
    state.counters["most_live_objects"] = static_cast<double>(mostObjects);
    ReportPhase(state, "early", early);
    ReportPhase(state, "mid", middle);
    ReportPhase(state, "late", late);
    state.counters["allocs_mean_target"] = kMeanAllocationsTarget;
}
BENCHMARK(BM_FlightOfThousandGroups)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// An hour of late-game play: how fast it runs, its longest step and how many steps miss a 60 Hz
// frame's budget on their own.
void BM_LateGameHour(benchmark::State& state) {
    Phase hour;
    std::size_t mostObjects = 0;
    for (auto _ : state) {
        Flight flight;
        Phase approach;
        while (flight.Flying() && flight.Groups() < kLateGameGroups) flight.Step(approach);
        for (std::int64_t frame = 0; frame < kHourOfFrames && flight.Flying(); ++frame) flight.Step(hour);
        if (!flight.Flying()) {
            state.SkipWithError(("the flight ended at group " + std::to_string(flight.Groups())).c_str());
            return;
        }
        mostObjects = std::max(mostObjects, flight.MostObjects());
        state.counters["groups"] = flight.Groups();
        state.SetIterationTime(hour.Seconds());
    }
    ReportSpeed(state, static_cast<double>(hour.Steps()), hour.Seconds());
    state.counters["most_live_objects"] = static_cast<double>(mostObjects);
    state.counters["steps_over_16_67ms"] = static_cast<double>(hour.StepsOver(kFrameBudgetMicros));
    ReportPhase(state, "hour", hour);
    state.counters["allocs_mean_target"] = kMeanAllocationsTarget;
}
BENCHMARK(BM_LateGameHour)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
