// Soak: many autopilot flights in one runtime, built with the sanitizers, to show that memory stays
// flat. After every flight it reads the allocator's count of bytes in use, prints it after flights
// 1, 10, 100 and the last, and fails when the last figure is more than a fixed margin above the one
// after flight 10. LeakSanitizer checks for leaks when the process exits.
//
// Usage: autopilot_soak FLIGHTS [SEED]
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "adapters/file_settings.h"
#include "adapters/stderr_log.h"
#include "autopilot.h"
#include "game/game_runtime.h"
#include "platform/date_text.h"
#include "sim_output.h"

// From the sanitizer runtime's allocator interface (<sanitizer/allocator_interface.h>), declared here
// because Debian's g++ ships the runtime without that header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

using namespace vortello;

// Growth above this from flight 10 to the last counts as a leak. A flight's own garbage is freed by
// the next restart, and what varies between flights (the walls alive at the crash, containers that
// settle at their largest size) stays well below it.
constexpr std::size_t kMarginBytes = 256 * 1024;
constexpr int kBaselineFlight = 10;

std::size_t HeapInUse() { return __sanitizer_get_current_allocated_bytes(); }

bool IsCheckpoint(int flight, int last) { return flight == 1 || flight == 10 || flight == 100 || flight == last; }

std::optional<int> ParseCount(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// The runner's output stream. Each flight line marks the end of a flight, which is where the heap is
// read; every line is passed on to stdout unchanged.
class FlightWatcher {
public:
    FlightWatcher(game::GameRuntime& runtime, int flights) : runtime_(runtime), flights_(flights) {
        // Sized up front so the watcher's own bookkeeping does not move the figures it takes.
        heapAfterFlight_.reserve(static_cast<std::size_t>(flights) + 1);
        heapAfterFlight_.push_back(0);
        pending_.reserve(1024);
        stream_ = fopencookie(this, "w", {nullptr, &FlightWatcher::Write, nullptr, nullptr});
    }
    FlightWatcher(const FlightWatcher&) = delete;
    FlightWatcher& operator=(const FlightWatcher&) = delete;
    ~FlightWatcher() {
        if (stream_ != nullptr) std::fclose(stream_);
    }

    std::FILE* Stream() const { return stream_; }
    // Index 0 is unused; entry K is the heap in use after flight K.
    const std::vector<std::size_t>& HeapAfterFlight() const { return heapAfterFlight_; }

private:
    static ssize_t Write(void* cookie, const char* data, std::size_t size) {
        auto& self = *static_cast<FlightWatcher*>(cookie);
        self.pending_.append(data, size);
        std::size_t end;
        while ((end = self.pending_.find('\n')) != std::string::npos) {
            self.OnLine(std::string_view(self.pending_).substr(0, end));
            self.pending_.erase(0, end + 1);
        }
        return static_cast<ssize_t>(size);
    }

    void OnLine(std::string_view line) {
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        int flight = 0;
        if (std::sscanf(std::string(line).c_str(), "flight %d:", &flight) != 1) return;
        // The runner drops these right after the line anyway; dropping them first keeps one flight's
        // log out of the figure.
        runtime_.CapturedLog().TakeLines();
        runtime_.Analytics().TakeEvents();
        const std::size_t heap = HeapInUse();
        heapAfterFlight_.push_back(heap);
        if (IsCheckpoint(flight, flights_)) std::printf("heap after flight %d: %zu bytes\n", flight, heap);
        std::fflush(stdout);
    }

    game::GameRuntime& runtime_;
    int flights_;
    std::vector<std::size_t> heapAfterFlight_;
    std::string pending_;
    std::FILE* stream_ = nullptr;
};

// A fresh folder for the local settings, removed at exit, as the simulator's default.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::uint64_t seed) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() /
                ("vortello-soak-" + std::to_string(seed) + "-" + std::to_string(stamp));
        std::filesystem::create_directories(path_);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Compares the last figure with the one after flight 10 (or the last, in shorter runs) and prints the
// verdict. Returns true when memory stayed within the margin.
bool ReportGrowth(const std::vector<std::size_t>& heap, int flights) {
    const int baseline = std::min(kBaselineFlight, flights);
    const auto highest = std::max_element(heap.begin() + baseline, heap.end());
    const long long growth = static_cast<long long>(heap[flights]) - static_cast<long long>(heap[baseline]);
    const bool flat = growth <= static_cast<long long>(kMarginBytes);
    std::printf("soak: %d flights, heap after flight %d %zu bytes, after flight %d %zu bytes, growth %+lld bytes "
                "(limit %zu), highest %zu bytes after flight %d: %s\n",
                flights, baseline, heap[baseline], flights, heap[flights], growth, kMarginBytes, *highest,
                static_cast<int>(highest - heap.begin()), flat ? "flat" : "GROWING");
    return flat;
}

}  // namespace

int main(int argc, char** argv) {
    const auto flights = argc >= 2 ? ParseCount(argv[1]) : std::nullopt;
    const auto seed = argc >= 3 ? ParseCount(argv[2]) : std::optional<int>(1);
    if (argc > 3 || !flights || !seed) {
        std::fprintf(stderr, "usage: autopilot_soak FLIGHTS [SEED]\n");
        return 2;
    }
    const TemporaryFolder data(static_cast<std::uint64_t>(*seed));
    StderrLog settingsLog;
    game::GameRuntime::Options options;
    options.seed = static_cast<std::uint64_t>(*seed);
    // A fixed start so a run repeats; the clock then runs on through the days the flights take.
    options.startTime = MakeLocalTime(2026, 6, 1, 12);
    int status = 0;
    std::vector<std::size_t> heap;
    {
        game::GameRuntime runtime(options, std::make_unique<FileSettings>(data.Path() / "settings.json", settingsLog));
        sim::WallPilot pilot;
        FlightWatcher watcher(runtime, *flights);
        const sim::SimOutput output(watcher.Stream(), false);
        status = sim::RunAutopilot(runtime, pilot, output, *flights);
        heap = watcher.HeapAfterFlight();
    }
    if (status != 0) return status;
    if (heap.size() != static_cast<std::size_t>(*flights) + 1) {
        std::printf("soak: the runner reported %zu flights of %d\n", heap.size() - 1, *flights);
        return 2;
    }
    return ReportGrowth(heap, *flights) ? 0 : 1;
}
