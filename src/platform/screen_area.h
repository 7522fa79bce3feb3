#pragma once

namespace vortello {

// Which way up the device is held. AutoRotation is what a game asks for before the device has said.
enum class DisplayOrientation { AutoRotation, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A rectangle of the screen in pixels, from its lower-left corner.
struct SafeArea {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const SafeArea&) const = default;
};

// The device's screen as the screen-fitting helpers see it: its width, the part of it that no notch,
// rounded corner or system bar covers, and the way it is held. Main thread; every answer is
// immediate and may change from one frame to the next (a rotation, a window resize).
class ScreenArea {
public:
    virtual ~ScreenArea() = default;

    virtual int Width() const = 0;
    virtual SafeArea Safe() const = 0;
    virtual DisplayOrientation Orientation() const = 0;
};

}  // namespace vortello
