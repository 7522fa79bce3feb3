#include "desktop_app.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene.h"
#include "frame_pacer.h"
#include "frame_times.h"
#include "input_router.h"
#include "quiet_stderr.h"
#include "scene_painter.h"
#include "sdl.h"
#include "sound_player.h"
#include "window_state.h"

namespace vortello::desktop {

namespace {

struct SdlSession {
    bool video = false;
    ~SdlSession() {
        if (TTF_WasInit() != 0) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

bool SaveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0 &&
              IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "vortello: cannot write the screenshot %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

void SleepUntilNextStep(const FramePacer& pacer) {
    const double wait = pacer.StepSeconds() - pacer.Pending();
    if (wait > 0.0) SDL_Delay(std::max<Uint32>(1, static_cast<Uint32>(wait * 1000.0)));
}

void SyncLayout(InputRouter& input, const ScenePainter& painter, SDL_Window* window, SDL_Renderer* renderer) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    input.SetLayout(painter.View(), static_cast<float>(ow) / static_cast<float>(std::max(ww, 1)), ww, wh);
}

// SDL falls back to drivers that draw nowhere when no display is reachable; a window there would
// never be seen, so only screenshot runs may use them.
bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string name = driver;
    return name != "offscreen" && name != "dummy";
}

// The GL renderer string when the renderer is GL and its driver rasterises on the processor, else "".
std::string CpuRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return "";
    const std::string name = info.name;
    if (name.rfind("opengl", 0) != 0 || SDL_GL_GetCurrentContext() == nullptr) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (text == nullptr) return "";
    const std::string driver = reinterpret_cast<const char*>(text);
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (driver.find(cpu) != std::string::npos) return driver;
    return "";
}

// What a run draws with, made once the window is up.
struct Presenter {
    SDL_Window* window;
    SDL_Renderer* renderer;
    ScenePainter& painter;
    SoundPlayer& sound;
    InputRouter& input;
    const char* rendererName;
    bool vsync;
    bool software;
    std::vector<std::unique_ptr<Overlay>> overlays;

    // True when an overlay keeps the event from the game.
    bool OverlayTakes(const SDL_Event& event) {
        for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
            if ((*it)->Takes(event)) return true;
        return false;
    }

    // The scene's sounds, then the window's own.
    void PlaySounds(engine::Scene& scene, const AppSettings& settings) {
        sound.Sync(scene);
        if (settings.soundCues)
            for (const std::string& cue : settings.soundCues(input.ControlPresses())) sound.Cue(cue);
    }

    void PaintAll(engine::Scene& scene) {
        painter.SetHeldPoint(input.HeldPoint());
        painter.Paint(scene);
        for (const auto& overlay : overlays) overlay->Paint();
    }
};

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void DropEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {}
}

// One unpainted frame of a scripted run; false once the game asks to quit.
bool ScriptedStep(FrameSource& game, const AppSettings& settings, Presenter& out, int frame) {
    if (settings.beforeScriptedFrame) settings.beforeScriptedFrame(game.Scene(), frame);
    game.Frame();
    out.PlaySounds(game.Scene(), settings);
    return !game.Scene().DeviceInfo().quitRequested;
}

int Shoot(FrameSource& game, const AppSettings& settings, Presenter& out) {
    for (int frame = 0; frame < settings.frames; ++frame) {
        DropEvents();
        if (!ScriptedStep(game, settings, out, frame)) break;
    }
    // Painted twice, as every frame after the first is: some pictures are scaled ahead of drawing
    // from their second frame on.
    out.PaintAll(game.Scene());
    out.PaintAll(game.Scene());
    const bool saved = SaveScreenshot(out.renderer, *settings.screenshot);
    if (saved) std::printf("vortello: wrote %s (%d pictures drawn)\n", settings.screenshot->c_str(), out.painter.DrawnCount());
    return saved ? kExitOk : kExitFailed;
}

// The parts of timed frames.
struct FrameSplit {
    FrameTimes total, step, drawing, present;

    void Report(const Presenter& out, int firstFrame) const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(out.renderer, &w, &h);
        const FrameTimes::Summary s = total.Summarise();
        std::printf("vortello: %zu frames from frame %d at %dx%d (%s renderer), %d pictures in the last; frame time to "
                    "the end of the present: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    s.frames, firstFrame, w, h, out.rendererName, out.painter.DrawnCount(), s.p50, s.p99, s.max);
        const std::pair<const char*, const FrameTimes*> parts[] = {{"step", &step}, {"drawing", &drawing}, {"present", &present}};
        for (const auto& [name, times] : parts) {
            const FrameTimes::Summary part = times->Summarise();
            std::printf("vortello:   %-8s p50 %6.2f ms, p99 %6.2f ms, max %6.2f ms\n", name, part.p50, part.p99, part.max);
        }
    }
};

