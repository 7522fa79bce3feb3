#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Renderer;

namespace vortello::engine {
class Scene;
}

namespace vortello::desktop {

class ScenePainter;

// Drawn over the scene after it; it sees each event before the game and keeps the ones it takes.
class Overlay {
public:
    virtual ~Overlay() = default;
    virtual void Paint() = 0;
    virtual bool Takes(const SDL_Event& event) = 0;
};

// What the window runs: a scene and one fixed 1/60 s frame of it.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual engine::Scene& Scene() = 0;
    virtual void Frame() = 0;
};

struct AppSettings {
    std::string title = "Vortello";
    int width = 1280;
    int height = 720;
    std::string fontPath;
    std::string pauseControlPath;
    // Screenshot run: this many frames, one step each, then the picture; no real-time pacing.
    std::optional<std::string> screenshot;
    int frames = 120;
    // Frame-time run: steps without drawing until loadReached says the scene holds the load to
    // measure, draws a few seconds unmeasured, then times this many frames at the game's pace and
    // prints their p50, p99 and worst.
    std::optional<int> measureFrames;
    std::function<bool(const engine::Scene&)> loadReached;
    // Called before each scripted frame (screenshot and frame-time runs) with its number (from 0),
    // to script taps; it stands for the player, so its time is not counted.
    std::function<void(engine::Scene&, int)> beforeScriptedFrame;
    bool sound = true;
    bool showFrameTime = false;
    // Made once the window and its painter exist.
    std::function<std::unique_ptr<Overlay>(SDL_Renderer*, ScenePainter&)> makeOverlay;
    // Keys (SDL key codes) that press the first of their controls on screen, only while the object
    // named last is on screen where one is named.
    struct KeyControl {
        int key;
        std::vector<std::string> controls;
        std::string onlyWhile;
    };
    std::vector<KeyControl> keyControls;
    // Who is playing, for the window title; empty while nobody is.
    std::function<std::string()> playerName;
    // Called when the window loses the keyboard focus (the player switches away).
    std::function<void()> focusLost;
};

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitNoDisplay = 3 };

// Runs until the window closes or the game asks to quit; returns an ExitCode.
int RunDesktop(FrameSource& game, const AppSettings& settings);

// The first readable font of the usual places, or "" when there is none.
std::string FindFont();

}  // namespace vortello::desktop
