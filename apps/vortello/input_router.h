#pragma once

#include <optional>
#include <string>

#include "canvas_view.h"
#include "engine/math.h"
#include "sdl.h"

namespace vortello::engine {
class Scene;
}

namespace vortello::desktop {

// Turns window events into the scene's input: a left click or a touch is a tap where it lands (the
// engine presses the topmost control there); space is a tap away from every control; Escape presses
// the pause control; closing the window asks to quit.
class InputRouter {
public:
    explicit InputRouter(std::string pauseControlPath) : pausePath_(std::move(pauseControlPath)) {}

    // Where the canvas sits in the renderer's output, and output pixels per window coordinate
    // (above 1 on high-density screens).
    void SetLayout(const CanvasView& view, float pixelRatio, int windowWidth, int windowHeight);
    void Handle(const SDL_Event& event, engine::Scene& scene);
    bool QuitRequested() const { return quit_; }

private:
    std::optional<engine::Vector2> ToCanvas(float windowX, float windowY) const;

    std::string pausePath_;
    CanvasView view_;
    float ratio_ = 1.0f;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    bool quit_ = false;
};

}  // namespace vortello::desktop
