// libFuzzer entry for the simulator's command line (arguments split at NUL bytes). Each one is help,
// a run or a refusal with its reason, never two of these. A refusal goes straight to a terminal, so
// it holds no control bytes and stays short whatever the arguments held; a run has a script or the
// autopilot, not both.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_arguments.h"
#include "sim_options.h"

namespace {

using namespace vortello;

// The longest refusal: its fixed words plus a quoted argument, cut after 80 bytes and escaped at up to
// four bytes each.
constexpr std::size_t kLongestError = 512;

[[noreturn]] void Fail(const char* what, const std::string& error) {
    std::fprintf(stderr, "sim_command_line_fuzzer: %s\n%s\n", what, error.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = fuzz::ArgumentsOf(data, size);
    const sim::ParsedOptions parsed = sim::ParseOptions(arguments);
    const int outcomes = (parsed.help ? 1 : 0) + (parsed.options ? 1 : 0) + (parsed.error.empty() ? 0 : 1);
    if (outcomes != 1) Fail("not exactly one of help, a run and a refusal", parsed.error);
    if (fuzz::HasControlByte(parsed.error)) Fail("a refusal holds a control byte", parsed.error);
    if (parsed.error.size() > kLongestError) Fail("a refusal is not cut short", parsed.error);
    if (!parsed.options) return 0;
    const sim::SimOptions& options = *parsed.options;
    if (options.autopilot == options.script.has_value()) Fail("a run without exactly one of script and autopilot", "");
    if (options.flights < 1) Fail("a run of no flights", "");
    if (options.safeArea && (options.safeArea->width < 1 || options.safeArea->height < 1))
        Fail("an empty safe area", "");
    return 0;
}
