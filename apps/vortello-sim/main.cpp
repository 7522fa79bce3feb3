// vortello-sim: the whole game without a window, stepped at a fixed 1/60 s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/data_folder_lock.h"
#include "adapters/file_settings.h"
#include "adapters/stderr_log.h"
#include "adapters/system_clock.h"
#include "autopilot.h"
#include "cloud_operator.h"
#include "game/deployment_file.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "platform/date_text.h"
#include "printable_text.h"
#include "script_runner.h"
#include "sim_options.h"

namespace {

using namespace vortello;

constexpr int kUsageError = 2;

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
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    ~DataFolder() {
        std::error_code ignored;
        if (temporary_) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

    // Creates the folder when it is missing. A message when the game could not keep its files
    // there: every save would fail later, one log line each.
    std::string Prepare() const {
        const std::string shown = sim::Quoted(path_.string());
        std::error_code error;
        if (std::filesystem::exists(path_, error) && !std::filesystem::is_directory(path_, error))
            return "the data folder " + shown + " is a file, not a folder";
        std::filesystem::create_directories(path_, error);
        if (error) return "cannot create the data folder " + shown + ": " + error.message();
        const std::filesystem::path probe = path_ / ".vortello-sim-probe";
        if (!std::ofstream(probe)) return "cannot write in the data folder " + shown;
        std::filesystem::remove(probe, error);
        return "";
    }

private:
    std::filesystem::path path_;
    bool temporary_ = false;
};

// The deployment settings the run starts with: the named file, else the data folder's
// deployment.json when there is one. A message when they cannot be used.
std::string ReadDeployment(const std::optional<std::string>& given, const std::filesystem::path& dataFolder,
                           game::DeploymentValues& values) {
    std::filesystem::path file = given ? std::filesystem::path(*given) : dataFolder / "deployment.json";
    std::error_code ignored;
    if (!given && !std::filesystem::exists(file, ignored)) return "";
    const game::DeploymentFile read = game::ReadDeploymentFile(file);
    if (!read.values) return read.error;
    const auto problems = game::DeploymentProblems(*read.values);
    if (!problems.empty())
        return "the deployment file " + sim::Quoted(file.string()) + " has a setting that cannot be used: " +
               problems.front();
    values = *read.values;
    return "";
}

// A message when the cloud file could never be opened, rather than a run whose every cloud
// operation fails.
std::string CloudFileProblem(const std::filesystem::path& file) {
    const std::string shown = sim::Quoted(file.string());
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) return "the cloud file " + shown + " is a folder, not a file";
    const std::filesystem::path folder = std::filesystem::absolute(file, ignored).parent_path();
    if (!std::filesystem::is_directory(folder, ignored))
        return "the cloud file " + shown + " is in no folder: " + sim::Quoted(folder.string()) + " is missing";
    return "";
}

// The operator's key for the server's `cloud` commands: from the environment, never built in.
std::string OperatorKey() {
    const char* key = std::getenv("VORTELLO_OPERATOR_KEY");
    return key != nullptr ? key : "";
}

int UsageError(const std::vector<std::string>& arguments, const std::string& message) {
    const bool json = std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
    sim::SimOutput(stdout, stderr, json).Error(message);
    if (!json) std::fprintf(stderr, "%s\n", sim::kUsage);
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = sim::ParseOptions(arguments);
    if (parsed.help) {
        std::printf("%s\n%s\n", sim::kUsage, sim::kOptionsHelp);
        return 0;
    }
    if (!parsed.options) return UsageError(arguments, parsed.error);
    const sim::SimOptions& options = *parsed.options;
    const sim::SimOutput output(stdout, stderr, options.json);
    const auto fail = [&output](const std::string& message) {
        output.Error(message);
        return kUsageError;
    };

    game::TestAdapters::Options runtimeOptions;
    runtimeOptions.seed = options.seed;
    // The operator records of a real deployment, from the source tree the simulator was built from.
    runtimeOptions.cloudSeed = VORTELLO_SOURCE_DATA "/cloud-seed.json";
    if (options.now) {
        const auto start = ParseSimulatorTime(*options.now);
        if (!start)
            return UsageError(arguments,
                              "--now needs \"YYYY-MM-DD HH:MM:SS\", got " + sim::Quoted(*options.now));
        runtimeOptions.startTime = *start;
    } else {
        runtimeOptions.startTime = SystemClock().LocalNow();
    }

    std::ifstream file;
    if (options.script && *options.script != "-") {
        const std::string shown = sim::Quoted(*options.script);
        std::error_code ignored;
        if (std::filesystem::is_directory(*options.script, ignored))
            return fail("the script " + shown + " is a folder, not a file");
        file.open(*options.script, std::ios::binary);
        if (!file) return fail("cannot read the script " + shown);
    }

    const DataFolder data(options.dataDir);
    if (const std::string problem = data.Prepare(); !problem.empty()) return fail(problem);
    // One game per data folder: a second one would tear the files the first is writing.
    const DataFolderLock lock(data.Path());
    if (!lock.Held()) return fail(*lock.Problem());
    game::DeploymentValues deployment;
    if (const std::string problem = ReadDeployment(options.deployment, data.Path(), deployment); !problem.empty())
        return fail(problem);
    runtimeOptions.cloudFile = options.cloudFile ? std::filesystem::path(*options.cloudFile) : data.Path() / "cloud.db";
    if (options.server) deployment["CLOUD_SERVER_ADDRESS"] = *options.server;
    if (const auto server = deployment.find("CLOUD_SERVER_ADDRESS"); server != deployment.end()) {
        if (const auto problems = game::DeploymentProblems({*server}); !problems.empty())
            return fail("--server: " + problems.front());
        runtimeOptions.cloudServer = server->second;
    }
    if (const std::string problem = CloudFileProblem(runtimeOptions.cloudFile);
        runtimeOptions.cloudServer.empty() && !problem.empty())
        return fail(problem);
    runtimeOptions.online = !options.offline;
    if (options.player) runtimeOptions.player = {.id = options.player->id, .name = options.player->name};
    StderrLog settingsLog;
    auto settings = std::make_unique<FileSettings>(data.Path() / "settings.json", settingsLog);
    game::TestAdapters adapters(runtimeOptions, std::move(settings));
    adapters.SetDeployment(std::move(deployment));
    if (const auto& safe = options.safeArea)
        adapters.Screen().SetSafe({static_cast<float>(safe->x), static_cast<float>(safe->y),
                                   static_cast<float>(safe->width), static_cast<float>(safe->height)});
    game::GameRuntime runtime(adapters);
    sim::WallPilot pilot;

    int status = 0;
    if (options.autopilot) {
        status = sim::RunAutopilot(runtime, pilot, output, options.flights);
    } else {
        // Its ids come from another seed than the game's store, so the two do not draw the same ones.
        std::unique_ptr<sim::CloudOperator> cloud =
            runtimeOptions.cloudServer.empty()
                ? std::make_unique<sim::CloudOperator>(adapters.CloudFile(), runtimeOptions.cloudSeed,
                                                       adapters.CapturedLog(), ~options.seed)
                : std::make_unique<sim::CloudOperator>(runtimeOptions.cloudServer, OperatorKey(), adapters.CapturedLog());
        sim::ScriptRunner runner(runtime, output, &pilot, cloud.get());
        std::istream& script = options.script == "-" ? std::cin : file;
        status = static_cast<int>(runner.Run(script));
    }
    // As the desktop game does when it quits, so the next run on this folder goes on from here. A
    // failed write is logged by the store.
    runtime.Settings().Flush();
    return status;
}
