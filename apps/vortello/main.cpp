// vortello: the desktop game. An SDL2 window over the same scene, components and adapters the
// simulator and the tests run; it draws the scene, feeds it input and plays its sounds.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "accounts/user.h"
#include "adapters/data_folder_lock.h"
#include "adapters/file_settings.h"
#include "adapters/stderr_log.h"
#include "adapters/temporary_folder.h"
#include "coin_flight.h"
#include "copy_notice.h"
#include "desktop_app.h"
#include "desktop_options.h"
#include "engine/button.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "feedback_cues.h"
#include "game/deployment_file.h"
#include "game/desktop_adapters.h"
#include "game/game_runtime.h"
#include "menus/buttons.h"
#include "screen_facts.h"
#include "screen_fade.h"
#include "screen_notes.h"
#include "house_advert.h"
#include "quit_question.h"
#include "scene_painter.h"
#include "scripted_players.h"
#include "sdl.h"
#include "sdl_clipboard.h"

namespace {

using namespace vortello;

// Controls the window knows by the names the game's composition gives them.
constexpr const char* kPauseControlPath = "Game/PauseButton";
constexpr const char* kPlayControlPath = "Menu/PlayButton";
constexpr const char* kHomeScreenPath = "Menu/HomeMenu";
constexpr const char* kShopControlPath = "Menu/ShopButton";
constexpr const char* kQuitControlPath = "Menu/OptionsMenu/QuitButton";

class RuntimeFrames : public desktop::FrameSource {
public:
    explicit RuntimeFrames(game::GameRuntime& runtime) : runtime_(runtime) {}
    engine::Scene& Scene() override { return runtime_.Scene(); }
    void Frame() override { runtime_.Frame(); }

private:
    game::GameRuntime& runtime_;
};

// Where this run keeps its progress: the player's folder, the one given, or for screenshot runs a
// temporary one, so a scripted flight never touches the player's best score.
struct DataFolder {
    std::filesystem::path path;
    std::unique_ptr<TemporaryFolder> temporary;
};

std::optional<DataFolder> ChooseDataFolder(const desktop::DesktopOptions& options) {
    DataFolder folder;
    if (options.dataDir) {
        folder.path = *options.dataDir;
    } else if (options.screenshot || options.measureFrames) {
        folder.temporary = std::make_unique<TemporaryFolder>(options.screenshot ? "vortello-screenshot" : "vortello-measure");
        folder.path = folder.temporary->Path();
    } else if (const auto standard = desktop::DefaultDataFolder()) {
        folder.path = *standard;
    } else {
        std::fprintf(stderr, "vortello: no place for local progress; set HOME or XDG_DATA_HOME, or pass --data DIR\n");
        return std::nullopt;
    }
    return folder;
}

// The operator records a new cloud database starts with: beside an installed game, else in the
// source tree it was built from. Empty when neither is there; the cloud then says why it is unused.
std::filesystem::path FindCloudSeed() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::vector<std::filesystem::path> candidates;
    if (!error) candidates.push_back(program.parent_path().parent_path() / "share/vortello/cloud-seed.json");
    candidates.emplace_back(VORTELLO_SOURCE_DATA "/cloud-seed.json");
    for (const auto& candidate : candidates) {
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return {};
}

// The window's keys over the game's controls, by the names its composition gives them. The play
// control stays on the menu under the other screens, so its keys work only at home.
std::vector<desktop::AppSettings::KeyControl> KeyControls() {
    const std::vector<std::string> closeFirst = {"Menu/RewardPanel/OkButton", "Menu/MessagePanel/OkButton",
                                                 "Menu/TitlePanel/Frame/OkButton"};
    return {
        // The panel on top first, then the bubbles, then the open screen; any other screen goes home
        // by the bar's home entry, which shows while home does not.
        {SDLK_ESCAPE,
         {"Menu/RewardPanel/OkButton", "Menu/MessagePanel/OkButton", "Menu/TitlePanel/Frame/OkButton",
          "Menu/SocialSignInPanel/CancelButton", "Menu/BubbleBigPanel", "Menu/BubblePanel",
          "Menu/BubblePanelNoArrow", "Menu/BubblePanelLeagueInfo", "Menu/OptionsMenu/BackButton",
          "Menu/ShopMenu/BackButton", "Menu/StreakMissionsMenu/BackButton", "Menu/MissionsMenu/BackButton",
          "Menu/userMenu/BackButton", "Menu/HomeButton", "Game/QuitButton"},
         ""},
        {SDLK_RETURN, closeFirst, ""},
        {SDLK_KP_ENTER, closeFirst, ""},
        {SDLK_RETURN, {kPlayControlPath}, kHomeScreenPath},
        {SDLK_KP_ENTER, {kPlayControlPath}, kHomeScreenPath},
        // At the end of a flight Enter flies again.
        {SDLK_RETURN, {"Game/FinalMenu/Buttons/RestartButton"}, ""},
        {SDLK_KP_ENTER, {"Game/FinalMenu/Buttons/RestartButton"}, ""},
        {SDLK_1, {"Menu/HomeButton"}, ""},
        {SDLK_2, {"Menu/MissionsButton"}, ""},
        {SDLK_3, {"Menu/LeagueButton"}, ""},
        {SDLK_4, {kShopControlPath}, ""},
        {SDLK_5, {"Menu/UserButton"}, ""},
        // From any menu screen, as the home screen's entry does from there.
        {SDLK_o, {"Menu/HomeMenu/OptionsButton"}, "Menu", [] {
             if (Buttons::instance != nullptr) Buttons::instance->activateMenu("options");
         }},
    };
}

}  // namespace

