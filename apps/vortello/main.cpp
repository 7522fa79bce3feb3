// vortello: the desktop game. An SDL2 window over the same scene, components and adapters the
// simulator and the tests run; it draws the scene, feeds it input and plays its sounds.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/file_settings.h"
#include "adapters/stderr_log.h"
#include "adapters/system_clock.h"
#include "desktop_app.h"
#include "desktop_options.h"
#include "autopilot.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "progress/cloud_variables.h"
#include "game/game_runtime.h"
#include "input_router.h"

namespace {

using namespace vortello;

// Controls the window knows by the names the game's composition gives them.
constexpr const char* kPauseControlPath = "Game/PauseButton";
constexpr const char* kPlayControlPath = "Menu/PlayButton";
constexpr int kScriptedTapInterval = 20;
constexpr int kShowcaseCraft = 1;

class RuntimeFrames : public desktop::FrameSource {
public:
    explicit RuntimeFrames(game::GameRuntime& runtime, bool echo) : runtime_(runtime), echo_(echo) {}
    engine::Scene& Scene() override { return runtime_.Scene(); }
    void Frame() override {
        runtime_.Frame();
        // Nobody reads these here; taking them keeps a long session's memory flat.
        for (const std::string& line : runtime_.CapturedLog().TakeLines())
            if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
        runtime_.Analytics().TakeEvents();
    }

private:
    game::GameRuntime& runtime_;
    bool echo_;
};

// A player for screenshot runs: leaves the menu by its play control, starts the flight, then lets
// the simulator's pilot fly so the picture shows a flight in progress.
std::function<void(engine::Scene&, int)> ScriptedPlayer(game::GameRuntime& runtime, bool showcase) {
    auto pilot = std::make_shared<sim::WallPilot>();
    auto chosen = std::make_shared<bool>(false);
    return [&runtime, pilot, showcase, chosen](engine::Scene& scene, int frame) {
        if (engine::GameObject* play = scene.Find(kPlayControlPath)) {
            if (frame > 0 && frame % kScriptedTapInterval == 0) scene.Pointer().QueuePress(*play);
            return;
        }
        if (showcase && !*chosen && GameManager::instance != nullptr && CloudVariables::instance != nullptr) {
            // As the shop would: the second craft of the catalogue carries a power, and one
            // slow-down in stock shows that button too.
            CloudVariables::instance->planeNumber = kShowcaseCraft;
            CloudVariables::instance->wallSpeedCount = 1;
            GameManager::instance->setPlayer(kShowcaseCraft);
            GameManager::instance->RestartGame();
            *chosen = true;
            return;
        }
        if (Player::instance != nullptr && !Player::instance->isStarted) {
            if (frame % kScriptedTapInterval == 0)
                if (auto point = scene.FreeTapPoint()) scene.Pointer().QueueTap(*point);
            return;
        }
        pilot->BeforeFrame(runtime);
    };
}

}  // namespace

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

    const auto folder = options.dataDir ? options.dataDir : desktop::DefaultDataFolder();
    if (!folder) {
        std::fprintf(stderr, "vortello: no place for local progress; set HOME or XDG_DATA_HOME, or pass --data DIR\n");
        return desktop::kExitUsage;
    }
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    if (error) {
        std::fprintf(stderr, "vortello: cannot create %s: %s\n", folder->c_str(), error.message().c_str());
        return desktop::kExitFailed;
    }

    StderrLog settingsLog;
    auto settings = std::make_unique<FileSettings>(std::filesystem::path(*folder) / "settings.json", settingsLog);
    game::GameRuntime::Options runtimeOptions;
    runtimeOptions.seed = options.seed;
    runtimeOptions.startTime = SystemClock().LocalNow();
    game::GameRuntime runtime(runtimeOptions, std::move(settings));
    RuntimeFrames frames(runtime, options.verbose);

    desktop::AppSettings app;
    app.width = options.width;
    app.height = options.height;
    app.fontPath = desktop::FindFont();
    app.pauseControlPath = kPauseControlPath;
    app.screenshot = options.screenshot;
    app.frames = options.frames;
    if (options.taps) app.beforeScreenshotFrame = ScriptedPlayer(runtime, options.showcase);
    app.sound = !options.mute;
    app.showFrameTime = options.verbose;
    const int status = desktop::RunDesktop(frames, app);
    // Progress the game did not save itself is kept too, as a mobile device keeps it on quitting.
    runtime.Settings().Save();
    return status;
}
