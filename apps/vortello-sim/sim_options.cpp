/*
 * Turns the command line's arguments into a SimOptions, a request for help or one error message.
 * ParseOptions walks the arguments from left to right and hands numbers, the player and the safe
 * area to small readers that return nullopt for text they refuse; it then words the error itself.
 * The first bad argument ends the walk. Rules that tie options together are checked afterwards, so
 * they hold whatever order the options come in.
 */
#include "sim_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

#include "printable_text.h"

namespace vortello::sim {

namespace {

// Digits only: no sign, no blanks, no wrapping past the type's range.
template <class Number>
std::optional<Number> WholeNumber(const std::string& text, Number lowest, Number highest) {
    // Parsing into an unsigned type makes from_chars refuse a minus sign, and error reports a
    // number past 64 bits. stop must reach end, so "12x" fails at the x. Casting the bounds needs
    // lowest to be 0 or more.
    std::uint64_t n = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, n);
    if (text.empty() || error != std::errc() || stop != end || n < static_cast<std::uint64_t>(lowest) ||
        n > static_cast<std::uint64_t>(highest))
        return std::nullopt;
    return static_cast<Number>(n);
}

template <class Number>
std::string NumberError(const std::string& option, Number lowest, Number highest, const std::string& given) {
    return option + " needs a whole number from " + std::to_string(lowest) + " to " +
           std::to_string(highest) + ", got " + Quoted(given);
}

bool HasControlCharacter(const std::string& text) {
    // Without the cast, a signed char would make UTF-8 bytes from 0x80 up negative, and they would
    // count as control characters.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// ID, then NAME after the first ':'; without one the name is the default.
std::optional<PlayerOption> ReadPlayer(const std::string& text) {
    if (HasControlCharacter(text)) return std::nullopt;
    // Only the first colon splits: "a:b:c" gives the id "a" and the name "b:c", and ":Bob" gives
    // an empty id.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return PlayerOption{text, "Player"};
    return PlayerOption{text.substr(0, colon), text.substr(colon + 1)};
}

// Four whole numbers joined by commas; the width and the height above 0.
std::optional<SafeAreaOption> ReadSafeArea(const std::string& text) {
    constexpr int kLargest = 100'000;
    std::vector<int> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // For the last part comma is npos, and substr cuts the huge length down to what is left. A
        // trailing comma, as in "0,0,10,", leaves an empty part, which WholeNumber refuses.
        const auto part = WholeNumber<int>(text.substr(start, comma - start), 0, kLargest);
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 4 || parts[2] == 0 || parts[3] == 0) return std::nullopt;
    return SafeAreaOption{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    // Help wins wherever it stands, even among bad arguments or in the place of another option's
    // value.
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end())
        return {std::nullopt, true, ""};
    const auto fail = [](std::string message) {
        return ParsedOptions{std::nullopt, false, std::move(message)};
    };
    SimOptions options;
    // flights is 1 by default, so its value alone can't tell whether --flights was given.
    bool flightsGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--json") {
            options.json = true;
            continue;
        }
        if (a == "--autopilot") {
            options.autopilot = true;
            continue;
        }
        if (a == "--offline") {
            options.offline = true;
            continue;
        }
        // Names are checked before a value is taken, so a mistyped last argument is reported as
        // unknown, not as lacking a value. A name added here needs its own branch below, because
        // the final else treats whatever is left as --flights.
        if (a != "--data" && a != "--seed" && a != "--now" && a != "--script" && a != "--flights" &&
            a != "--cloud" && a != "--server" && a != "--deployment" && a != "--player" && a != "--safe-area")
            return fail("unknown argument " + Quoted(a));
        if (i + 1 >= arguments.size()) return fail(a + " needs a value");
        // The next argument is taken whatever it looks like: "--data --json" names a folder
        // "--json". A repeated option keeps its last value.
        const std::string& v = arguments[++i];
        if (a == "--data") {
            if (v.empty()) return fail("--data needs a folder name");
            options.dataDir = v;
        } else if (a == "--cloud") {
            if (v.empty()) return fail("--cloud needs a file name");
            options.cloudFile = v;
        } else if (a == "--server") {
            if (v.empty()) return fail("--server needs the server's address");
            options.server = v;
        } else if (a == "--deployment") {
            if (v.empty()) return fail("--deployment needs a file name");
            options.deployment = v;
        } else if (a == "--player") {
            options.player = ReadPlayer(v);
            if (!options.player) return fail("--player needs ID[:NAME] without control characters, got " + Quoted(v));
        } else if (a == "--safe-area") {
            options.safeArea = ReadSafeArea(v);
            if (!options.safeArea)
                return fail("--safe-area needs X,Y,W,H in whole pixels (W and H above 0), got " + Quoted(v));
        } else if (a == "--now") {
            options.now = v;
        } else if (a == "--script") {
            if (v.empty()) return fail("--script needs a file name, or - for standard input");
            options.script = v;
        } else if (a == "--seed") {
            constexpr std::uint64_t highest = std::numeric_limits<std::uint64_t>::max();
            const auto seed = WholeNumber<std::uint64_t>(v, 0, highest);
            if (!seed) return fail(NumberError<std::uint64_t>(a, 0, highest, v));
            options.seed = *seed;
        } else {
            constexpr int highest = std::numeric_limits<int>::max();
            const auto flights = WholeNumber<int>(v, 1, highest);
            if (!flights) return fail(NumberError<int>(a, 1, highest, v));
            options.flights = *flights;
            flightsGiven = true;
        }
    }
    // Equal means both were given or neither was; a run needs exactly one.
    if (options.autopilot == options.script.has_value()) return fail("give either --script or --autopilot");
    if (options.cloudFile && options.server) return fail("give either --cloud or --server");
    if (flightsGiven && !options.autopilot) return fail("--flights goes with --autopilot");
    return {options, false, ""};
}

}  // namespace vortello::sim
