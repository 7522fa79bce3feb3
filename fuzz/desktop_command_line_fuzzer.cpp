// libFuzzer entry for the desktop game's command line (arguments split at NUL bytes). Each one is a
// run or a refusal with its reason, never both, and a run holds together: at most one picture, and
// that one with a screenshot; no screenshot with a frame measurement; each option with the one it
// goes with; a window of at least 64 x 64.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_options.h"
#include "fuzz_arguments.h"

namespace {

using namespace vortello;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "desktop_command_line_fuzzer: %s\n", what);
    std::abort();
}

void ExpectHoldsTogether(const desktop::DesktopOptions& options) {
    const std::vector<std::string> pictures = desktop::PicturesAsked(options);
    if (pictures.size() > 1) Fail("two pictures in one run");
    if (!pictures.empty() && !options.screenshot) Fail("a picture without a screenshot");
    if (options.measureFrames && options.screenshot) Fail("a screenshot and a frame measurement in one run");
    if (options.showcase && !options.taps) Fail("a showcase without taps");
    if (options.typed && !options.user) Fail("typing without the user menu");
    if ((options.leagueSezon || options.leaguePanel || options.leagueEnd) && !options.league)
        Fail("a league option without the league");
    if (options.screen && !desktop::IsMenuScreenName(*options.screen)) Fail("a screen of no such name");
    if (options.panel && !desktop::IsMenuPanelName(*options.panel)) Fail("a panel of no such name");
    if (options.frames < 1 || (options.measureFrames && *options.measureFrames < 1)) Fail("a run of no frames");
    if (options.leaguePanel && *options.leaguePanel < 0) Fail("a league line before the first");
    if (options.width < 64 || options.height < 64) Fail("a window smaller than 64 x 64");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const desktop::ParsedDesktopOptions parsed = desktop::ParseDesktopOptions(fuzz::ArgumentsOf(data, size));
    if (parsed.options.has_value() == !parsed.error.empty()) Fail("not exactly one of a run and a refusal");
    if (parsed.options) ExpectHoldsTogether(*parsed.options);
    return 0;
}
