// Soak: many autopilot flights in one runtime, built with the sanitizers, to show that memory stays
// flat. It reads the allocator's count of bytes in use after every flight, prints it after flights 1,
// 10, 100 and the last, and fails when the last figure is more than a fixed margin above the one after
// flight 10. LeakSanitizer checks for leaks when the process exits.
//
// The store that fills with play, the save log in the local settings (1,001 slots, two a flight), starts
// full, as a player's is after about 500 flights: growth while it fills is not a leak, and a soak that
// always fails would hide one.
//
// Usage: autopilot_soak FLIGHTS [SEED] [--nobody]   (--nobody: no player signed in to the games service)
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/file_settings.h"
#include "adapters/stderr_log.h"
#include "accounts/save_log.h"
#include "adapters/temporary_folder.h"
#include "autopilot.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "menus/buttons.h"
#include "platform/date_text.h"
#include "sim_output.h"

// From the sanitizer runtime's allocator interface (<sanitizer/allocator_interface.h>), declared here
// because Debian's g++ ships the runtime without that header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

using namespace vortello;

// Growth above this from flight 10 to the last counts as a leak. Between flights the game holds the
// same state, give or take a few strings; a leak of 128 bytes a flight passes this by flight 140.
constexpr std::size_t kMarginBytes = 16 * 1024;
constexpr int kBaselineFlight = 10;

// Each slot larger than any save the game writes, so overwriting one never grows it.
constexpr std::size_t kSaveLogEntryBytes = 4096;

void FillSaveLog(LocalSettings& settings) {
    for (int slot = 0; slot < SaveLog::kLogSlots; ++slot)
        settings.SetString(SaveLog::kLogSlotKey + std::to_string(slot), std::string(kSaveLogEntryBytes, '-'));
    // The counter past the last slot: the next entry wraps to the first.
    settings.SetInt(SaveLog::kLogCounterKey, SaveLog::kLogSlots);
}

bool IsCheckpoint(int flight, int last) {
    return flight == 1 || flight == 10 || flight == 100 || flight == last;
}

std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// The heap in use after each flight, read as the next flight starts: by then the restart has cleared
// the crashed flight's walls, so the figure is what the flight left behind, not what was on screen.
class HeapRecord {
public:
    explicit HeapRecord(int flights) : flights_(flights) {
        // Sized up front so the record's own growth does not move the figures it takes.
        heapAfterFlight_.reserve(static_cast<std::size_t>(flights) + 1);
        heapAfterFlight_.push_back(0);
    }

    void FlightEnded(int flight) { ended_ = flight; }
    bool Pending() const { return ended_ != 0; }
    void Read() {
        const std::size_t heap = __sanitizer_get_current_allocated_bytes();
        heapAfterFlight_.push_back(heap);
        if (IsCheckpoint(ended_, flights_)) std::printf("heap after flight %d: %zu bytes\n", ended_, heap);
        ended_ = 0;
    }
    // Index 0 is unused; entry K is the heap in use after flight K.
    const std::vector<std::size_t>& HeapAfterFlight() const { return heapAfterFlight_; }

private:
    int flights_;
    int ended_ = 0;
    std::vector<std::size_t> heapAfterFlight_;
};

// The runner's output stream: passes every line on to stdout and tells the record when a flight line
// shows that a flight has ended.
class FlightLineWatcher {
public:
    explicit FlightLineWatcher(HeapRecord& record) : record_(record) {
        pending_.reserve(1024);
        stream_ = fopencookie(this, "w", {nullptr, &FlightLineWatcher::Write, nullptr, nullptr});
    }
    FlightLineWatcher(const FlightLineWatcher&) = delete;
    FlightLineWatcher& operator=(const FlightLineWatcher&) = delete;
    ~FlightLineWatcher() {
        if (stream_ != nullptr) std::fclose(stream_);
    }

    std::FILE* Stream() const { return stream_; }

private:
    static ssize_t Write(void* cookie, const char* data, std::size_t size) {
        auto& self = *static_cast<FlightLineWatcher*>(cookie);
        self.pending_.append(data, size);
        std::size_t end;
        while ((end = self.pending_.find('\n')) != std::string::npos) {
            self.OnLine(self.pending_.substr(0, end));
            self.pending_.erase(0, end + 1);
        }
        return static_cast<ssize_t>(size);
    }

    void OnLine(const std::string& line) {
        std::printf("%s\n", line.c_str());
        int flight = 0;
        if (std::sscanf(line.c_str(), "flight %d:", &flight) == 1) record_.FlightEnded(flight);
    }

    HeapRecord& record_;
    std::string pending_;
    std::FILE* stream_ = nullptr;
};

