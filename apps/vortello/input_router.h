#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas_view.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/scroll_view.h"
#include "sdl.h"

namespace vortello::engine {
class InputField;
class Scene;
}

namespace vortello::desktop {

// Turns window events into the scene's input: a left click or a touch is a tap where it lands (the
// engine presses the topmost control there); space is a tap away from every control; Escape presses
// the pause control; closing the window asks to quit. Over a scroll view the wheel scrolls it, and a
// press becomes a tap only when it is let go without dragging; a drag scrolls the view instead (a
// vertical list follows the pointer up and down and hears when the drag ends).
// While an input field has the focus the keyboard types into it: text, backspace, Ctrl+V pastes the
// clipboard's text, and Enter or Escape end the editing.
class InputRouter {
public:
    explicit InputRouter(std::string pauseControlPath) : pausePath_(std::move(pauseControlPath)) {}

    // Where the canvas sits in the renderer's output, and output pixels per window coordinate
    // (above 1 on high-density screens).
    void SetLayout(const CanvasView& view, float pixelRatio, int windowWidth, int windowHeight);
    void Handle(const SDL_Event& event, engine::Scene& scene);
    bool QuitRequested() const { return quit_; }
    // Presses of controls so far, by pointer or key.
    int ControlPresses() const { return controlPresses_; }
    // Where the pointer is held down (canvas pixels), while it is.
    std::optional<engine::Vector2> HeldPoint() const { return held_; }
    // A key that presses the first of these controls that is on screen (after the pause control,
    // for Escape); with `onlyWhile`, only while that object is on screen too.
    // With `otherwise`, a key whose controls are all off screen runs it (still only while `onlyWhile`).
    void BindKey(SDL_Keycode key, std::vector<std::string> controlPaths, std::string onlyWhile = "",
                 std::function<void()> otherwise = nullptr);
    // While one of these objects is on screen (a hold of the flight that taps end), Escape is a tap
    // away from every control, as space is, instead of a press of the bound controls.
    void SetHoldPaths(std::vector<std::string> paths) { holdPaths_ = std::move(paths); }
    // While one of these is on screen (a flight's end), Escape skips the pause control, which could
    // pause nothing, for the bound controls.
    void SetPauseBlockers(std::vector<std::string> paths) { pauseBlockers_ = std::move(paths); }

    // Moved this far (canvas pixels), a press on a scroll view is a drag.
    static constexpr float kDragStart = 12.0f;
    // Canvas pixels one wheel notch scrolls.
    static constexpr float kWheelStep = 120.0f;

private:
    // A press over a scroll view, waiting to be a tap or a drag.
    struct Drag {
        engine::Handle<engine::ScrollView> view;
        engine::Vector2 start;
        engine::Vector2 last;
        bool dragging;
    };

    std::optional<engine::Vector2> ToCanvas(float windowX, float windowY) const;
    // True when the event went to the focused field.
    static bool TypeIntoFocusedField(const SDL_Event& event);
    static void Paste(engine::InputField& field);
    void PointerDown(engine::Vector2 point, engine::Scene& scene);
    void PointerMoved(engine::Vector2 point);
    void PointerUp(engine::Scene& scene);
    static engine::ScrollView* ScrollViewAt(engine::Vector2 point, const engine::Scene& scene);

    struct KeyBinding {
        SDL_Keycode key;
        std::vector<std::string> paths;
        std::string onlyWhile;
        std::function<void()> otherwise;
    };
    void PressBound(SDL_Keycode key, engine::Scene& scene);
    static bool AnyShown(const std::vector<std::string>& paths, const engine::Scene& scene);

    std::optional<Drag> drag_;
    std::vector<KeyBinding> keys_;
    std::vector<std::string> holdPaths_;
    std::vector<std::string> pauseBlockers_;

    std::string pausePath_;
    CanvasView view_;
    float ratio_ = 1.0f;
    int windowWidth_ = 1;
    int windowHeight_ = 1;
    bool quit_ = false;
    int controlPresses_ = 0;
    std::optional<engine::Vector2> held_;
};

}  // namespace vortello::desktop
