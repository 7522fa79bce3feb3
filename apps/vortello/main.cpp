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

#include "adapters/data_folder_lock.h"
#include "adapters/file_settings.h"
#include "adapters/stderr_log.h"
#include "adapters/temporary_folder.h"
#include "desktop_app.h"
#include "desktop_options.h"
#include "autopilot.h"
#include "engine/button.h"
#include "engine/collider.h"
#include "engine/input_field.h"
#include "engine/rect_layout.h"
#include "engine/rigidbody.h"
#include "engine/scroll_view.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "engine/text.h"
#include "flight/request_flags.h"
#include "accounts/user.h"
#include "engine/scroll_view.h"
#include "progress/cloud_game_variables.h"
#include "cloud/league.h"
#include "game/deployment_file.h"
#include "game/desktop_adapters.h"
#include "accounts/user.h"
#include "game/game_runtime.h"
#include "house_advert.h"
#include "input_router.h"
#include "sdl.h"
#include "scene_painter.h"
#include "menus/buttons.h"
#include "menus/main_menu.h"
#include "sdl_clipboard.h"

namespace {

using namespace vortello;

// Controls the window knows by the names the game's composition gives them.
constexpr const char* kPauseControlPath = "Game/PauseButton";
constexpr const char* kPlayControlPath = "Menu/PlayButton";
constexpr const char* kHomeScreenPath = "Menu/HomeMenu";
constexpr int kScriptedTapInterval = 20;
constexpr int kShowcaseCraft = 1;
constexpr const char* kShopControlPath = "Menu/ShopButton";
constexpr const char* kShopTabsPath = "Menu/ShopMenu/MenuScroll/Panel";
constexpr const char* kMenuAdControlPath = "Menu/HomeMenu/MenuAdButton";
// Enough for the first crafts but not the dearer ones, and for one improvement.
constexpr int kShopperCoins = 5200;
constexpr int kShopperGems = 120;
constexpr const char* kFacebookLinkPath = "Menu/userMenu/AccountLinks/FacebookLogIn";
constexpr const char* kUserControlPath = "Menu/UserButton";
constexpr const char* kFirstUserFieldPath = "Menu/userMenu/BugForm/EmailInputField";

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

// Leaves the menu by its play control and starts the flight with a tap; true while that is still
// under way.
bool StartingFlight(engine::Scene& scene, int frame) {
    if (engine::GameObject* play = scene.Find(kPlayControlPath)) {
        if (frame > 0 && frame % kScriptedTapInterval == 0) scene.Pointer().QueuePress(*play);
        return true;
    }
    if (Player::instance != nullptr && !Player::instance->isStarted) {
        if (frame % kScriptedTapInterval == 0)
            if (auto point = scene.FreeTapPoint()) scene.Pointer().QueueTap(*point);
        return true;
    }
    return false;
}

// A player for screenshot runs: starts a flight, then lets the simulator's pilot fly so the
// picture shows a flight in progress.
std::function<void(engine::Scene&, int)> ScriptedPlayer(game::GameRuntime& runtime, bool showcase) {
    auto pilot = std::make_shared<sim::WallPilot>();
    auto chosen = std::make_shared<bool>(false);
    return [&runtime, pilot, showcase, chosen](engine::Scene& scene, int frame) {
        if (scene.Find(kPlayControlPath) == nullptr && showcase && !*chosen && GameManager::instance != nullptr &&
            CloudVariables::instance != nullptr) {
            // As the shop would: the second craft of the catalogue carries a power, and one
            // slow-down in stock shows that button too.
            CloudVariables::instance->planeNumber = kShowcaseCraft;
            CloudVariables::instance->wallSpeedCount = 1;
            GameManager::instance->setPlayer(kShowcaseCraft);
            GameManager::instance->RestartGame();
            *chosen = true;
            return;
        }
        if (StartingFlight(scene, frame)) return;
        pilot->BeforeFrame(runtime);
    };
}

// The shop's entry, once it takes presses: it is inert from the menu's start until the sign-in has
// been answered.
engine::GameObject* ShopEntry(engine::Scene& scene) {
    engine::GameObject* open = scene.Find(kShopControlPath);
    const auto* button = open != nullptr ? open->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->interactable ? open : nullptr;
}

// A player for shop screenshots: once the shop is built, gives some money, opens the shop, then the
// crafts' tab, one step a frame.
std::function<void(engine::Scene&, int)> ScriptedShopper() {
    auto step = std::make_shared<int>(0);
    return [step](engine::Scene& scene, int) {
        if (RequestFlags::instance == nullptr || !RequestFlags::instance->shopLoaded || *step > 1) return;
        if (*step == 0) {
            // After the record's load, which would put the stored balances back.
            if (User::instance == nullptr || !User::instance->isCloudDataLoaded) return;
            if (engine::GameObject* open = ShopEntry(scene)) {
                CloudVariables::instance->coins = kShopperCoins;
                CloudVariables::instance->gems = kShopperGems;
                scene.Pointer().QueuePress(*open);
                *step = 1;
            }
            return;
        }
        const std::string& crafts = Configuration::shopList().at(Configuration::SHOP_CATEGORY_AVATARS).name;
        engine::GameObject* tabs = scene.Find(kShopTabsPath);
        if (tabs == nullptr) return;
        for (engine::GameObject* tab : tabs->Children()) {
            const engine::GameObject* caption = tab->FindChild("CategoryButton/Text");
            const auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr;
            if (tab->ActiveSelf() && text != nullptr && text->text == crafts) {
                scene.Pointer().QueuePress(*tab);
                *step = 2;
            }
        }
    };
}

// A player for the missions screenshots: once the record has loaded, gives it a few completed and
// collected missions (day 8 of a streak for the streak screen), then opens the screen.
std::function<void(engine::Scene&, int)> ScriptedMissionsVisitor(bool streak) {
    auto openedAt = std::make_shared<int>(-1);
    return [openedAt, streak](engine::Scene& scene, int frame) {
        if (*openedAt >= 0) {
            // The streak's row moved on to the partner's bonus code of day 8.
            if (streak && frame == *openedAt + 10)
                if (engine::GameObject* row = scene.Find("Menu/StreakMissionsMenu/Scroll"))
                    row->GetComponent<engine::ScrollView>()->SetHorizontalPosition(0.3f);
            return;
        }
        if (User::instance == nullptr || !User::instance->isCloudDataLoaded) return;
        CloudVariables& progress = *CloudVariables::instance;
        using S = RewardStatus;
        if (streak) {
            progress.streakDays = 8;
            const std::vector<S> days = {S::RECEIVED, S::RECEIVED, S::CAUGHT, S::TO_CATCH, S::RECEIVED,
                                         S::TO_CATCH, S::CAUGHT, S::CAUGHT};
            for (std::size_t i = 0; i < progress.streakRewardsStatus.size(); ++i)
                progress.streakRewardsStatus[i] = i < days.size() ? days[i] : S::INACTIVE;
            if (CloudGameVariables::instance != nullptr && CloudGameVariables::instance->bonusCode.empty())
                CloudGameVariables::instance->bonusCode = "VORTELLO10";
        } else {
            const std::vector<S> missions = {S::RECEIVED, S::CAUGHT, S::TO_CATCH, S::CAUGHT};
            for (std::size_t i = 0; i < missions.size(); ++i) progress.rewardsStatus[i] = missions[i];
            progress.missionsProgress[2] = 120;
            progress.missionsProgress[4] = 320;
        }
        progress.updateMissions = true;
        if (Buttons::instance == nullptr) return;
        if (streak) {
            Buttons::instance->showStreakMissions();
        } else {
            Buttons::instance->showMissions();
        }
        *openedAt = frame;
    };
}

// A player for account-link screenshots: once the player's record is loaded (the session then shows
// the right buttons), shows the links; with `signIn`, presses the Facebook link too.
std::function<void(engine::Scene&, int)> ScriptedLinker(bool signIn) {
    auto step = std::make_shared<int>(0);
    return [step, signIn](engine::Scene& scene, int) {
        if (User::instance == nullptr || !User::instance->isCloudDataLoaded || *step > 1) return;
        if (*step == 0) {
            if (Buttons::instance != nullptr) Buttons::instance->showUser();
            *step = signIn ? 1 : 2;
            return;
        }
        if (engine::GameObject* link = scene.Find(kFacebookLinkPath)) scene.Pointer().QueuePress(*link);
        *step = 2;
    };
}

// A player for menu screenshots: once the shop is built (the screens' contents are there by then),
// opens the screen as its navigation entry would, then shows the panel over it.
std::function<void(engine::Scene&, int)> ScriptedMenuVisitor(std::optional<std::string> screen,
                                                             std::optional<std::string> panel, const Clock& clock) {
    auto step = std::make_shared<int>(0);
    auto settledAt = std::make_shared<int>(-1);
    return [step, settledAt, screen, panel, &clock](engine::Scene& scene, int frame) {
        if (RequestFlags::instance == nullptr || !RequestFlags::instance->shopLoaded || *step > 1) return;
        // A second after the player's record has loaded: the first saves, which close the user menu,
        // are over by then.
        const bool loaded = User::instance == nullptr || User::instance->isCloudDataLoaded;
        if (*settledAt < 0 && loaded) *settledAt = frame + 60;
        if (*settledAt < 0 || frame < *settledAt) return;
        if (*step == 0) {
            if (screen == "shop") {
                engine::GameObject* open = ShopEntry(scene);
                if (open == nullptr) return;
                scene.Pointer().QueuePress(*open);
            } else if (screen && Buttons::instance != nullptr) {
                Buttons::instance->activateMenu(*screen);
            }
            *step = 1;
            return;
        }
        MainMenu* menu = MainMenu::instance;
        if (menu != nullptr && panel == "reward") menu->ShowReward(250, 12, false);
        if (menu != nullptr && panel == "message")
            menu->ShowMessage("No internet", "Check your internet connection to play!");
        if (menu != nullptr && panel == "badges" && CloudVariables::instance != nullptr) {
            // As the boost checks answer for a player with all three boosts.
            CloudVariables& progress = *CloudVariables::instance;
            const LocalTime now = clock.LocalNow();
            progress.subsriptionEndDate = now + std::chrono::hours(61);
            progress.coinsSubsriptionEndDate = now + std::chrono::hours(10);
            progress.gemsSubsriptionEndDate = now + std::chrono::hours(24 * 6 + 20);
            progress.coinsMultiplier = 2;
            progress.gemsMultiplier = 3;
            menu->ShowHideSubscriptionBadge(true);
            menu->ShowHideCoinsSubscriptionBadge(true);
            menu->ShowHideGemsSubscriptionBadge(true);
            if (menu->coinsBadgeButton != nullptr) menu->coinsBadgeButton->Press();
        }
        *step = 2;
    };
}

// A player for user-menu screenshots: a second after the player's record has loaded (the first
// saves close the user menu), opens the user menu, then types the text, if any, into its first field,
// which keeps the focus (and so shows the caret).
std::function<void(engine::Scene&, int)> ScriptedUserMenu(std::optional<std::string> typed) {
    auto step = std::make_shared<int>(0);
    auto settledAt = std::make_shared<int>(-1);
    return [step, settledAt, typed](engine::Scene& scene, int frame) {
        // As for the menu pictures: after the first saves, which close the user menu.
        if (*settledAt < 0 && User::instance != nullptr && User::instance->isCloudDataLoaded) *settledAt = frame + 60;
        if (*settledAt < 0 || frame < *settledAt) return;
        if (*step == 0) {
            if (engine::GameObject* open = scene.Find(kUserControlPath)) {
                scene.Pointer().QueuePress(*open);
                *step = 1;
            }
            return;
        }
        if (*step > 1 || !typed) return;
        engine::GameObject* first = scene.Find(kFirstUserFieldPath);
        if (first == nullptr) return;
        scene.Pointer().QueuePress(*first);
        if (auto* field = first->GetComponent<engine::InputField>()) {
            field->Focus();
            field->Type(*typed);
        }
        *step = 2;
    };
}

// A player for advertisement screenshots: presses the menu's advertisement button once it shows.
std::function<void(engine::Scene&, int)> ScriptedAdWatcher() {
    auto pressed = std::make_shared<bool>(false);
    return [pressed](engine::Scene& scene, int) {
        engine::GameObject* button = scene.Find(kMenuAdControlPath);
        if (*pressed || button == nullptr || !button->ActiveInHierarchy()) return;
        scene.Pointer().QueuePress(*button);
        *pressed = true;
    };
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
        {SDLK_o, {"Menu/HomeMenu/OptionsButton"}, ""},
    };
}

