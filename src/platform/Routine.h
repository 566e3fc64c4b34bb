#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Time.h"

namespace bv {

class Scheduler;
class Log;

// Identifies a running routine; the owner keeps it to stop the routine (`DontSpawnEnemies`).
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitSeconds {
    Ticks ticks;
};
// co_await Wait(1.0): resume once that much game time has passed.
inline WaitSeconds Wait(double seconds) {
    return WaitSeconds{SecondsToTicks(seconds)};
}
// co_await NextFrame(): resume in the routine phase of the next frame.
inline WaitSeconds NextFrame() {
    return WaitSeconds{0};
}

struct WaitUntilCondition {
    std::function<bool()> condition;
};
// co_await WaitUntil(f): resume in the first routine phase in which f() is true.
inline WaitUntilCondition WaitUntil(std::function<bool()> f) {
    return WaitUntilCondition{std::move(f)};
}

// Shared state of an asynchronous result that completes on the main loop.
template <class T>
struct AsyncState {
    bool ready = false;
    T value{};
    Scheduler* scheduler = nullptr;
    std::uint64_t waiter = 0;
    std::vector<std::function<void(const T&)>> callbacks;
};

template <class T>
class Async;

// A routine is a C++20 coroutine returning Routine. It starts when handed to a Scheduler (and runs
// at once up to its first wait), resumes on the main loop, and dies with its owner.
class Routine {
  public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint64_t id = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Frames come from per-size free lists: a fight starts and stops routines (poison, slows)
        // many times a second.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct TimedAwaiter {
            promise_type* promise;
            Ticks ticks;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const;
            void await_resume() const noexcept {}
        };
        struct ConditionAwaiter {
            promise_type* promise;
            std::function<bool()> condition;
            bool await_ready() const { return condition(); }
            void await_suspend(std::coroutine_handle<>);
            void await_resume() const noexcept {}
        };
        template <class T>
        struct AsyncAwaiter {
            promise_type* promise;
            std::shared_ptr<AsyncState<T>> state;
            bool await_ready() const noexcept { return state->ready; }
            void await_suspend(std::coroutine_handle<>) {
                state->scheduler = promise->scheduler;
                state->waiter = promise->id;
            }
            T await_resume() const { return state->value; }
        };

        TimedAwaiter await_transform(WaitSeconds w) { return {this, w.ticks}; }
        ConditionAwaiter await_transform(WaitUntilCondition w) { return {this, std::move(w.condition)}; }
        template <class T>
        AsyncAwaiter<T> await_transform(const Async<T>& a) {
            return {this, a.state_};
        }
    };

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

  private:
    friend class Scheduler;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, nullptr); }
    std::coroutine_handle<promise_type> handle_;
};

// An asynchronous result (HTTP reply, game-server answer): routines co_await it, other code adds a
// callback. It is resolved on the main loop, once.
template <class T>
class Async {
  public:
    Async() : state_(std::make_shared<AsyncState<T>>()) {}
    bool Ready() const { return state_->ready; }
    const T& Value() const { return state_->value; }
    void Then(std::function<void(const T&)> f) const {
        if (state_->ready)
            f(state_->value);
        else
            state_->callbacks.push_back(std::move(f));
    }
    void Resolve(T value) const;

  private:
    friend struct Routine::promise_type;
    std::shared_ptr<AsyncState<T>> state_;
};

// Runs routines in the order their waits fall due; waits due at the same tick resume in the order
// they were started.
class Scheduler {
  public:
    explicit Scheduler(Log* log = nullptr) : log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;

    // Starts the routine now (it runs to its first wait) on behalf of owner; owner may be null.
    RoutineHandle Start(Routine routine, const void* owner = nullptr);
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const void* owner);
    bool IsRunning(RoutineHandle handle) const { return Lookup(handle.id) != nullptr; }
    // Whether the routine is suspended in a timed wait (not running, not waiting on a condition).
    bool WaitsOnTime(RoutineHandle handle) const;
    // Begins its timed wait again, for this long from now, as if it had just begun it: the wait it
    // was in is forgotten. False (and nothing done) unless WaitsOnTime.
    bool WaitAgain(RoutineHandle handle, Ticks ticks);
    std::size_t RunningCount() const { return liveCount_; }

    // Starts a new frame at game time now: waits begun from here on count from now and resume in a
    // later frame at the earliest.
    void BeginFrame(Ticks now) {
        ++frame_;
        now_ = now;
    }
    // The routine phase of a frame: resumes every routine whose wait is over at game time now and
    // was begun in an earlier frame.
    void RunDue(Ticks now);
    Ticks Now() const { return now_; }

    // Internal: used by the awaiters.
    void ScheduleAfter(std::uint64_t id, Ticks ticks);
    void ScheduleWhen(std::uint64_t id, std::function<bool()> condition);
    void ResumeSoon(std::uint64_t id) { ScheduleAfter(id, 0); }
    void ReportFailure(std::uint64_t id, std::exception_ptr error);

  private:
    struct Entry {
        std::coroutine_handle<Routine::promise_type> handle;
        const void* owner;
        std::function<bool()> condition;  // set while waiting on a condition
    };
    // Routines live in reused slots; an id names a slot and the slot's generation, so the id of a
    // finished routine never finds its slot's next tenant.
    struct Slot {
        Entry entry;
        std::uint32_t generation = 0;
        bool live = false;
        bool timedWait = false;        // suspended in a timed wait
        std::uint32_t waitSerial = 0;  // of its latest timed wait; older ones are stale
    };
    Entry* Lookup(std::uint64_t id);
    const Entry* Lookup(std::uint64_t id) const;
    void Resume(std::uint64_t id);
    void Finish(std::uint64_t id);

    Log* log_;
    Ticks now_ = 0;
    std::uint64_t nextSeq_ = 1;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveCount_ = 0;
    struct Waiting {
        std::uint64_t id;
        std::uint64_t frame;  // frame in which the wait began
        std::uint32_t serial = 0;
    };
    std::uint64_t frame_ = 1;
    // Timed waits, a heap on (due tick, sequence): the earliest on top.
    struct Timed {
        Ticks due;
        std::uint64_t seq;
        Waiting waiting;
        bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    std::vector<Timed> timed_;
    void PushTimed(const Timed& t);
    Timed PopTimed();
    std::vector<Timed> timedLater_;                 // scratch: due, but begun in this frame
    std::map<std::uint64_t, Waiting> conditional_;  // sequence -> routine
    std::vector<std::uint64_t> running_;            // routines on the call stack, innermost last
    // Routines stopped from inside their own step; destroyed as soon as they suspend.
    std::vector<std::coroutine_handle<Routine::promise_type>> orphanedWhileRunning_;
};

template <class T>
void Async<T>::Resolve(T value) const {
    if (state_->ready) return;
    state_->ready = true;
    state_->value = std::move(value);
    auto callbacks = std::move(state_->callbacks);
    for (auto& f : callbacks) f(state_->value);
    if (state_->scheduler && state_->waiter) state_->scheduler->ResumeSoon(state_->waiter);
}

}  // namespace bv
