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
#include "engine/collider.h"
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
#include "cloud/league.h"
#include "game/deployment_file.h"
#include "game/desktop_adapters.h"
#include "game/game_runtime.h"
#include "input_router.h"

namespace {

using namespace vortello;

// Controls the window knows by the names the game's composition gives them.
constexpr const char* kPauseControlPath = "Game/PauseButton";
constexpr const char* kPlayControlPath = "Menu/PlayButton";
constexpr int kScriptedTapInterval = 20;
constexpr int kShowcaseCraft = 1;
constexpr const char* kShopControlPath = "Menu/ShopButton";
constexpr const char* kLeagueScreenPath = "Menu/LeagueMenu";
constexpr const char* kShopTabsPath = "Menu/ShopMenu/MenuScroll/Panel";
// Enough for the first crafts but not the dearer ones, and for one improvement.
constexpr int kShopperCoins = 5200;
constexpr int kShopperGems = 120;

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

// A player for shop screenshots: once the shop is built, gives some money, opens the shop, then the
// crafts' tab, one step a frame.
std::function<void(engine::Scene&, int)> ScriptedShopper() {
    auto step = std::make_shared<int>(0);
    return [step](engine::Scene& scene, int) {
        if (RequestFlags::instance == nullptr || !RequestFlags::instance->shopLoaded || *step > 1) return;
        if (*step == 0) {
            if (engine::GameObject* open = scene.Find(kShopControlPath)) {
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
            if (engine::GameObject* screen = scene.FindIncludingInactive(kLeagueScreenPath))
                screen->SetActive(true);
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
            if (toEnd && scroll != nullptr) scroll->SetVerticalPosition(0.0f);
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

    StderrLog settingsLog;
    auto settings = std::make_unique<FileSettings>(folder->path / "settings.json", settingsLog);
    game::DesktopAdapters adapters({.seed = options.seed,
                                    .verbose = options.verbose,
                                    .cloudFile = folder->path / "cloud.db",
                                    .cloudSeed = FindCloudSeed()},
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
    if (options.league)
        app.beforeScriptedFrame = ScriptedLeagueVisitor(options.leagueSezon, options.leaguePanel, options.leagueEnd);
    if (options.measureFrames) {
        app.measureFrames = options.measureFrames;
        app.loadReached = GroupEveryFrame;
        app.beforeScriptedFrame = GhostPlayer();
    }
    app.sound = !options.mute;
    app.showFrameTime = options.verbose;
    const int status = desktop::RunDesktop(frames, app);
    // Progress the game did not save itself is kept too, as a mobile device keeps it on quitting.
    runtime.Settings().Save();
    return status;
}