// A player for league screenshots: once the progress and rights are known, opens the league, then
// switches season and taps a line where asked, each once the rows before it are there.
std::function<void(engine::Scene&, int)> ScriptedLeagueVisitor(std::optional<std::string> sezon,
                                                               std::optional<int> panel, bool toEnd) {
    auto step = std::make_shared<int>(0);
    return [step, sezon, panel, toEnd](engine::Scene& scene, int) {
        const bool ready = RequestFlags::instance != nullptr && RequestFlags::instance->shopLoaded &&
                           User::instance != nullptr && User::instance->isRightsReady;
        if (!ready) return;
        League* league = League::instance;
        const bool shown =
            league != nullptr && league->loadingObject != nullptr && !league->loadingObject->ActiveSelf();
        if (*step == 0) {
            if (Buttons::instance != nullptr) Buttons::instance->showLeague();
            *step = 1;
        } else if (*step == 1 && shown) {
            *step = 2;
            if (!sezon) return;
            for (engine::GameObject* row : league->sezonParentObject->Children()) {
                const engine::GameObject* caption = row->FindChild("SezonText");
                const auto* text = caption != nullptr ? caption->GetComponent<engine::Text>() : nullptr;
                if (row->ActiveSelf() && text != nullptr && text->text == *sezon) league->ChangeSezon(*row);
            }
        } else if (*step == 2 && shown) {
            *step = 3;
            auto* scroll = league->leagueParentObject->Parent()->GetComponent<engine::ScrollView>();
            if (toEnd && scroll != nullptr) scroll->ScrollVerticallyBy(scroll->VerticalRoom());
            if (!panel) return;
            std::vector<engine::GameObject*> rows;
            for (engine::GameObject* row : league->leagueParentObject->Children())
                if (row->ActiveSelf() && row->Name() == "LeagueObject(Clone)") rows.push_back(row);
            std::sort(rows.begin(), rows.end(), [](const engine::GameObject* a, const engine::GameObject* b) {
                return a->GetComponent<engine::RectLayout>()->anchoredPosition.y >
                       b->GetComponent<engine::RectLayout>()->anchoredPosition.y;
            });
            if (static_cast<std::size_t>(*panel) < rows.size()) scene.Pointer().QueuePress(*rows[*panel]);
        }
    };
}

