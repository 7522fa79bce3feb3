#include "desktop_options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace vortello::desktop {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

ParsedDesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments) {
    DesktopOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        const auto missing = [&arg] { return ParsedDesktopOptions{std::nullopt, arg + " needs a value"}; };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--taps") {
            options.taps = true;
        } else if (arg == "--showcase") {
            options.showcase = true;
        } else if (arg == "--shop") {
            options.shop = true;
        } else if (arg == "--league") {
            options.league = true;
        } else if (arg == "--league-end") {
            options.leagueEnd = true;
        } else if (arg == "--league-sezon") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            options.leagueSezon = *v;
        } else if (arg == "--league-panel") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            int line = 0;
            if (!ParseNumber(*v, line) || line < 0)
                return {std::nullopt, "--league-panel needs a whole number from 0, got '" + *v + "'"};
            options.leaguePanel = line;
        } else if (arg == "--mute") {
            options.mute = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--seed") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            std::uint64_t seed = 0;
            if (!ParseNumber(*v, seed)) return {std::nullopt, "--seed needs a whole number, got '" + *v + "'"};
            options.seed = seed;
        } else if (arg == "--frames") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            if (!ParseNumber(*v, options.frames) || options.frames < 1)
                return {std::nullopt, "--frames needs a positive whole number, got '" + *v + "'"};
        } else if (arg == "--measure-frames") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            int frames = 0;
            if (!ParseNumber(*v, frames) || frames < 1)
                return {std::nullopt, "--measure-frames needs a positive whole number, got '" + *v + "'"};
            options.measureFrames = frames;
        } else if (arg == "--data") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            options.dataDir = *v;
        } else if (arg == "--screenshot") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            options.screenshot = *v;
        } else if (arg == "--size") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            const auto x = v->find('x');
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), options.width) ||
                !ParseNumber(v->substr(x + 1), options.height) || options.width < 64 || options.height < 64)
                return {std::nullopt, "--size needs WIDTHxHEIGHT (at least 64x64), got '" + *v + "'"};
        } else {
            return {std::nullopt, "unknown argument '" + arg + "'"};
        }
    }
    if (options.taps && !options.screenshot) return {std::nullopt, "--taps goes with --screenshot"};
    if (options.measureFrames && options.screenshot) return {std::nullopt, "--measure-frames and --screenshot are two runs"};
    if (options.showcase && !options.taps) return {std::nullopt, "--showcase goes with --taps"};
    if (options.shop && !options.screenshot) return {std::nullopt, "--shop goes with --screenshot"};
    if (options.shop && options.taps) return {std::nullopt, "--shop and --taps are two pictures"};
    if (options.league && !options.screenshot) return {std::nullopt, "--league goes with --screenshot"};
    if (options.league && (options.shop || options.taps)) return {std::nullopt, "--league is a picture of its own"};
    if ((options.leagueSezon || options.leaguePanel || options.leagueEnd) && !options.league)
        return {std::nullopt, "--league-sezon, --league-panel and --league-end go with --league"};
    return {options, ""};
}

std::optional<std::string> DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') return (std::filesystem::path(xdg) / "vortello").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return (std::filesystem::path(home) / ".local" / "share" / "vortello").string();
    return std::nullopt;
}

}  // namespace vortello::desktop
