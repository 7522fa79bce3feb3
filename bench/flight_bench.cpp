// Long flights: the game logic's step times, its heap allocations per step and the live object count
// the flight holds. The pilot's own thinking is left out of every figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "adapters/memory_settings.h"
#include "allocation_count.h"
#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "pilot.h"
#include "platform/date_text.h"

namespace {

using namespace vortello;

constexpr int kGroups = 1000;
constexpr int kMidGameGroups = 200;
constexpr int kLateGameGroups = 500;
constexpr double kFramesPerSecond = 60.0;
constexpr std::int64_t kHourOfFrames = 60 * 60 * 60;
constexpr double kFrameBudgetMicros = 1e6 / kFramesPerSecond;

// Step times and allocations of one stretch of a flight.
class Phase {
public:
    void Add(double micros, std::uint64_t allocations) {
        micros_.push_back(micros);
        allocations_ += allocations;
        mostAllocations_ = std::max(mostAllocations_, allocations);
    }
    std::size_t Steps() const { return micros_.size(); }
    double Seconds() const {
        double total = 0.0;
        for (double micros : micros_) total += micros;
        return total / 1e6;
    }
    double P99Micros() const {
        if (micros_.empty()) return 0.0;
        std::vector<double> sorted = micros_;
        const auto rank = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 99 / 100);
        std::nth_element(sorted.begin(), rank, sorted.end());
        return *rank;
    }
    std::size_t StepsOver(double micros) const {
        return static_cast<std::size_t>(
            std::count_if(micros_.begin(), micros_.end(), [micros](double m) { return m > micros; }));
    }
    double MeanAllocations() const {
        return micros_.empty() ? 0.0
                               : static_cast<double>(allocations_) / static_cast<double>(micros_.size());
    }
    double MostAllocations() const { return static_cast<double>(mostAllocations_); }

private:
    std::vector<double> micros_;
    std::uint64_t allocations_ = 0;
    std::uint64_t mostAllocations_ = 0;
};

// Taps whenever the craft sinks below its start height, which holds it in the middle of the view.
// The blocks are no concern of it (see Flight), so it thinks in nanoseconds where the autopilot's
// forecast of the blocks takes longer than the step it plans for, which would make an hour of late
// game a long run.
class HeightKeeper : public sim::Pilot {
public:
    void BeforeFrame(game::GameRuntime& runtime) override {
        const Player* craft = Player::instance;
        if (craft == nullptr) return;
        const bool heldForTutorial = Pause::instance != nullptr && Pause::instance->isTapPause;
        const engine::Rigidbody* body = craft->Body();
        const bool sinking = body != nullptr && body->gravityScale != 0.0f && body->velocity.y <= 0.0f &&
                             craft->Object().Position().y < craft->startPosition.y;
        if (!heldForTutorial && !sinking) return;
        if (const auto point = runtime.Scene().FreeTapPoint()) runtime.Scene().Pointer().QueueTap(*point);
    }
};

// One flight from the main menu's play button, kept going however far it goes.
//
// The load is the point here, not the pilot's skill, so nothing may end the flight: the craft's
// collider is off, so it flies through the blocks, and the pilot keeps it inside the view, because
// leaving the view ends a flight like a crash (the autopilot, whose plans fail in the late game, took
// it out of the top near group 630). A flight that ends anyway is reported as an error. Nothing is
// taken out of a step: a living craft's frame still runs its taps, its visibility check, the walls,
// the generator and every component. What is missing is only what the craft's contacts would add:
// the score gates' triggers and the crash.
class Flight {
public:
    Flight() : runtime_(adapters_) {
        runtime_.Scene().Pointer().QueuePress(*runtime_.Scene().Find("Menu/PlayButton"));
        runtime_.Frame();
        if (const auto point = runtime_.Scene().FreeTapPoint()) runtime_.Scene().Pointer().QueueTap(*point);
        runtime_.Frame();
        for (auto* player : runtime_.Scene().FindObjectsOfType<Player>())
            if (auto* collider = player->Object().GetComponent<engine::BoxCollider>())
                collider->SetEnabled(false);
    }

    bool Flying() const {
        return WallManager::instance != nullptr && Player::instance != nullptr && Player::instance->isAlive;
    }
    int Groups() const { return static_cast<int>(WallManager::instance->numberOfWalls); }

    // Runs one frame and adds its figures to the phase.
    void Step(Phase& phase) {
        pilot_.BeforeFrame(runtime_);
        const std::uint64_t allocationsBefore = bench::AllocationsSoFar();
        const auto start = std::chrono::steady_clock::now();
        runtime_.Frame();
        const auto end = std::chrono::steady_clock::now();
        phase.Add(std::chrono::duration<double, std::micro>(end - start).count(),
                  bench::AllocationsSoFar() - allocationsBefore);
        mostObjects_ = std::max(mostObjects_, runtime_.Scene().ObjectCount());
        if (++frames_ % 600 == 0) adapters_.Analytics().TakeEvents();
    }

    std::size_t MostObjects() const { return mostObjects_; }

private:
    game::TestAdapters adapters_{{.seed = 1, .startTime = MakeLocalTime(2026, 6, 1, 12), .keepLog = false},
                                 std::make_unique<MemorySettings>()};
    game::GameRuntime runtime_;
    HeightKeeper pilot_;
    std::size_t mostObjects_ = 0;
    std::int64_t frames_ = 0;
};

void ReportPhase(benchmark::State& state, const std::string& name, const Phase& phase) {
    state.counters["p99_us_" + name] = phase.P99Micros();
    state.counters["allocs_max_" + name] = phase.MostAllocations();
    state.counters["allocs_mean_" + name] = phase.MeanAllocations();
}

void ReportSpeed(benchmark::State& state, double frames, double seconds) {
    state.counters["frames"] = frames;
    state.counters["realtime_x"] = seconds > 0.0 ? frames / seconds / kFramesPerSecond : 0.0;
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
}
BENCHMARK(BM_FlightOfThousandGroups)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// An hour of late-game play: how many steps miss a 60 Hz frame's budget on their own.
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
}
BENCHMARK(BM_LateGameHour)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
