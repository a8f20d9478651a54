#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine:
//
//     Routine Loading_bar::progress() {
//         for (;;) { ...; co_await next_frame(); }
//     }
//
// The scene's scheduler owns running routines; they are started and stopped by name through the
// component and end when their object is deactivated or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hc {

enum class RoutineWait : std::uint8_t { none, frame, scaled_seconds, unscaled_seconds };

class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::none;
        float seconds = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    promise_type& promise() const { return handle_.promise(); }
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_{};
};

namespace detail {
struct RoutineAwaiter {
    RoutineWait wait;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = wait;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resume on the next frame.
inline detail::RoutineAwaiter next_frame() {
    return {RoutineWait::frame, 0};
}
// Resume on the first frame whose scaled game time is at least `seconds` later.
inline detail::RoutineAwaiter wait(float seconds) {
    return {RoutineWait::scaled_seconds, seconds};
}
// As wait(), in real time: goes on while the time scale is 0.
inline detail::RoutineAwaiter wait_unscaled(float seconds) {
    return {RoutineWait::unscaled_seconds, seconds};
}

} // namespace hc
