#include "sim_options.h"

namespace vortello::sim {

namespace {
std::optional<long long> WholeNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long n = std::stoll(text, &used);
        if (used != text.size()) return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}
}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    SimOptions options;
    bool flightsGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) return false;
            out = arguments[++i];
            return true;
        };
        std::string v;
        if (a == "--json") {
            options.json = true;
        } else if (a == "--autopilot") {
            options.autopilot = true;
        } else if (a == "--data" || a == "--seed" || a == "--now" || a == "--script" || a == "--flights") {
            if (!value(v)) return {std::nullopt, a + " needs a value"};
            if (a == "--data") {
                options.dataDir = v;
            } else if (a == "--now") {
                options.now = v;
            } else if (a == "--script") {
                options.script = v;
            } else {
                const auto n = WholeNumber(v);
                if (!n || *n < (a == "--seed" ? 0 : 1)) return {std::nullopt, a + " needs a whole number, got '" + v + "'"};
                if (a == "--seed") {
                    options.seed = static_cast<std::uint64_t>(*n);
                } else {
                    options.flights = static_cast<int>(*n);
                    flightsGiven = true;
                }
            }
        } else {
            return {std::nullopt, "unknown argument '" + a + "'"};
        }
    }
    if (options.autopilot == options.script.has_value()) return {std::nullopt, "give either --script or --autopilot"};
    if (flightsGiven && !options.autopilot) return {std::nullopt, "--flights goes with --autopilot"};
    return {options, ""};
}

}  // namespace vortello::sim
