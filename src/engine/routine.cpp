/*
 * Runs a coroutine to its first wait and resumes it once that wait is over. A co_await records the
 * kind of wait, the frame and the end time in the promise; ResumeIfDue tests these against the
 * clock it is given.
 */
#include "engine/routine.h"

#include <utility>

namespace vortello::engine {

namespace {
// Running time is a sum of frame steps; a wait of 0.2 s must end after exactly 12 frames of 1/60 s.
constexpr double kTimeTolerance = 1e-9;

bool IsDue(const Routine::promise_type& p, ResumePoint point, const RoutineClock& clock) {
    switch (p.wait) {
        case WaitKind::None:
            return point == ResumePoint::AfterUpdate;
        case WaitKind::EndOfFrame:
            return point == ResumePoint::EndOfFrame;
        case WaitKind::NextFrame:
            return point == ResumePoint::AfterUpdate && clock.frame > p.suspendedFrame;
        case WaitKind::Seconds:
            // The frame test makes even a wait of 0 seconds last until a later frame.
            return point == ResumePoint::AfterUpdate && clock.frame > p.suspendedFrame &&
                   clock.time + kTimeTolerance >= p.until;
        case WaitKind::RealSeconds:
            return point == ResumePoint::AfterUpdate && clock.frame > p.suspendedFrame &&
                   clock.unscaledTime + kTimeTolerance >= p.until;
    }
    return false;
}
}  // namespace

void Routine::Begin(const RoutineClock& clock, RoutineHandle id) {
    id_ = id;
    if (!handle_) return;
    handle_.promise().clock = &clock;
    Resume();
}

void Routine::Resume() {
    handle_.resume();
    // Taken out of the promise, so that a failure is rethrown only once.
    if (auto failure = std::exchange(handle_.promise().failure, nullptr)) std::rethrow_exception(failure);
}

void Routine::ResumeIfDue(ResumePoint point, const RoutineClock& clock) {
    if (Done()) return;
    auto& promise = handle_.promise();
    promise.clock = &clock;
    if (!IsDue(promise, point, clock)) return;
    // Cleared before resuming, because the routine's next co_await writes its own wait here while
    // it runs.
    promise.wait = WaitKind::None;
    Resume();
}

}  // namespace vortello::engine
