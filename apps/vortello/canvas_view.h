#pragma once

#include <optional>

#include "engine/math.h"

namespace vortello::desktop {

// Fits the scene's canvas (its Screen, y up from the bottom) into the window's pixels (y down) with
// the aspect kept; the rest of the window is letterbox.
class CanvasView {
public:
    CanvasView() = default;
    CanvasView(int windowWidth, int windowHeight, int canvasWidth, int canvasHeight);

    float Scale() const { return scale_; }
    // The canvas area in window pixels.
    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return static_cast<float>(canvasWidth_) * scale_; }
    float Height() const { return static_cast<float>(canvasHeight_) * scale_; }

    engine::Vector2 CanvasToWindow(engine::Vector2 canvas) const;
    // A canvas rectangle (minimum corner, y up) as a window rectangle (top-left corner, y down).
    engine::Rect CanvasRectToWindow(const engine::Rect& canvas) const;
    // Nothing for points on the letterbox bars.
    std::optional<engine::Vector2> WindowToCanvas(engine::Vector2 window) const;

private:
    int canvasWidth_ = 1;
    int canvasHeight_ = 1;
    float scale_ = 1.0f;
    float left_ = 0.0f;
    float top_ = 0.0f;
};

}  // namespace vortello::desktop
