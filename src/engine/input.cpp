/*
 * Taps and presses collect in queues until BeginFrame makes them the frame's input, so whatever is
 * queued during a frame waits for the next.
 */
#include "engine/input.h"

#include "engine/game_object.h"
#include "engine/rect_layout.h"

namespace vortello::engine {

void Input::QueueTap(Vector2 screenPoint) { queuedTaps_.push_back(screenPoint); }

void Input::QueuePress(GameObject& control) {
    // Without a RectLayout the tap lands at the current pointer position.
    Vector2 centre = pointer_;
    if (const auto* layout = control.GetComponent<RectLayout>()) {
        const Rect r = layout->ScreenRect();
        centre = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    queuedTaps_.push_back(centre);
    queuedPresses_.push_back(&control);
}

void Input::BeginFrame() {
    taps_ = std::move(queuedTaps_);
    presses_ = std::move(queuedPresses_);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
    queuedTaps_.clear();
    queuedPresses_.clear();
    if (!taps_.empty()) pointer_ = taps_.back();
}

}  // namespace vortello::engine