// The data folder's deployment.json, when there is one. Anything wrong with it keeps every built-in
// setting and is logged by setting name only: the values are mostly secrets.
// The problems are logged once the game's log exists, which needs the settings to choose its cloud.
game::DeploymentValues ReadDeployment(const std::filesystem::path& folder, std::vector<std::string>& problems) {
    const std::filesystem::path file = folder / "deployment.json";
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return {};
    const game::DeploymentFile read = game::ReadDeploymentFile(file);
    if (!read.values) {
        problems.push_back("App: Deployment: " + read.error + "; the built-in settings are kept");
        return {};
    }
    const auto refused = game::DeploymentProblems(*read.values);
    for (const std::string& problem : refused)
        problems.push_back("App: Deployment: " + file.string() + ": " + problem + "; the built-in settings are kept");
    return refused.empty() ? *read.values : game::DeploymentValues{};
}

int main(int argc, char** argv) {
    const auto parsed = desktop::ParseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "vortello: %s\n%s\n", parsed.error.c_str(), desktop::kUsage);
        return desktop::kExitUsage;
    }
    const desktop::DesktopOptions& options = *parsed.options;
    if (options.help) {
        std::printf("%s\n", desktop::kUsage);
        return desktop::kExitOk;
    }

    const auto folder = ChooseDataFolder(options);
    if (!folder) return desktop::kExitUsage;
    std::error_code error;
    std::filesystem::create_directories(folder->path, error);
    if (error || !std::filesystem::is_directory(folder->path, error)) {
        std::fprintf(stderr, "vortello: cannot use %s as the data folder: %s\n", folder->path.c_str(),
                     error ? error.message().c_str() : "it is not a folder");
        return desktop::kExitFailed;
    }

    // One game per data folder: a second one would tear the files the first is writing.
    const DataFolderLock lock(folder->path);
    if (!lock.Held()) {
        std::fprintf(stderr, "vortello: %s\n", lock.Problem()->c_str());
        return desktop::kExitFailed;
    }

    desktop::SdlClipboard clipboard;
    StderrLog settingsLog;
    auto settings = std::make_unique<FileSettings>(folder->path / "settings.json", settingsLog);
    std::vector<std::string> deploymentProblems;
    game::DeploymentValues deployment = ReadDeployment(folder->path, deploymentProblems);
    const auto server = deployment.find("CLOUD_SERVER_ADDRESS");
    game::DesktopAdapters adapters({.seed = options.seed,
                                    .verbose = options.verbose,
                                    .cloudFile = folder->path / "cloud.db",
                                    .cloudSeed = FindCloudSeed(),
                                    // SDL hands the address to the desktop's opener as one argument,
                                    // without a shell.
                                    .openInBrowser = [](const std::string& address) {
                                        return SDL_OpenURL(address.c_str()) == 0;
                                    },
                                    .clipboard = &clipboard,
                                    .cloudServer = server != deployment.end() ? server->second : ""},
                                   std::move(settings));
    for (const std::string& problem : deploymentProblems) adapters.Service().log->Error(problem);
    adapters.SetDeployment(std::move(deployment));
    game::GameRuntime runtime(adapters);
    RuntimeFrames frames(runtime);

    desktop::AppSettings app;
    app.width = options.width;
    app.height = options.height;
    // A size given on the command line wins; otherwise the window opens as the player left it.
    const desktop::DesktopOptions defaults;
    if (options.width == defaults.width && options.height == defaults.height)
        app.windowSizeFile = folder->path / "window-size";
    app.fontPath = desktop::FindFont();
    app.pauseControlPath = kPauseControlPath;
    app.holdPaths = {"Game/PauseOverlay", "Game/DoubleTap"};
    app.pauseBlockers = {"Game/FinalMenu", "Game/FinalSelectMenu"};
    app.screenshot = options.screenshot;
    app.frames = options.frames;
    if (options.taps) app.beforeScriptedFrame = desktop::ScriptedPlayer(runtime, options.showcase);
    if (options.shop) app.beforeScriptedFrame = desktop::ScriptedShopper();
    if (options.missions || options.streak) app.beforeScriptedFrame = desktop::ScriptedMissionsVisitor(options.streak);
    if (options.links || options.linksSignIn) app.beforeScriptedFrame = desktop::ScriptedLinker(options.linksSignIn);
    if (options.advert) app.beforeScriptedFrame = desktop::ScriptedAdWatcher();
    app.makeOverlays.push_back([&adapters, &runtime](SDL_Renderer* renderer, desktop::ScenePainter& painter) {
        std::vector<LocalAdSchedule*> networks = {&adapters.FirstAds(), &adapters.SecondAds()};
        // Banners show over flights; in the menu the navigation bar has the bottom strip.
        auto inFlight = [&runtime] {
            const engine::GameObject* game = runtime.Scene().Find("Game");
            return game != nullptr && game->ActiveInHierarchy();
        };
        return std::make_unique<desktop::HouseAdvert>(renderer, painter.Sprites(), painter.Texts(), networks,
                                                      std::vector<LocalAdSchedule*>{&adapters.FirstAds()}, inFlight);
    });
    app.makeOverlays.insert(app.makeOverlays.begin(), [&clipboard](SDL_Renderer* renderer, desktop::ScenePainter& painter) {
        return std::make_unique<desktop::CopyNotice>(renderer, painter.Texts(), [&clipboard] { return clipboard.Copies(); },
                                                     [] { return static_cast<double>(SDL_GetTicks64()) / 1000.0; });
    });
    // Under the advertisements, which cover everything while they show.
    app.makeOverlays.insert(app.makeOverlays.begin(), [](SDL_Renderer* renderer, desktop::ScenePainter& painter) {
        return std::make_unique<desktop::CoinFlight>(renderer, painter, desktop::ReadScreenFacts);
    });
    app.makeOverlays.insert(app.makeOverlays.begin(), [](SDL_Renderer* renderer, desktop::ScenePainter& painter) {
        return std::make_unique<desktop::ScreenFade>(renderer, painter, desktop::ReadScreenFacts);
    });
    app.makeOverlays.insert(app.makeOverlays.begin(), [](SDL_Renderer* renderer, desktop::ScenePainter& painter) {
        return std::make_unique<desktop::ScreenNotes>(renderer, painter, desktop::ReadScreenFacts);
    });
    // Over everything: while it asks, nothing else takes a press.
    app.makeOverlays.push_back([&runtime](SDL_Renderer* renderer, desktop::ScenePainter& painter) {
        auto control = [&runtime]() -> std::optional<engine::Rect> {
            const engine::GameObject* quit = runtime.Scene().Find(kQuitControlPath);
            const auto* layout = quit != nullptr ? quit->GetComponent<engine::RectLayout>() : nullptr;
            if (layout == nullptr || !quit->ActiveInHierarchy()) return std::nullopt;
            return layout->ScreenRect();
        };
        auto quit = [&runtime] {
            engine::GameObject* quitControl = runtime.Scene().Find(kQuitControlPath);
            if (auto* button = quitControl != nullptr ? quitControl->GetComponent<engine::Button>() : nullptr)
                button->Press();
        };
        return std::make_unique<desktop::QuitQuestion>(renderer, painter, control, quit);
    });
    if (options.screen || options.panel) app.beforeScriptedFrame = desktop::ScriptedMenuVisitor(options.screen, options.panel, *adapters.Service().clock);
    app.keyControls = KeyControls();
    app.playerName = [] {
        const User* user = User::instance;
        return user != nullptr && user->IsUserAuthenticated() ? user->GetUserName() : std::string();
    };
    if (options.user) app.beforeScriptedFrame = desktop::ScriptedUserMenu(options.typed);
    if (options.league)
        app.beforeScriptedFrame = desktop::ScriptedLeagueVisitor(options.leagueSezon, options.leaguePanel, options.leagueEnd);
    if (options.measureFrames) {
        app.measureFrames = options.measureFrames;
        app.loadReached = desktop::GroupEveryFrame;
        app.beforeScriptedFrame = desktop::GhostPlayer();
    }
    if (options.screenshot && options.panel != "title")
        app.beforeScriptedFrame = desktop::WithoutDailyTitle(std::move(app.beforeScriptedFrame));
    app.sound = !options.mute;
    app.soundCues = [cues = std::make_shared<desktop::FeedbackCues>()](int presses) {
        return cues->Cues(desktop::ReadScreenFacts(), presses);
    };
    app.showFrameTime = options.verbose;
    // The player may close the game from outside next; the write starts now, and no frame waits for it.
    app.focusLost = [&runtime] { runtime.Settings().SaveNow(); };
    const int status = desktop::RunDesktop(frames, app);
    // Everything changed until the window closed is on the disk before the process ends.
    runtime.Settings().Flush();
    return status;
}
