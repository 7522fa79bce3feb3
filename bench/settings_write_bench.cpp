// The local settings' cost on the main loop, with a player's full save log (1,001 slots of a save's
// size) in the file: a point above the best (the high score set and Save asked for) and a step of the
// volume slider (the same with the volume). Each iteration is one such change, timed on its own;
// min_us, median_us, p99_us and max_us are over the iterations (100,000 changes, far more than a
// session makes; on a busy machine the max is where the thread was scheduled out). The writer is left to write in the background as
// in play, every second, or as fast as it can (writer_delay_ms 0), where the main loop contends with a
// write in flight at every change. BM_SettingsWholeFileReference is what each change cost when the
// main loop wrote the whole file itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "accounts/save_log.h"
#include "adapters/capturing_log.h"
#include "adapters/file_settings.h"
#include "adapters/file_settings_text.h"
#include "adapters/settings_files.h"
#include "adapters/temporary_folder.h"
#include "flight/score_counter.h"

namespace {

using namespace vortello;

using Clock = std::chrono::steady_clock;

// The key CloudVariables keeps the volume under.
constexpr const char* kVolumeKey = "SoundVoulume";

void FillSaveLog(LocalSettings& settings) {
    for (int slot = 0; slot < SaveLog::kLogSlots; ++slot)
        settings.SetString(SaveLog::kLogSlotKey + std::to_string(slot), std::string(1700, 'a' + slot % 26));
    settings.SetInt(SaveLog::kLogCounterKey, SaveLog::kLogSlots);
}

class Durations {
public:
    explicit Durations(benchmark::State& state) : state_(state) { microseconds_.reserve(1 << 16); }
    void Add(Clock::duration taken) {
        microseconds_.push_back(std::chrono::duration<double, std::micro>(taken).count());
    }
    ~Durations() {
        if (microseconds_.empty()) return;
        std::sort(microseconds_.begin(), microseconds_.end());
        state_.counters["min_us"] = microseconds_.front();
        state_.counters["median_us"] = microseconds_[microseconds_.size() / 2];
        state_.counters["p99_us"] = microseconds_[microseconds_.size() * 99 / 100];
        state_.counters["max_us"] = microseconds_.back();
    }

private:
    benchmark::State& state_;
    std::vector<double> microseconds_;
};

template <typename Change>
void RunChanges(benchmark::State& state, Change change) {
    const TemporaryFolder folder("vortello-settings-bench");
    CapturingLog log;
    const auto delay = std::chrono::milliseconds(state.range(0));
    FileSettings settings(folder.Path() / "settings.json", log, {.delay = delay});
    FillSaveLog(settings);
    settings.Flush();
    {
        Durations durations(state);
        int step = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            change(settings, ++step);
            durations.Add(Clock::now() - start);
        }
    }
    settings.Flush();
    state.counters["writer_delay_ms"] = static_cast<double>(state.range(0));
}

void BM_SettingsPointAboveTheBest(benchmark::State& state) {
    RunChanges(state, [](LocalSettings& settings, int step) {
        settings.SetFloat(ScoreCounter::kHighScoreKey, static_cast<float>(step));
        benchmark::DoNotOptimize(settings.Save());
    });
}
BENCHMARK(BM_SettingsPointAboveTheBest)->Arg(1000)->Arg(0)->Iterations(100000)->Unit(benchmark::kMicrosecond);

void BM_SettingsVolumeSliderStep(benchmark::State& state) {
    RunChanges(state, [](LocalSettings& settings, int step) {
        settings.SetFloat(kVolumeKey, static_cast<float>(step % 100) / 100.0f);
        benchmark::DoNotOptimize(settings.Save());
    });
}
BENCHMARK(BM_SettingsVolumeSliderStep)->Arg(1000)->Arg(0)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// Nothing but the timing itself: its max shows what the machine's scheduler alone adds to the others.
void BM_SettingsTimingReference(benchmark::State& state) {
    Durations durations(state);
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::ClobberMemory();
        durations.Add(Clock::now() - start);
    }
}
BENCHMARK(BM_SettingsTimingReference)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// The whole file formatted and written atomically, as the main loop once did at every Save.
void BM_SettingsWholeFileReference(benchmark::State& state) {
    const TemporaryFolder folder("vortello-settings-bench");
    CapturingLog log;
    SettingValues values;
    for (int slot = 0; slot < SaveLog::kLogSlots; ++slot)
        values[SaveLog::kLogSlotKey + std::to_string(slot)] = std::string(1700, 'a' + slot % 26);
    Durations durations(state);
    int step = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        values[ScoreCounter::kHighScoreKey] = static_cast<float>(++step);
        benchmark::DoNotOptimize(WriteFileAtomically(folder.Path() / "settings.json", FormatSettingsText(values), log));
        durations.Add(Clock::now() - start);
    }
}
BENCHMARK(BM_SettingsWholeFileReference)->Unit(benchmark::kMillisecond);

}  // namespace
