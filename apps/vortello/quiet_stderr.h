#pragma once

namespace vortello::desktop {

// Keeps what libraries write to stderr off the terminal while it lives (the sound and display
// drivers print their own lines when a device is missing; the game says it once, in its own words).
class QuietStderr {
public:
    QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    ~QuietStderr();

private:
    int saved_ = -1;
};

}  // namespace vortello::desktop
