#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "scene/Coroutine.h"

namespace qb {

// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double until = 0;             // scaled or unscaled time to resume at
    long frame = 0;               // frame in which the routine suspended
    std::function<bool()> ready;  // Kind::Until
};

// A cooperative timed sequence, written as a C++20 coroutine returning Routine and started on an object
// with SceneObject::StartRoutine. It runs at once up to its first wait.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a pool of our own: routines start all through a run, and a run must not allocate
        // once it is warm.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

namespace detail {
long CurrentFrame();
double ScaledNow();
double UnscaledNow();

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        wait.frame = CurrentFrame();
        h.promise().wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds; resumes in a later frame even for a wait of 0.
inline detail::WaitAwaiter WaitSeconds(double s) {
    return {{RoutineWait::Kind::Seconds, detail::ScaledNow() + s, 0, {}}};
}
// Unscaled (real-time) seconds.
inline detail::WaitAwaiter WaitRealSeconds(double s) {
    return {{RoutineWait::Kind::RealSeconds, detail::UnscaledNow() + s, 0, {}}};
}
inline detail::WaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::NextFrame, 0, 0, {}}};
}
// Resumes after this frame's routines and updates, before it is drawn.
inline detail::WaitAwaiter EndOfFrame() {
    return {{RoutineWait::Kind::EndOfFrame, 0, 0, {}}};
}
// Checked once a frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> ready) {
    return {{RoutineWait::Kind::Until, 0, 0, std::move(ready)}};
}

}  // namespace qb