// Steps unpainted until the load is there; false (said why) when it never comes.
bool StepToTheLoad(FrameSource& game, const AppSettings& settings, Presenter& out, int& frame) {
    // Ten minutes of game time: a flight that has not reached the load by then never will.
    constexpr int kMostUnpaintedFrames = 60 * 60 * 10;
    while (!settings.loadReached || !settings.loadReached(game.Scene())) {
        DropEvents();
        if (frame >= kMostUnpaintedFrames || !ScriptedStep(game, settings, out, frame++)) {
            std::fprintf(stderr, "vortello: the flight never reached the load to measure (%d frames)\n", frame);
            return false;
        }
    }
    return true;
}

// A frame here is one step, its drawing and the present, timed to the end of the present: the
// software renderer does its drawing there. Frames keep the game's pace of 60 a second.
int Measure(FrameSource& game, const AppSettings& settings, Presenter& out) {
    // Three seconds drawn unmeasured: the screen fills with walls and the text pictures are made, as
    // they would have been earlier in a played flight.
    constexpr int kWarmFrames = 180;
    engine::Scene& scene = game.Scene();
    int frame = 0;
    if (!StepToTheLoad(game, settings, out, frame)) return kExitFailed;
    const int firstMeasured = frame + kWarmFrames;
    FrameSplit split;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    for (int i = 0; i < kWarmFrames + *settings.measureFrames; ++i) {
        DropEvents();
        if (settings.beforeScriptedFrame) settings.beforeScriptedFrame(scene, frame++);
        const auto start = Clock::now();
        game.Frame();
        out.PlaySounds(scene, settings);
        const double stepped = MillisecondsSince(start);
        out.painter.Paint(scene);
        const double drawn = MillisecondsSince(start);
        SDL_RenderPresent(out.renderer);
        const double all = MillisecondsSince(start);
        if (scene.DeviceInfo().quitRequested) {
            std::fprintf(stderr, "vortello: the game quit during the frame-time run\n");
            return kExitFailed;
        }
        if (i >= kWarmFrames) {
            split.total.Add(all);
            split.step.Add(stepped);
            split.drawing.Add(drawn - stepped);
            split.present.Add(all - drawn);
        }
        std::this_thread::sleep_until(start + period);
    }
    split.Report(out, firstMeasured);
    return kExitOk;
}

// "Vortello - NAME" once someone plays; set only when it changes.
void ShowPlayerInTitle(SDL_Window* window, const AppSettings& settings) {
    const std::string name = settings.playerName();
    const std::string title = name.empty() ? settings.title : settings.title + " - " + name;
    if (title != SDL_GetWindowTitle(window)) SDL_SetWindowTitle(window, title.c_str());
}

// The windowed size, not the full screen's, is the one to open at next time.
void RememberSize(SDL_Window* window, const AppSettings& settings) {
    if (settings.windowSizeFile.empty() || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    if (!WriteWindowSize(settings.windowSizeFile, size))
        std::fprintf(stderr, "vortello: cannot keep the window's size in %s\n", settings.windowSizeFile.c_str());
}

bool IsFocusLoss(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}

int Play(FrameSource& game, const AppSettings& settings, Presenter& out) {
    engine::Scene& scene = game.Scene();
    FramePacer pacer;
    FrameTimes frameTimes;
    auto last = Clock::now();
    // Some drivers claim vsync and never wait; then the loop sleeps by itself instead of spinning.
    bool waitsForDisplay = out.vsync;
    int turns = 0, stepped = 0;
    out.PaintAll(scene);
    SyncLayout(out.input, out.painter, out.window, out.renderer);
    while (!out.input.QuitRequested() && !scene.DeviceInfo().quitRequested) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (IsFocusLoss(event) && settings.focusLost) settings.focusLost();
            if (!ToggleFullscreen(out.window, event) && !out.OverlayTakes(event)) out.input.Handle(event, scene);
        }
        const auto now = Clock::now();
        const int steps = pacer.Advance(std::chrono::duration<double>(now - last).count());
        last = now;
        if (steps == 0 && !waitsForDisplay) {
            // Nothing moved: the picture on screen is still right.
            SleepUntilNextStep(pacer);
            continue;
        }
        const auto workStart = Clock::now();
        for (int i = 0; i < steps; ++i) game.Frame();
        if (steps > 0) out.PlaySounds(scene, settings);
        out.PaintAll(scene);
        SyncLayout(out.input, out.painter, out.window, out.renderer);
        if (!settings.showFrameTime && settings.playerName && scene.Clock().frameCount % 30 == 0)
            ShowPlayerInTitle(out.window, settings);
        if (settings.showFrameTime && scene.Clock().frameCount % 30 == 0) {
            char title[160];
            std::snprintf(title, sizeof title, "%s - worst frame %.1f ms, %d pictures", settings.title.c_str(),
                          frameTimes.RecentWorst(), out.painter.DrawnCount());
            SDL_SetWindowTitle(out.window, title);
        }
        // Drawing is queued until the present, and a software renderer does it all there; only a
        // wait for the display's refresh is left out.
        const bool presentIsWork = out.software || !waitsForDisplay;
        if (!presentIsWork) frameTimes.Add(MillisecondsSince(workStart));
        SDL_RenderPresent(out.renderer);
        if (presentIsWork) frameTimes.Add(MillisecondsSince(workStart));
        ++turns;
        stepped += steps;
        if (waitsForDisplay && turns >= 120) {
            if (turns > 2 * std::max(stepped, 1)) waitsForDisplay = false;
            turns = stepped = 0;
        }
        if (!waitsForDisplay) SleepUntilNextStep(pacer);
    }
    RememberSize(out.window, settings);
    if (settings.showFrameTime && !frameTimes.Empty()) {
        const FrameTimes::Summary s = frameTimes.Summarise();
        std::fprintf(stderr, "vortello: %zu frames drawn (%s renderer), work per frame: median %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                     s.frames, out.rendererName, s.p50, s.p99, s.max);
    }
    return kExitOk;
}

}  // namespace

