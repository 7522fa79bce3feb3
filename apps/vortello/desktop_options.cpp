/*
 * Turns the command line into a DesktopOptions or an error text that says what was refused.
 * ParseDesktopOptions goes through the arguments once, checking each value's form as it is read;
 * rules between options wait until the loop is over, so the order of the arguments does not matter
 * to them. PicturesAsked supplies the list those last rules use. DefaultDataFolder stands apart
 * and reads only the environment.
 */
#include "desktop_options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace vortello::desktop {

namespace {

// True only when the whole text is one number that fits T: "12x" stops early and fails, as do an
// empty text and a leading space or plus sign. "12x" has by then written 12 to out, so callers
// must drop out on false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Names come in the table's order, not the command line's, and the error texts quote the first
// ones. "--panel reward --shop" gives --shop, then --panel; with --screen given as well, --panel
// is left out of the list.
std::vector<std::string> PicturesAsked(const DesktopOptions& options) {
    const std::pair<bool, const char*> pictures[] = {
        {options.shop, "--shop"},         {options.taps, "--taps"},   {options.missions, "--missions"},
        {options.streak, "--streak"},     {options.links, "--links"}, {options.linksSignIn, "--links-sign-in"},
        {options.advert, "--advert"},     {options.user, "--user"},       {options.league, "--league"},
        // A panel is shown over the screen named with it, or over the home screen.
        {options.screen.has_value(), "--screen"},  {options.panel && !options.screen, "--panel"},
    };
    std::vector<std::string> asked;
    for (const auto& [on, name] : pictures)
        if (on) asked.emplace_back(name);
    return asked;
}

// Matches the exact spelling, capitals included. The error text for --screen repeats these names,
// so a new screen must be added in both places.
bool IsMenuScreenName(const std::string& name) {
    for (const char* screen : {"home", "mission", "streakMission", "league", "shop", "user", "options"})
        if (name == screen) return true;
    return false;
}

bool IsMenuPanelName(const std::string& name) {
    return name == "reward" || name == "message" || name == "badges" || name == "title";
}

ParsedDesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments) {
    DesktopOptions options;
    // A repeated option overwrites its earlier value: "--seed 1 --seed 2" leaves 2. The first bad
    // argument ends the parse, even after --help.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Moves i onto the value, so the loop does not read it as an option; null when the option
        // is the last argument. The next argument is taken whatever it looks like: "--data --mute"
        // makes "--mute" the folder and does not mute.
        auto value = [&]() -> const std::string* { return i + 1 < arguments.size() ? &arguments[++i] : nullptr; };
        // arg is bound to the option's own element, so it still names the option after value() has
        // moved i.
        const auto missing = [&arg] { return ParsedDesktopOptions{std::nullopt, arg + " needs a value"}; };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--taps") {
            options.taps = true;
        } else if (arg == "--showcase") {
            options.showcase = true;
        } else if (arg == "--shop") {
            options.shop = true;
        } else if (arg == "--missions") {
            options.missions = true;
        } else if (arg == "--streak") {
            options.streak = true;
        } else if (arg == "--links") {
            options.links = true;
        } else if (arg == "--links-sign-in") {
            options.linksSignIn = true;
        } else if (arg == "--advert") {
            options.advert = true;
        } else if (arg == "--user") {
            options.user = true;
        } else if (arg == "--type") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            options.typed = *v;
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
            // Being unsigned, it makes the parse refuse a minus sign: "-1" is an error, not a huge
            // seed.
            std::uint64_t seed = 0;
            if (!ParseNumber(*v, seed)) return {std::nullopt, "--seed needs a whole number, got '" + *v + "'"};
            options.seed = seed;
        } else if (arg == "--frames") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            // Parsed straight into options, default overwritten; that does no harm on failure,
            // since the error return carries no options.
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
        } else if (arg == "--screen") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            if (!IsMenuScreenName(*v))
                return {std::nullopt, "--screen needs home, mission, streakMission, league, shop, user or options, got '" + *v + "'"};
            options.screen = *v;
        } else if (arg == "--panel") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            if (!IsMenuPanelName(*v)) return {std::nullopt, "--panel needs reward, message, badges or title, got '" + *v + "'"};
            options.panel = *v;
        } else if (arg == "--size") {
            const std::string* v = value();
            if (v == nullptr) return missing();
            // "1280x720" splits at 4 into "1280" and "720". A missing x must be caught first,
            // before the halves are cut. In "640x480x2" the second half is "480x2", which
            // ParseNumber refuses.
            const auto x = v->find('x');
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), options.width) ||
                !ParseNumber(v->substr(x + 1), options.height) || options.width < 64 || options.height < 64)
                return {std::nullopt, "--size needs WIDTHxHEIGHT (at least 64x64), got '" + *v + "'"};
        } else {
            return {std::nullopt, "unknown argument '" + arg + "'"};
        }
    }
    // The first broken rule from here down is the one reported, so the order picks the message:
    // "--shop --league" without --screenshot hears about the screenshot, not about the two
    // pictures.
    if (options.measureFrames && options.screenshot) return {std::nullopt, "--measure-frames and --screenshot are two runs"};
    if (options.showcase && !options.taps) return {std::nullopt, "--showcase goes with --taps"};
    const std::vector<std::string> pictures = PicturesAsked(options);
    // pictures[0] exists because the list was just found not empty; likewise pictures[1] below
    // needs the size check before it.
    if (!pictures.empty() && !options.screenshot) return {std::nullopt, pictures[0] + " goes with --screenshot"};
    if (pictures.size() > 1) return {std::nullopt, pictures[0] + " and " + pictures[1] + " are two pictures"};
    if (options.typed && !options.user) return {std::nullopt, "--type goes with --user"};
    if ((options.leagueSezon || options.leaguePanel || options.leagueEnd) && !options.league)
        return {std::nullopt, "--league-sezon, --league-panel and --league-end go with --league"};
    return {options, ""};
}

std::optional<std::string> DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is passed over and HOME is tried, which need only be
    // non-empty. "/data" gives "/data/vortello". The folder is only named here, not created, and
    // the result is nullopt when neither variable serves.
    if (xdg != nullptr && *xdg == '/') return (std::filesystem::path(xdg) / "vortello").string();
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return (std::filesystem::path(home) / ".local" / "share" / "vortello").string();
    return std::nullopt;
}

}  // namespace vortello::desktop
