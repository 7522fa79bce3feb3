// vortello-sim: the whole game without a window, stepped at a fixed 1/60 s.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/file_settings.h"
#include "adapters/stderr_log.h"
#include "adapters/system_clock.h"
#include "autopilot.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "platform/date_text.h"
#include "script_runner.h"
#include "sim_options.h"

namespace {

using namespace vortello;

// The data folder: the caller's, or a fresh temporary one removed at exit.
class DataFolder {
public:
    explicit DataFolder(const std::optional<std::string>& given) {
        if (given) {
            path_ = *given;
        } else {
            const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
            path_ = std::filesystem::temp_directory_path() / ("vortello-sim-" + std::to_string(stamp));
            temporary_ = true;
        }
        std::error_code ignored;
        std::filesystem::create_directories(path_, ignored);
    }
    ~DataFolder() {
        std::error_code ignored;
        if (temporary_) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "vortello-sim: %s\n%s\n", message.c_str(), sim::kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = sim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) return Fail(parsed.error);
    const sim::SimOptions& options = *parsed.options;

    game::TestAdapters::Options runtimeOptions;
    runtimeOptions.seed = options.seed;
    if (options.now) {
        const auto start = ParseSimulatorTime(*options.now);
        if (!start) return Fail("--now needs \"YYYY-MM-DD HH:MM:SS\", got '" + *options.now + "'");
        runtimeOptions.startTime = *start;
    } else {
        runtimeOptions.startTime = SystemClock().LocalNow();
    }

    std::ifstream file;
    if (options.script && *options.script != "-") {
        file.open(*options.script);
        if (!file) return Fail("cannot read the script " + *options.script);
    }

    DataFolder data(options.dataDir);
    StderrLog settingsLog;
    auto settings = std::make_unique<FileSettings>(data.Path() / "settings.json", settingsLog);
    game::TestAdapters adapters(runtimeOptions, std::move(settings));
    game::GameRuntime runtime(adapters);
    const sim::SimOutput output(stdout, options.json);
    sim::WallPilot pilot;

    if (options.autopilot) return sim::RunAutopilot(runtime, pilot, output, options.flights);

    sim::ScriptRunner runner(runtime, output, &pilot);
    std::istream& script = options.script == "-" ? std::cin : file;
    const auto outcome = runner.Run(script);
    if (outcome != sim::ScriptRunner::Outcome::Passed) {
        if (outcome == sim::ScriptRunner::Outcome::ExpectFailed)
            std::fprintf(stdout, "%s\n", runner.ErrorMessage().c_str());
        std::fprintf(stderr, "vortello-sim: %s\n", runner.ErrorMessage().c_str());
    }
    return static_cast<int>(outcome);
}
