#pragma once

#include "engine/math.h"
#include "engine/screen.h"

namespace vortello::engine {

// The main orthographic camera. Screen points are pixels from the bottom-left corner; viewport points
// run from 0 to 1 across the view.
class Camera {
public:
    explicit Camera(const Screen& screen) : screen_(&screen) {}

    Vector3 position{0.0f, 0.0f, -10.0f};
    float orthographicSize = 5.0f;  // half the view height in world units
    float nearClipPlane = 0.3f;

    float Aspect() const;
    float HalfWidth() const { return orthographicSize * Aspect(); }
    Rect ViewRect() const;

    Vector2 WorldToScreenPoint(Vector2 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // z: distance in front of the camera
    Vector2 WorldToViewportPoint(Vector2 world) const;
    Vector2 ViewportToWorldPoint(Vector2 viewport) const;

private:
    const Screen* screen_;
};

}  // namespace vortello::engine
