/*
 * Plays one flight frame by frame and gathers what each frame costs. Building a Flight presses the
 * play button, taps once and switches the craft's box collider off. After that each Step lets the
 * pilot queue its input, runs one frame between two readings of clocks and counters, and hands the
 * differences to the Phase the caller chose. One flight can so feed several phases in turn, while
 * its largest object count covers them all.
 */
#include "late_flight.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "adapters/memory_settings.h"
#include "allocation_count.h"
#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "platform/date_text.h"

namespace vortello::bench {

// A tie keeps the earlier step's cost, since only a strictly longer step replaces it.
void Phase::Add(double micros, std::uint64_t allocations, const ThreadCost& cost) {
    if (micros > mostMicros_) {
        mostMicros_ = micros;
        longestCost_ = cost;
    }
    micros_.push_back(micros);
    allocations_ += allocations;
    mostAllocations_ = std::max(mostAllocations_, allocations);
}

double Phase::Seconds() const {
    double total = 0.0;
    for (double micros : micros_) total += micros;
    return total / 1e6;
}

// The rank rounds down and stays below the size: 1000 steps give index 990, the tenth longest, and
// a single step gives index 0. The work is done on a copy because nth_element reorders, and
// LastMicros needs the steps in the order they ran.
double Phase::P99Micros() const {
    if (micros_.empty()) return 0.0;
    std::vector<double> sorted = micros_;
    const auto rank = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 99 / 100);
    std::nth_element(sorted.begin(), rank, sorted.end());
    return *rank;
}

std::size_t Phase::StepsOver(double micros) const {
    return static_cast<std::size_t>(
        std::count_if(micros_.begin(), micros_.end(), [micros](double m) { return m > micros; }));
}

double Phase::MeanAllocations() const {
    return micros_.empty() ? 0.0 : static_cast<double>(allocations_) / static_cast<double>(micros_.size());
}

void HeightKeeper::BeforeFrame(game::GameRuntime& runtime) {
    const Player* craft = Player::instance;
    if (craft == nullptr) return;
    const bool heldForTutorial = Pause::instance != nullptr && Pause::instance->isTapPause;
    const engine::Rigidbody* body = craft->Body();
    // A craft without gravity is not sinking, and zero velocity counts as sinking, so one at rest
    // below its start height is tapped too.
    const bool sinking = body != nullptr && body->gravityScale != 0.0f && body->velocity.y <= 0.0f &&
                         craft->Object().Position().y < craft->startPosition.y;
    if (!heldForTutorial && !sinking) return;
    if (const auto point = runtime.Scene().FreeTapPoint()) runtime.Scene().Pointer().QueueTap(*point);
}

game::TestAdapters::Options Flight::DefaultOptions() {
    return {.seed = 1, .startTime = MakeLocalTime(2026, 6, 1, 12), .keepLog = false};
}

Flight::Flight(game::TestAdapters::Options options)
    : adapters_(std::move(options), std::make_unique<MemorySettings>()), runtime_(adapters_) {
    runtime_.Scene().Pointer().QueuePress(*runtime_.Scene().Find("Menu/PlayButton"));
    runtime_.Frame();
    if (const auto point = runtime_.Scene().FreeTapPoint()) runtime_.Scene().Pointer().QueueTap(*point);
    runtime_.Frame();
    for (auto* player : runtime_.Scene().FindObjectsOfType<Player>())
        if (auto* collider = player->Object().GetComponent<engine::BoxCollider>())
            collider->SetEnabled(false);
}

bool Flight::Flying() const {
    return WallManager::instance != nullptr && Player::instance != nullptr && Player::instance->isAlive;
}

int Flight::Groups() const {
    return static_cast<int>(WallManager::instance->numberOfWalls);
}

// The pilot runs before the first reading, which keeps its work out of the figures. The allocation
// difference is taken before Add's body runs, so growth of the phase's own vector is not counted
// either.
void Flight::Step(Phase& phase) {
    pilot_.BeforeFrame(runtime_);
    const std::uint64_t allocationsBefore = AllocationsSoFar();
    const ThreadCost costBefore = ThreadCost::Now();
    const auto start = std::chrono::steady_clock::now();
    runtime_.Frame();
    const auto end = std::chrono::steady_clock::now();
    phase.Add(std::chrono::duration<double, std::micro>(end - start).count(),
              AllocationsSoFar() - allocationsBefore, ThreadCost::Now() - costBefore);
    mostObjects_ = std::max(mostObjects_, runtime_.Scene().ObjectCount());
    // Runs after the phase has its figures, on frames 600, 1200 and so on, so its cost falls in no
    // step.
    if (++frames_ % 600 == 0) adapters_.Analytics().TakeEvents();
}

}  // namespace vortello::bench
