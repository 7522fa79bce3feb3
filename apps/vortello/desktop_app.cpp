#include "desktop_app.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "frame_pacer.h"
#include "input_router.h"
#include "quiet_stderr.h"
#include "scene_painter.h"
#include "sdl.h"
#include "sound_player.h"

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

// Work per loop turn (steps plus drawing, not the wait for the display), for --verbose.
class FrameClock {
public:
    void Add(double ms) {
        if (samples_.size() < kKeep) samples_.push_back(ms);
        recent_[next_++ % recent_.size()] = ms;
    }
    double RecentWorst() const { return *std::max_element(recent_.begin(), recent_.end()); }
    void Report() const {
        if (samples_.empty()) return;
        std::vector<double> sorted = samples_;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&sorted](double q) { return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };
        std::fprintf(stderr, "vortello: %zu frames drawn, work per frame: median %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                     sorted.size(), at(0.5), at(0.99), sorted.back());
    }

private:
    static constexpr std::size_t kKeep = 1 << 20;
    std::vector<double> samples_;
    std::array<double, 120> recent_{};
    std::size_t next_ = 0;
};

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
    std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                                       SDL_WINDOWPOS_CENTERED, settings.width,
                                                                       settings.height, windowFlags));
    if (!window) {
        std::fprintf(stderr, "vortello: no window: %s\n", SDL_GetError());
        return kExitNoDisplay;
    }
    // A screenshot must read back exactly what was drawn, which the software renderer always can.
    const Uint32 rendererFlags = shooting ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateRenderer(window.get(), -1, rendererFlags));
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
    engine::Scene& scene = game.Scene();
    painter.Prepare(scene);

    if (shooting) {
        for (int frame = 0; frame < settings.frames; ++frame) {
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) {}
            if (settings.beforeScreenshotFrame) settings.beforeScreenshotFrame(scene, frame);
            game.Frame();
            sound.Sync(scene);
            if (scene.DeviceInfo().quitRequested) break;
        }
        painter.Paint(scene);
        const bool saved = SaveScreenshot(renderer.get(), *settings.screenshot);
        if (saved) std::printf("vortello: wrote %s (%d pictures drawn)\n", settings.screenshot->c_str(), painter.DrawnCount());
        return saved ? kExitOk : kExitFailed;
    }

    FramePacer pacer;
    FrameClock frameClock;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Some drivers claim vsync and never wait; then the loop sleeps by itself instead of spinning.
    bool waitsForDisplay = vsync;
    int turns = 0, stepped = 0;
    painter.Paint(scene);
    SyncLayout(input, painter, window.get(), renderer.get());
    while (!input.QuitRequested() && !scene.DeviceInfo().quitRequested) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) input.Handle(event, scene);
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
        if (steps > 0) sound.Sync(scene);
        painter.Paint(scene);
        SyncLayout(input, painter, window.get(), renderer.get());
        if (settings.showFrameTime && scene.Clock().frameCount % 30 == 0) {
            char title[160];
            std::snprintf(title, sizeof title, "%s - worst frame %.1f ms, %d pictures", settings.title.c_str(),
                          frameClock.RecentWorst(), painter.DrawnCount());
            SDL_SetWindowTitle(window.get(), title);
        }
        // Drawing is queued until the present; without a display wait the present is all work.
        if (!waitsForDisplay) {
            SDL_RenderPresent(renderer.get());
            frameClock.Add(std::chrono::duration<double, std::milli>(Clock::now() - workStart).count());
        } else {
            frameClock.Add(std::chrono::duration<double, std::milli>(Clock::now() - workStart).count());
            SDL_RenderPresent(renderer.get());
        }
        ++turns;
        stepped += steps;
        if (waitsForDisplay && turns >= 120) {
            if (turns > 2 * std::max(stepped, 1)) waitsForDisplay = false;
            turns = stepped = 0;
        }
        if (!waitsForDisplay) SleepUntilNextStep(pacer);
    }
    if (settings.showFrameTime) frameClock.Report();
    return kExitOk;
}

}  // namespace vortello::desktop
