// vortello-cloud: the operator's tool over the game's cloud database (documents as JSON, seeding,
// load data).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/stderr_log.h"
#include "blocking_database.h"
#include "cloud_commands.h"
#include "cloud_options.h"
#include "desktop_options.h"

namespace {

using namespace vortello;
using namespace vortello::cloudtool;

int Open(const CloudOptions& options) {
    // A file that cannot even be looked at is the store's to report.
    std::error_code error;
    const bool present = std::filesystem::exists(options.database, error) || error;
    if (!present && !Writes(options.kind)) {
        return Report(stderr, kOperationFailed,
                      "no cloud database at " + Quoted(options.database.string()) +
                          " (only a command that writes makes one)");
    }
    StderrLog log;
    BlockingDatabase database(options.database, VORTELLO_CLOUD_SEED, log);
    // The store's own error line waits unread in the queue: the tool says it once, here.
    if (std::optional<Failure> problem = database.Problem())
        return Report(stderr, kOperationFailed, "the cloud database cannot be used: " + problem->reason);
    try {
        return RunCommand(options, database, stdout, stderr);
    } catch (const std::exception& thrown) {
        return Report(stderr, kOperationFailed, std::string("stopped: ") + thrown.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedCloudOptions parsed = ParseCloudOptions(arguments, desktop::DefaultDataFolder());
    if (parsed.help) {
        std::printf("%s\n", kUsage);
        return kSucceeded;
    }
    if (!parsed.options) {
        Report(stderr, kUsageError, parsed.error);
        std::fprintf(stderr, "(vortello-cloud --help shows how to use it)\n");
        return kUsageError;
    }
    return Open(*parsed.options);
}
