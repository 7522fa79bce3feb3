/*
 * Converts points and rectangles between canvas and window through one scale and one offset pair,
 * worked out once in the constructor. A changed window or canvas size therefore needs a new
 * object.
 */
#include "canvas_view.h"

#include <algorithm>

namespace vortello::desktop {

CanvasView::CanvasView(int windowWidth, int windowHeight, int canvasWidth, int canvasHeight)
    : canvasWidth_(std::max(canvasWidth, 1)), canvasHeight_(std::max(canvasHeight, 1)) {
    const float sx = static_cast<float>(std::max(windowWidth, 1)) / static_cast<float>(canvasWidth_);
    const float sy = static_cast<float>(std::max(windowHeight, 1)) / static_cast<float>(canvasHeight_);
    // The smaller ratio lets the whole canvas fit: 400x300 in a 1000x600 window gives min(2.5, 2)
    // = 2, an area of 800x600 and bars of 100 at the sides. It must be set before Width() and
    // Height() are used below.
    scale_ = std::min(sx, sy);
    left_ = (static_cast<float>(windowWidth) - Width()) * 0.5f;
    top_ = (static_cast<float>(windowHeight) - Height()) * 0.5f;
}

engine::Vector2 CanvasView::CanvasToWindow(engine::Vector2 canvas) const {
    return {left_ + canvas.x * scale_, top_ + (static_cast<float>(canvasHeight_) - canvas.y) * scale_};
}

engine::Rect CanvasView::CanvasRectToWindow(const engine::Rect& canvas) const {
    // With y flipped, the canvas rectangle's upper edge gives the window's top.
    const engine::Vector2 topLeft = CanvasToWindow({canvas.x, canvas.yMax()});
    return {topLeft.x, topLeft.y, canvas.width * scale_, canvas.height * scale_};
}

std::optional<engine::Vector2> CanvasView::WindowToCanvas(engine::Vector2 window) const {
    const engine::Vector2 canvas{(window.x - left_) / scale_,
                                 static_cast<float>(canvasHeight_) - (window.y - top_) / scale_};
    // Half a window pixel of slack so the outermost pixel row still counts as inside.
    const float slack = 0.5f / scale_;
    if (canvas.x < -slack || canvas.y < -slack || canvas.x > static_cast<float>(canvasWidth_) + slack ||
        canvas.y > static_cast<float>(canvasHeight_) + slack)
        return std::nullopt;
    // Points let in by the slack are pulled back onto the canvas edge.
    return engine::Vector2{std::clamp(canvas.x, 0.0f, static_cast<float>(canvasWidth_)),
                           std::clamp(canvas.y, 0.0f, static_cast<float>(canvasHeight_))};
}

}  // namespace vortello::desktop
