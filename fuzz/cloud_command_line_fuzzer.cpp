// libFuzzer entry for the operator tool's command line (arguments split at NUL bytes). Each one is
// help, a run with every operand read, or a refusal with its reason, never two of these; a run's
// command is the one named. Lines naming import are left to the import reader's own target, since
// reading the file they name could read anything on this machine.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cloud_options.h"
#include "fuzz_arguments.h"

namespace {

using namespace vortello;
using namespace vortello::cloudtool;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "cloud_command_line_fuzzer: %s\n", what);
    std::abort();
}

const std::vector<std::string> kCommands = {"get",    "put",    "merge",  "add",     "delete",
                                            "query",  "import", "export", "populate"};

// The first argument that is not an option or an option's value.
const std::string* CommandWord(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (!arguments[i].starts_with("--")) return &arguments[i];
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = fuzz::ArgumentsOf(data, size);
    if (std::find(arguments.begin(), arguments.end(), "import") != arguments.end()) return 0;
    const ParsedCloudOptions parsed = ParseCloudOptions(arguments, std::string("/nonexistent/vortello"));
    if (parsed.help) {
        if (parsed.options || !parsed.error.empty()) Fail("help came with a run or an error");
        return 0;
    }
    if (!parsed.options) {
        if (parsed.error.empty()) Fail("a refused command line gave no reason");
        return 0;
    }
    if (!parsed.error.empty()) Fail("a run came with an error");
    const CloudOptions& options = *parsed.options;
    const std::string* command = CommandWord(arguments);
    if (command == nullptr) Fail("a run without a command");
    const auto named = std::find(kCommands.begin(), kCommands.end(), *command);
    if (named == kCommands.end() || static_cast<int>(named - kCommands.begin()) != static_cast<int>(options.kind))
        Fail("the run is not of the command named");
    if (options.database.empty()) Fail("a run without a database");
    if (options.kind == CommandKind::Populate &&
        (options.populate.players < 1 || options.populate.players > kMaxPlayers || options.populate.seasons < 0 ||
         options.populate.seasons > kMaxSeasons))
        Fail("populate took a count out of its range");
    return 0;
}
