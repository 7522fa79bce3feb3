#pragma once

namespace vortello::desktop {

// Turns real elapsed time into whole fixed steps. After a stall (a dragged window, a slow disk) it
// runs at most maxSteps and drops the rest, so the game slows down instead of spiralling.
class FramePacer {
public:
    explicit FramePacer(double stepSeconds = 1.0 / 60.0, int maxSteps = 5)
        : stepSeconds_(stepSeconds), maxSteps_(maxSteps) {}

    // Returns how many steps to run now.
    int Advance(double elapsedSeconds);
    double StepSeconds() const { return stepSeconds_; }
    // Time banked towards the next step.
    double Pending() const { return accumulator_; }

private:
    double stepSeconds_;
    int maxSteps_;
    double accumulator_ = 0.0;
};

}  // namespace vortello::desktop
