#pragma once
#include <functional>
#include <memory>
#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
// The browser build's C++ library has its coroutines under their draft names still.
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif

namespace eng {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, Frame, Until } kind = Kind::None;
    double until = 0;            // game time at which a Seconds wait ends
    std::function<bool()> done;  // Until: polled once a frame
    long long frame = 0;         // the frame the wait began in; it ends in a later one
};

// A routine is a C++20 coroutine owned by a component; it ends with its object.
// It runs its first step at once, when started, up to its first wait.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    RoutineWait& Wait() { return handle_.promise().wait; }
    const RoutineWait& Wait() const { return handle_.promise().wait; }
    void Resume() {
        handle_.promise().wait = {};
        handle_.resume();
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

double GameClockNow();      // game time used by WaitForSeconds; defined by the engine
long long FrameClockNow();  // the engine's frame count, so that no wait ends in the frame it began

// co_await WaitForSeconds{0.5f}: resumes once that much game time has passed.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = RoutineWait::Kind::Seconds;
        h.promise().wait.until = GameClockNow() + static_cast<double>(seconds);
        h.promise().wait.frame = FrameClockNow();
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = RoutineWait::Kind::Frame;
        h.promise().wait.frame = FrameClockNow();
    }
    void await_resume() const noexcept {}
};

// `eng::WaitUntil w{pred}; co_await w;` resumes in the first frame in which pred() is true (a request has
// finished). Only a named one can be awaited: GCC 12 destroys the temporaries of a co_await expression
// twice, so `co_await WaitUntil{[p] {...}}` would free the lambda's captures twice; that form does not compile.
struct WaitUntil {
    std::function<bool()> done;
    WaitUntil& operator co_await() & { return *this; }
    WaitUntil& operator co_await() && = delete;
    bool await_ready() const { return done && done(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait.kind = RoutineWait::Kind::Until;
        h.promise().wait.done = done;
        h.promise().wait.frame = FrameClockNow();
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
