#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vortello::sim {

// The games service's local user as --player gives it.
struct PlayerOption {
    std::string id;  // "": nobody has an account on the device
    std::string name;
};

// The part of the screen no notch covers, as --safe-area gives it: screen pixels from the lower left.
struct SafeAreaOption {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const SafeAreaOption&) const = default;
};

struct SimOptions {
    std::optional<std::string> dataDir;
    std::uint64_t seed = 1;
    std::optional<std::string> now;  // "YYYY-MM-DD HH:MM:SS"
    bool json = false;
    std::optional<std::string> script;  // a file, or "-" for standard input
    bool autopilot = false;
    int flights = 1;
    std::optional<std::string> cloudFile;   // default: cloud.db in the data folder
    std::optional<std::string> server;      // the shared server instead of the embedded cloud
    bool offline = false;
    std::optional<std::string> deployment;  // default: deployment.json in the data folder, when there
    std::optional<PlayerOption> player;     // default: the data folder's stable id, named "Player"
    std::optional<SafeAreaOption> safeArea;  // default: the whole screen
};

inline constexpr const char* kUsage =
    "usage: vortello-sim [--data DIR] [--seed N] [--now \"YYYY-MM-DD HH:MM:SS\"] [--json]\n"
    "                    [--cloud FILE] [--offline] [--player ID[:NAME]] [--deployment FILE]\n"
    "                    [--safe-area X,Y,W,H] [--server URL]\n"
    "                    (--script FILE | --script - | --autopilot [--flights N])\n"
    "       vortello-sim --help";

// What --help adds below the usage.
inline constexpr const char* kOptionsHelp =
    "  --data DIR          local settings and cloud folder (default: a temporary one)\n"
    "  --seed N            seed of every pseudo-random choice (default 1)\n"
    "  --now TIME          the device clock at start (default: the real clock)\n"
    "  --json              one JSON object per output line\n"
    "  --cloud FILE        the cloud database (default: cloud.db in the data folder)\n"
    "  --server URL        the shared server instead of the embedded cloud; cloud commands then act\n"
    "                      as the operator, whose key is VORTELLO_OPERATOR_KEY in the environment\n"
    "  --offline           no connection at start\n"
    "  --player ID[:NAME]  the games service's player (default: the data folder's stable id, named\n"
    "                      \"Player\"; NAME defaults to \"Player\"); an empty ID: nobody signed in\n"
    "  --deployment FILE   deployment settings (default: deployment.json in the data folder)\n"
    "  --safe-area X,Y,W,H the screen's part clear of notches, in pixels from its lower left corner\n"
    "                      (default: the whole 1920 x 1080 screen)";

// The options; or help, when --help is among the arguments; or an error message.
struct ParsedOptions {
    std::optional<SimOptions> options;
    bool help = false;
    std::string error;
};
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

}  // namespace vortello::sim