// A player for frame-time runs: the load of a long flight is the point, not a pilot's skill. The
// craft flies through the walls and hovers in the middle of the view; it scores a point for each
// new group, as a pilot slipping through every one would, so the score text changes as often.
std::function<void(engine::Scene&, int)> GhostPlayer() {
    constexpr int kTapGap = 15;  // more than the double-tap window
    auto lastTap = std::make_shared<int>(-kTapGap);
    auto groups = std::make_shared<float>(0.0f);
    return [lastTap, groups](engine::Scene& scene, int frame) {
        if (StartingFlight(scene, frame) || Player::instance == nullptr) return;
        engine::GameObject& craft = Player::instance->Object();
        if (auto* collider = craft.GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
        const auto* body = craft.GetComponent<engine::Rigidbody>();
        if (body != nullptr && craft.Position().y < 0.0f && body->velocity.y <= 0.0f && frame - *lastTap >= kTapGap)
            if (auto point = scene.FreeTapPoint()) {
                scene.Pointer().QueueTap(*point);
                *lastTap = frame;
            }
        if (WallManager::instance != nullptr && ScoreCounter::instance != nullptr) {
            for (; *groups < WallManager::instance->numberOfWalls; *groups += 1.0f) ScoreCounter::instance->UpdateScore();
        }
    };
}

// The most a flight ever holds: the walls' interval has run out and a group comes every frame.
bool GroupEveryFrame(const engine::Scene& scene) {
    return WallManager::instance != nullptr && Player::instance != nullptr && Player::instance->isStarted &&
           WallManager::instance->timeToNextWall <= static_cast<float>(scene.Clock().deltaTime);
}

}  // namespace

