// The desktop's sound against the game's own step, on a late flight (a group every frame, the most
// objects a flight holds): SoundPlayer::Sync once a frame must stay a small part of the frame's work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/audio_source.h"
#include "engine/scene.h"
#include "late_flight.h"
#include "sound_player.h"

namespace {

using namespace vortello;
using Clock = std::chrono::steady_clock;

constexpr int kLateGameGroups = 500;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_SoundSyncOnALateFlight(benchmark::State& state) {
    bench::Flight flight;
    bench::Phase approach;
    while (flight.Flying() && flight.Groups() < kLateGameGroups) flight.Step(approach);
    if (!flight.Flying()) {
        state.SkipWithError(("the flight ended at group " + std::to_string(flight.Groups())).c_str());
        return;
    }
    // Silent: the device is not the point, the walk over the sources is.
    desktop::SoundPlayer sound(false);
    bench::Phase late;
    double syncMicros = 0.0;
    double stepMicros = 0.0;
    double searchMicros = 0.0;
    std::size_t found = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        flight.Step(late);
        const auto stepped = Clock::now();
        sound.Sync(flight.Runtime().Scene());
        const auto synced = Clock::now();
        stepMicros += Micros(stepped - start);
        syncMicros += Micros(synced - stepped);
        // The reference: the search over every object, hidden ones too, that the kept list replaced.
        const auto searching = Clock::now();
        found += flight.Runtime().Scene().FindObjectsOfType<engine::AudioSource>(true).size();
        searchMicros += Micros(Clock::now() - searching);
        state.SetIterationTime(std::chrono::duration<double>(synced - start).count());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["sync_us"] = syncMicros / frames;
    state.counters["step_us"] = stepMicros / frames;
    // The share of the frame's game work (step and sound) that the sound takes; the target is 5%.
    state.counters["sync_share_pct"] = 100.0 * syncMicros / (syncMicros + stepMicros);
    state.counters["sources"] = static_cast<double>(flight.Runtime().Scene().AudioSources().size());
    state.counters["search_us"] = searchMicros / frames;
    state.counters["search_share_pct"] = 100.0 * searchMicros / (searchMicros + stepMicros);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SoundSyncOnALateFlight)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
