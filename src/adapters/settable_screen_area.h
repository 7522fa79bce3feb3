#pragma once

#include "platform/screen_area.h"

namespace vortello {

// A screen whose shape changes only when told: by default a 1920 x 1080 landscape screen with nothing
// covering it, as the desktop window is (the game letterboxes into it). Tests and the simulator set
// notches and rotations. Main thread only.
class SettableScreenArea : public ScreenArea {
public:
    SettableScreenArea() = default;
    SettableScreenArea(int width, int height)
        : width_(width), safe_{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)} {}

    int Width() const override { return width_; }
    SafeArea Safe() const override { return safe_; }
    DisplayOrientation Orientation() const override { return orientation_; }

    void SetWidth(int width) { width_ = width; }
    void SetSafe(SafeArea safe) { safe_ = safe; }
    void SetOrientation(DisplayOrientation orientation) { orientation_ = orientation; }

private:
    int width_ = 1920;
    SafeArea safe_{0.0f, 0.0f, 1920.0f, 1080.0f};
    DisplayOrientation orientation_ = DisplayOrientation::LandscapeLeft;
};

}  // namespace vortello