// The simulator's pilot, a fresh one for each flight. The heap is read between one and the next, so
// the figure is the game's alone, without the planner's buffers, whose size follows the last walls seen.
class RecordingPilot : public sim::Pilot {
public:
    explicit RecordingPilot(HeapRecord& record) : record_(record) {}

    void BeforeFrame(game::GameRuntime& runtime) override {
        ReadWhenFlightEnded(runtime);
        if (!pilot_) pilot_.emplace();
        pilot_->BeforeFrame(runtime);
    }
    void ReadWhenFlightEnded(game::GameRuntime& runtime) {
        if (!record_.Pending()) return;
        pilot_.reset();
        // The settings' writer holds the flight's changes until it has written them; the figure is
        // taken once it has.
        runtime.Settings().Flush();
        record_.Read();
    }

private:
    HeapRecord& record_;
    std::optional<sim::WallPilot> pilot_;
};

// Brings the last flight to the point where the runner's pilot takes over the ones before it: restarted,
// one frame, a tap and one more frame.
void StartOneMoreFlight(game::GameRuntime& runtime) {
    if (Buttons::instance != nullptr) Buttons::instance->RestartGame();
    runtime.Frame();
    if (const auto point = runtime.Scene().FreeTapPoint()) runtime.Scene().Pointer().QueueTap(*point);
    runtime.Frame();
}

// Compares the last figure with the one after flight 10 (or the last, in shorter runs) and prints the
// verdict. Returns true when memory stayed within the margin.
bool ReportGrowth(const std::vector<std::size_t>& heap, int flights) {
    const int baseline = std::min(kBaselineFlight, flights);
    const auto highest = std::max_element(heap.begin() + baseline, heap.end());
    const long long growth = static_cast<long long>(heap[flights]) - static_cast<long long>(heap[baseline]);
    const bool flat = growth <= static_cast<long long>(kMarginBytes);
    std::printf(
        "soak: %d flights, heap after flight %d %zu bytes, after flight %d %zu bytes, growth %+lld bytes "
        "(limit %zu), highest %zu bytes after flight %d: %s\n",
        flights, baseline, heap[baseline], flights, heap[flights], growth, kMarginBytes, *highest,
        static_cast<int>(highest - heap.begin()), flat ? "flat" : "GROWING");
    return flat;
}

}  // namespace

int main(int argc, char** argv) {
    // Lines show as they come through a pipe, and none is lost when LeakSanitizer ends the process
    // at exit without flushing stdio.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const bool nobody = !arguments.empty() && arguments.back() == "--nobody";
    if (nobody) arguments.pop_back();
    const auto flights = !arguments.empty() ? ParseCount(arguments[0]) : std::nullopt;
    const auto seed = arguments.size() >= 2 ? ParseCount(arguments[1]) : std::optional<int>(1);
    if (arguments.size() > 2 || !flights || !seed) {
        std::fprintf(stderr, "usage: autopilot_soak FLIGHTS [SEED] [--nobody]\n");
        return 2;
    }
    // A fresh folder for the local settings, removed at exit, as the simulator's default.
    const TemporaryFolder data("vortello-soak");
    StderrLog settingsLog;
    game::TestAdapters::Options options;
    options.seed = static_cast<std::uint64_t>(*seed);
    // A fixed start so a run repeats; the clock then runs on through the days the flights take.
    options.startTime = MakeLocalTime(2026, 6, 1, 12);
    // Nobody reads the log back, and a kept log would grow with every flight.
    options.keepLog = false;
    // The operator records of a real deployment, so a signed-in player's saves and scores are kept.
    options.cloudSeed = VORTELLO_CLOUD_SEED;
    if (nobody) options.player = {.id = "", .name = ""};
    std::printf("soak: %s\n", nobody ? "nobody signed in" : "a player signed in");
    HeapRecord record(*flights);
    int status = 0;
    {
        auto settings = std::make_unique<FileSettings>(data.Path() / "settings.json", settingsLog);
        FillSaveLog(*settings);
        game::TestAdapters adapters(options, std::move(settings));
        game::GameRuntime runtime(adapters);
        RecordingPilot pilot(record);
        FlightLineWatcher watcher(record);
        status = sim::RunAutopilot(runtime, pilot, sim::SimOutput(watcher.Stream(), stderr, false), *flights);
        if (status == 0) {
            StartOneMoreFlight(runtime);
            pilot.ReadWhenFlightEnded(runtime);
        }
    }
    if (status != 0) return status;
    const auto& heap = record.HeapAfterFlight();
    if (heap.size() != static_cast<std::size_t>(*flights) + 1) {
        std::printf("soak: heap read after %zu flights of %d\n", heap.size() - 1, *flights);
        return 2;
    }
    return ReportGrowth(heap, *flights) ? 0 : 1;
}