// The data folder's deployment.json, when there is one. Anything wrong with it keeps every built-in
// setting and is logged by setting name only: the values are mostly secrets.
game::DeploymentValues ReadDeployment(const std::filesystem::path& folder, Log& log) {
    const std::filesystem::path file = folder / "deployment.json";
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return {};
    const game::DeploymentFile read = game::ReadDeploymentFile(file);
    if (!read.values) {
        log.Error("App: Deployment: " + read.error + "; the built-in settings are kept");
        return {};
    }
    const auto problems = game::DeploymentProblems(*read.values);
    for (const std::string& problem : problems)
        log.Error("App: Deployment: " + file.string() + ": " + problem + "; the built-in settings are kept");
    return problems.empty() ? *read.values : game::DeploymentValues{};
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
    game::DesktopAdapters adapters({.seed = options.seed,
                                    .verbose = options.verbose,
                                    .cloudFile = folder->path / "cloud.db",
                                    .cloudSeed = FindCloudSeed(),
                                    // SDL hands the address to the desktop's opener as one argument,
                                    // without a shell.
                                    .openInBrowser = [](const std::string& address) {
                                        return SDL_OpenURL(address.c_str()) == 0;
                                    },
                                    .clipboard = &clipboard},
                                   std::move(settings));
    adapters.SetDeployment(ReadDeployment(folder->path, *adapters.Service().log));
    game::GameRuntime runtime(adapters);
    RuntimeFrames frames(runtime);

    desktop::AppSettings app;
    app.width = options.width;
    app.height = options.height;
    app.fontPath = desktop::FindFont();
    app.pauseControlPath = kPauseControlPath;
    app.screenshot = options.screenshot;
    app.frames = options.frames;
    if (options.taps) app.beforeScriptedFrame = ScriptedPlayer(runtime, options.showcase);
    if (options.shop) app.beforeScriptedFrame = ScriptedShopper();
    if (options.missions || options.streak) app.beforeScriptedFrame = ScriptedMissionsVisitor(options.streak);
    if (options.links || options.linksSignIn) app.beforeScriptedFrame = ScriptedLinker(options.linksSignIn);
    if (options.advert) app.beforeScriptedFrame = ScriptedAdWatcher();
    app.makeOverlay = [&adapters, &runtime](SDL_Renderer* renderer, desktop::ScenePainter& painter) {
        std::vector<LocalAdSchedule*> networks = {&adapters.FirstAds(), &adapters.SecondAds()};
        // Banners show over flights; in the menu the navigation bar has the bottom strip.
        auto inFlight = [&runtime] {
            const engine::GameObject* game = runtime.Scene().Find("Game");
            return game != nullptr && game->ActiveInHierarchy();
        };
        return std::make_unique<desktop::HouseAdvert>(renderer, painter.Sprites(), painter.Texts(), networks,
                                                      std::vector<LocalAdSchedule*>{&adapters.FirstAds()}, inFlight);
    };
    if (options.screen || options.panel) app.beforeScriptedFrame = ScriptedMenuVisitor(options.screen, options.panel, *adapters.Service().clock);
    app.keyControls = KeyControls();
    app.playerName = [] {
        const User* user = User::instance;
        return user != nullptr && user->IsUserAuthenticated() ? user->GetUserName() : std::string();
    };
    if (options.user) app.beforeScriptedFrame = ScriptedUserMenu(options.typed);
    if (options.league)
        app.beforeScriptedFrame = ScriptedLeagueVisitor(options.leagueSezon, options.leaguePanel, options.leagueEnd);
    if (options.measureFrames) {
        app.measureFrames = options.measureFrames;
        app.loadReached = GroupEveryFrame;
        app.beforeScriptedFrame = GhostPlayer();
    }
    app.sound = !options.mute;
    app.showFrameTime = options.verbose;
    // The player may close the game from outside next; the write starts now, and no frame waits for it.
    app.focusLost = [&runtime] { runtime.Settings().SaveNow(); };
    const int status = desktop::RunDesktop(frames, app);
    // Everything changed until the window closed is on the disk before the process ends.
    runtime.Settings().Flush();
    return status;
}
