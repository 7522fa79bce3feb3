#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vortello::sim {

struct SimOptions {
    std::optional<std::string> dataDir;
    std::uint64_t seed = 1;
    std::optional<std::string> now;  // "YYYY-MM-DD HH:MM:SS"
    bool json = false;
    std::optional<std::string> script;  // a file, or "-" for standard input
    bool autopilot = false;
    int flights = 1;
    std::optional<std::string> cloudFile;   // default: cloud.db in the data folder
    bool offline = false;
    std::optional<std::string> deployment;  // default: deployment.json in the data folder, when there
};

inline constexpr const char* kUsage =
    "usage: vortello-sim [--data DIR] [--seed N] [--now \"YYYY-MM-DD HH:MM:SS\"] [--json]\n"
    "                    [--cloud FILE] [--offline] [--player ID[:NAME]] [--deployment FILE]\n"
    "                    (--script FILE | --script - | --autopilot [--flights N])\n"
    "       vortello-sim --help";

// The options; or help, when --help is among the arguments; or an error message.
struct ParsedOptions {
    std::optional<SimOptions> options;
    bool help = false;
    std::string error;
};
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

}  // namespace vortello::sim
