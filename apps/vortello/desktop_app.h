#pragma once

#include <filesystem>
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
    // The picture whose art is the window's icon.
    std::string iconSprite = "Graphics/Game/Planes/GreenPlane";
    // Where the window's size is remembered across runs (see window_state.h); empty for a run whose
    // size is given.
    std::filesystem::path windowSizeFile;
    std::string fontPath;
    std::string pauseControlPath;
    // Objects that show while the flight holds for taps (see InputRouter::SetHoldPaths).
    std::vector<std::string> holdPaths;
    // Objects that show at a flight's end (see InputRouter::SetPauseBlockers).
    std::vector<std::string> pauseBlockers;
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
    // The window's own sounds for this turn, given the presses of controls so far; played after the
    // scene's.
    std::function<std::vector<std::string>(int controlPresses)> soundCues;
    bool showFrameTime = false;
    // Made once the window and its painter exist; painted in this order, the last on top, and the
    // last one asked first for each event.
    std::vector<std::function<std::unique_ptr<Overlay>(SDL_Renderer*, ScenePainter&)>> makeOverlays;
    // Keys (SDL key codes) that press the first of their controls on screen, only while the object
    // named last is on screen where one is named.
    struct KeyControl {
        int key;
        std::vector<std::string> controls;
        std::string onlyWhile;
        // When none of the controls is on screen: run instead, as the screen's own entry would.
        std::function<void()> otherwise = nullptr;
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
