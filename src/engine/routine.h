#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace vortello::engine {

using RoutineHandle = std::uint64_t;

// Where in a frame waiting routines get the chance to go on.
enum class ResumePoint { AfterUpdate, EndOfFrame };

struct RoutineClock {
    double time = 0.0;          // scaled running time
    double unscaledTime = 0.0;  // real running time, unaffected by the time scale
    std::int64_t frame = 0;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame };

// A timed routine written as a coroutine:
//   Routine Blink() { while (true) { Toggle(); co_await WaitSeconds(0.2); } }
// It is started with Component::StartRoutine and belongs to that component.
class Routine {
public:
    struct promise_type {
        const RoutineClock* clock = nullptr;
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        std::int64_t suspendedFrame = 0;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // A throwing routine ends; the failure goes to whoever resumed it (the owning component's report).
        void unhandled_exception() { failure = std::current_exception(); }
        std::exception_ptr failure;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), id_(other.id_), cancelled_(other.cancelled_) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
            id_ = other.id_;
            cancelled_ = other.cancelled_;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return cancelled_ || !handle_ || handle_.done(); }
    void Cancel() { cancelled_ = true; }
    RoutineHandle Id() const { return id_; }

    // Runs the routine up to its first wait. Rethrows what the routine threw; it has ended then.
    void Begin(const RoutineClock& clock, RoutineHandle id);
    // Resumes the routine when its wait is over at this point of the frame; rethrows as Begin does.
    void ResumeIfDue(ResumePoint point, const RoutineClock& clock);

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Resume();
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    std::coroutine_handle<promise_type> handle_;
    RoutineHandle id_ = 0;
    bool cancelled_ = false;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> handle) const noexcept {
        auto& promise = handle.promise();
        promise.wait = kind;
        promise.suspendedFrame = promise.clock->frame;
        const double base = kind == WaitKind::RealSeconds ? promise.clock->unscaledTime : promise.clock->time;
        promise.until = base + seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits until that much scaled game time has passed (never within the same frame).
inline detail::WaitAwaiter WaitSeconds(double seconds) { return {WaitKind::Seconds, seconds}; }
// Waits real time, also while the time scale is 0.
inline detail::WaitAwaiter WaitSecondsRealtime(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Waits for the next frame.
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0}; }
// Waits for the end of this frame, after every Update and the visibility checks.
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0}; }

}  // namespace vortello::engine
