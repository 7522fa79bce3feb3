/*
 * Converts points between world, viewport and screen by way of the view rectangle, which is worked
 * out anew on each call, so a moved camera or resized screen counts at once.
 */
#include "engine/camera.h"

namespace vortello::engine {

// Without a height the view counts as square.
float Camera::Aspect() const {
    return screen_->height > 0 ? static_cast<float>(screen_->width) / static_cast<float>(screen_->height) : 1.0f;
}

// With size 5 on a 1600 by 800 screen the aspect is 2, half the width is 10, and the view spans 20
// by 10 units.
Rect Camera::ViewRect() const {
    const float halfWidth = HalfWidth();
    return {position.x - halfWidth, position.y - orthographicSize, 2.0f * halfWidth, 2.0f * orthographicSize};
}

Vector2 Camera::WorldToViewportPoint(Vector2 world) const {
    const Rect view = ViewRect();
    return {(world.x - view.x) / view.width, (world.y - view.y) / view.height};
}

Vector2 Camera::ViewportToWorldPoint(Vector2 viewport) const {
    const Rect view = ViewRect();
    return {view.x + viewport.x * view.width, view.y + viewport.y * view.height};
}

Vector2 Camera::WorldToScreenPoint(Vector2 world) const {
    const Vector2 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(screen_->width), v.y * static_cast<float>(screen_->height)};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 viewport{screen.x / static_cast<float>(screen_->width),
                           screen.y / static_cast<float>(screen_->height)};
    const Vector2 world = ViewportToWorldPoint(viewport);
    // A camera at z -10 and a distance of 10 give world z 0.
    return {world.x, world.y, position.z + screen.z};
}

}  // namespace vortello::engine