std::string FindFont() {
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                             "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) return path;
    }
    return "";
}

int RunDesktop(FrameSource& game, const AppSettings& settings) {
    SdlSession session;
    int started = 0;
    {
        const QuietStderr quiet;
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (started != 0) {
        std::fprintf(stderr, "vortello: no display found: %s\n", SDL_GetError());
        return kExitNoDisplay;
    }
    const bool shooting = settings.screenshot.has_value();
    if (!shooting && !HasRealDisplay()) {
        std::fprintf(stderr,
                     "vortello: no display found (SDL fell back to its '%s' driver); run it on a desktop, set "
                     "DISPLAY or WAYLAND_DISPLAY, or take a picture with --screenshot FILE.png\n",
                     SDL_GetCurrentVideoDriver());
        return kExitNoDisplay;
    }
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (shooting) windowFlags |= SDL_WINDOW_HIDDEN;
    WindowSize size{settings.width, settings.height};
    if (!shooting && !settings.windowSizeFile.empty())
        if (const auto kept = ReadWindowSize(settings.windowSizeFile)) size = *kept;
    std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                                       SDL_WINDOWPOS_CENTERED, size.width,
                                                                       size.height, windowFlags));
    if (!window) {
        std::fprintf(stderr, "vortello: no window: %s\n", SDL_GetError());
        return kExitNoDisplay;
    }
    SetWindowIcon(window.get(), settings.iconSprite);
    // A screenshot must read back exactly what was drawn, which the software renderer always can.
    const Uint32 rendererFlags = shooting ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateRenderer(window.get(), -1, rendererFlags));
    if (renderer) {
        if (const std::string cpuDriver = CpuRasteriser(renderer.get()); !cpuDriver.empty()) {
            // SDL's own blitters draw this game's copies several times faster than a GL driver that
            // rasterises on the processor (Mesa's llvmpipe under Xvfb), and the picture goes
            // straight to the window rather than through that driver again.
            if (settings.showFrameTime)
                std::fprintf(stderr, "vortello: OpenGL draws on the processor here (%s); using SDL's software renderer\n",
                             cpuDriver.c_str());
            renderer.reset();
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
        std::fprintf(stderr, "vortello: no renderer: %s\n", SDL_GetError());
        return kExitNoDisplay;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // Smooth scaling is free on a GPU but makes the software renderer's turned copies four times
    // slower (a screenshot has time to spare); textures take the hint when they are made.
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, software && !shooting ? "nearest" : "linear");
    IMG_Init(IMG_INIT_PNG);

    ScenePainter painter(renderer.get(), settings.fontPath);
    if (settings.fontPath.empty()) std::fprintf(stderr, "vortello: no font found, texts are not drawn\n");
    SoundPlayer sound(settings.sound);
    InputRouter input(settings.pauseControlPath);
    input.SetHoldPaths(settings.holdPaths);
    input.SetPauseBlockers(settings.pauseBlockers);
    for (const AppSettings::KeyControl& control : settings.keyControls)
        input.BindKey(control.key, control.controls, control.onlyWhile, control.otherwise);
    engine::Scene& scene = game.Scene();
    const auto preparing = Clock::now();
    painter.Prepare(scene);
    if (settings.showFrameTime)
        std::fprintf(stderr, "vortello: %zu pictures made in %.1f ms\n", painter.Sprites().Count(), MillisecondsSince(preparing));

    Presenter presenter{window.get(), renderer.get(), painter, sound, input, info.name, vsync, software, {}};
    for (const auto& make : settings.makeOverlays) presenter.overlays.push_back(make(renderer.get(), painter));
    if (shooting) return Shoot(game, settings, presenter);
    if (settings.measureFrames) return Measure(game, settings, presenter);
    return Play(game, settings, presenter);
}

}  // namespace vortello::desktop
