#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/game_runtime.h"
#include "paced_frames.h"
#include "game/test_adapters.h"
#include "pilot.h"

namespace vortello::bench {

// Step times and allocations of one stretch of a flight.
class Phase {
public:
    void Add(double micros, std::uint64_t allocations, const ThreadCost& cost = {});
    std::size_t Steps() const { return micros_.size(); }
    double Seconds() const;
    double P99Micros() const;
    double MostMicros() const { return mostMicros_; }
    double LastMicros() const { return micros_.empty() ? 0.0 : micros_.back(); }
    std::size_t StepsOver(double micros) const;
    double MeanAllocations() const;
    double MostAllocations() const { return static_cast<double>(mostAllocations_); }
    // What the main thread spent in the longest step.
    const ThreadCost& LongestCost() const { return longestCost_; }

private:
    std::vector<double> micros_;
    std::uint64_t allocations_ = 0;
    std::uint64_t mostAllocations_ = 0;
    double mostMicros_ = 0.0;
    ThreadCost longestCost_;
};

// Taps whenever the craft sinks below its start height, which holds it in the middle of the view.
// The blocks are no concern of it (see Flight), so it thinks in nanoseconds where the autopilot's
// forecast of the blocks takes longer than the step it plans for, which would make an hour of late
// game a long run.
class HeightKeeper : public sim::Pilot {
public:
    void BeforeFrame(game::GameRuntime& runtime) override;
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
    static game::TestAdapters::Options DefaultOptions();

    explicit Flight(game::TestAdapters::Options options = DefaultOptions());

    bool Flying() const;
    int Groups() const;
    // Runs one frame and adds its figures to the phase.
    void Step(Phase& phase);

    std::size_t MostObjects() const { return mostObjects_; }
    game::GameRuntime& Runtime() { return runtime_; }

private:
    game::TestAdapters adapters_;
    game::GameRuntime runtime_;
    HeightKeeper pilot_;
    std::size_t mostObjects_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace vortello::bench
