#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vortello::desktop {

struct DesktopOptions {
    std::optional<std::uint64_t> seed;  // of the game's pseudo-random choices; default: a fresh one
    std::optional<std::string> dataDir;
    std::optional<std::string> screenshot;
    int frames = 120;
    std::optional<int> measureFrames;
    bool taps = false;
    bool showcase = false;
    bool shop = false;
    bool missions = false;
    bool streak = false;
    bool links = false;        // the account links
    bool linksSignIn = false;  // the account links, then the social login's sign-in panel
    bool advert = false;
    std::optional<std::string> screen;  // a main-menu screen by its navigation name
    std::optional<std::string> panel;   // a menu panel over it: "reward", "message" or "badges"
    bool user = false;
    std::optional<std::string> typed;  // with user: typed into the first field of the user menu
    bool league = false;
    std::optional<std::string> leagueSezon;  // the season the league shows; default: the running one
    std::optional<int> leaguePanel;          // the list line whose owner panel is opened (from 0)
    bool leagueEnd = false;                  // the list scrolled to its last line
    int width = 1280;
    int height = 720;
    bool mute = false;
    bool verbose = false;
    bool help = false;
};

inline constexpr const char* kUsage =
    "usage: vortello [--seed N] [--data DIR] [--size WxH] [--mute] [--verbose]\n"
    "                [--screenshot FILE.png [--frames N] [--taps [--showcase] | --shop | --missions |\n"
    "                --streak | --links | --links-sign-in | --advert | --user [--type TEXT] |\n"
    "                --league [--league-sezon NAME] [--league-panel LINE] [--league-end] |\n"
    "                --screen NAME] [--panel NAME]]\n"
    "                [--measure-frames N]\n"
    "  click, touch or space: tap (space never lands on a control); Escape: pause, or close\n"
    "  the panel or screen on top; Enter: play (again, at a flight's end); 1 to 5: the menu's\n"
    "  bar (home, missions, league, shop, user); O: options\n"
    "  --seed N        repeat the walls and gifts of an earlier run (default: new ones each run)\n"
    "  --data DIR      where local progress is kept (default $XDG_DATA_HOME/vortello or ~/.local/share/vortello)\n"
    "  --screenshot    run N frames (default 120) without a visible window and write a PNG; the run\n"
    "                  keeps its progress in a temporary folder unless --data is given\n"
    "  --taps          with --screenshot: start a flight and let the pilot fly it\n"
    "  --showcase      with --taps: fly a craft with a power and one slow-down in stock, so the\n"
    "                  picture shows every flight control\n"
    "  --shop          with --screenshot: open the shop on the crafts, with coins for some of them\n"
    "  --missions      with --screenshot: open the daily missions, some completed and some collected\n"
    "  --streak        with --screenshot: open the streak missions on day 8 of a streak\n"
    "  --links         with --screenshot: show the account links once the player's record is loaded\n"
    "  --links-sign-in with --screenshot: the same, then press the Facebook link: the sign-in panel\n"
    "  --advert        with --screenshot: watch the menu's advertisement once it is offered; its house\n"
    "                  advertisement is on screen from about frame 150 (give --frames 200 or more)\n"
    "  --screen NAME   with --screenshot: open the main menu's screen NAME (home, mission,\n"
    "                  streakMission, league, shop, user or options)\n"
    "  --panel NAME    with --screenshot: show a menu panel: reward, message, badges or title (the\n"
    "                  season's once-a-day panel, which other pictures leave out)\n"
    "  --user          with --screenshot: open the user menu with its forms\n"
    "  --type TEXT     with --user: type TEXT into the bug report's address field, which keeps the focus\n"
    "  --league        with --screenshot: open the league on the running season\n"
    "  --league-sezon NAME  with --league: then switch to the season of that name\n"
    "  --league-panel LINE  with --league: then tap that line of the list (from 0), which opens\n"
    "                  its owner panel for a player with the administrator right\n"
    "  --league-end    with --league: then scroll the list to its last line\n"
    "  --measure-frames N  fly a ghost craft through the walls until a group comes every frame, then\n"
    "                  time N frames (step, drawing and present) in a window and print p50, p99 and max;\n"
    "                  progress goes to a temporary folder unless --data is given";

struct ParsedDesktopOptions {
    std::optional<DesktopOptions> options;
    std::string error;
};
// The names the main menu's navigation opens screens by.
bool IsMenuScreenName(const std::string& name);
bool IsMenuPanelName(const std::string& name);

ParsedDesktopOptions ParseDesktopOptions(const std::vector<std::string>& arguments);
// The options given that each make a picture of their own (only one goes with a --screenshot).
std::vector<std::string> PicturesAsked(const DesktopOptions& options);

// $XDG_DATA_HOME/vortello, else $HOME/.local/share/vortello, else nothing.
std::optional<std::string> DefaultDataFolder();

}  // namespace vortello::desktop
