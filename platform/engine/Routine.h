#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame, Child };
    Kind kind = Kind::None;
    double until = 0.0;           // game or real time at which the wait ends
    uint64_t frameSet = 0;        // the frame the wait began; a wait never ends in the same frame
    std::function<bool()> predicate;
};

// A routine: a coroutine run by the engine on behalf of a component. It starts running at once when
// started and resumes when what it awaits is over:
//   co_await WaitSeconds{0.3f};  co_await WaitRealSeconds{1};  co_await NextFrame{};
//   co_await WaitUntil{[&] { return ready; }};  co_await WaitEndOfFrame{};  co_await OtherRoutine();
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // a nested routine being awaited
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle GetHandle() const { return handle_; }
    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Awaiting a routine runs it as a child until it ends.
    bool await_ready() const noexcept { return Done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) noexcept {
        parent.promise().child = handle_;
        parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0.0, 0, {}};
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
uint64_t CurrentFrame();
double CurrentTime();
double CurrentRealTime();

template <class Self>
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct NextFrame : detail::WaitAwaiter<NextFrame> {
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::NextFrame, 0.0, detail::CurrentFrame(), {}};
    }
};

// Waits seconds of game time (scaled; stands still at time scale 0).
struct WaitSeconds : detail::WaitAwaiter<WaitSeconds> {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait =
            RoutineWait{RoutineWait::Kind::Seconds, detail::CurrentTime() + seconds, detail::CurrentFrame(), {}};
    }
};

// Waits seconds of real time (goes on at time scale 0).
struct WaitRealSeconds : detail::WaitAwaiter<WaitRealSeconds> {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::RealSeconds, detail::CurrentRealTime() + seconds,
                                       detail::CurrentFrame(), {}};
    }
};

// Waits until the predicate holds, checked once a frame from the next frame on.
struct WaitUntil : detail::WaitAwaiter<WaitUntil> {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0.0, detail::CurrentFrame(), predicate};
    }
};

// Waits until the frame has been rendered.
struct WaitEndOfFrame : detail::WaitAwaiter<WaitEndOfFrame> {
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait{RoutineWait::Kind::EndOfFrame, 0.0, detail::CurrentFrame(), {}};
    }
};

// Identifies a started routine; stopping an ended one does nothing.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
