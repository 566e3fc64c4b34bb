#include "platform/Routine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace bv {

void Routine::promise_type::unhandled_exception() {
    if (scheduler) scheduler->ReportFailure(id, std::current_exception());
}

void Routine::promise_type::TimedAwaiter::await_suspend(std::coroutine_handle<>) const {
    promise->scheduler->ScheduleAfter(promise->id, ticks);
}

void Routine::promise_type::ConditionAwaiter::await_suspend(std::coroutine_handle<>) {
    promise->scheduler->ScheduleWhen(promise->id, std::move(condition));
}

Scheduler::~Scheduler() {
    for (auto& [id, e] : routines_) e.handle.destroy();
}

RoutineHandle Scheduler::Start(Routine routine, const void* owner) {
    auto h = routine.Release();
    if (!h) return {};
    std::uint64_t id = nextId_++;
    h.promise().scheduler = this;
    h.promise().id = id;
    routines_.emplace(id, Entry{h, owner, nullptr});
    Resume(id);
    return RoutineHandle{routines_.count(id) ? id : 0};
}

void Scheduler::Resume(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    auto h = it->second.handle;
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    for (std::size_t i = 0; i < orphanedWhileRunning_.size();) {
        if (orphanedWhileRunning_[i] == h) {
            h.destroy();
            orphanedWhileRunning_.erase(orphanedWhileRunning_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        ++i;
    }
    // The routine may have been stopped from inside (its owner destroyed); look it up again.
    it = routines_.find(id);
    if (it != routines_.end() && it->second.handle.done()) Finish(id);
}

void Scheduler::Finish(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    auto h = it->second.handle;
    routines_.erase(it);
    if (std::find(running_.begin(), running_.end(), id) != running_.end()) {
        // Stopped from inside its own step (its owner was destroyed): a running frame cannot be
        // destroyed, so it goes as soon as it suspends.
        orphanedWhileRunning_.push_back(h);
        return;
    }
    h.destroy();
}

void Scheduler::Stop(RoutineHandle handle) { Finish(handle.id); }

void Scheduler::StopAllOwnedBy(const void* owner) {
    if (!owner) return;
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : routines_)
        if (e.owner == owner) ids.push_back(id);
    for (auto id : ids) Finish(id);
}

void Scheduler::ScheduleAfter(std::uint64_t id, Ticks ticks) {
    timed_.emplace(std::make_pair(now_ + (ticks < 0 ? 0 : ticks), nextSeq_++), Waiting{id, frame_});
}

void Scheduler::ScheduleWhen(std::uint64_t id, std::function<bool()> condition) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    it->second.condition = std::move(condition);
    conditional_.emplace(nextSeq_++, Waiting{id, frame_});
}

void Scheduler::ReportFailure(std::uint64_t id, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (log_) log_->Error("Routine " + std::to_string(id) + " failed: " + what);
}

void Scheduler::RunDue(Ticks now) {
    now_ = now;
    // Timed waits and condition waits, in the order they were begun.
    for (;;) {
        auto t = timed_.begin();
        while (t != timed_.end() && t->first.first <= now && t->second.frame >= frame_) ++t;
        bool timedDue = t != timed_.end() && t->first.first <= now;
        auto c = conditional_.begin();
        while (c != conditional_.end()) {
            auto r = routines_.find(c->second.id);
            if (r == routines_.end()) {
                c = conditional_.erase(c);
                continue;
            }
            if (c->second.frame < frame_ && r->second.condition && r->second.condition()) break;
            ++c;
        }
        bool condDue = c != conditional_.end();
        if (!timedDue && !condDue) break;
        std::uint64_t id;
        if (timedDue && (!condDue || t->first.second < c->first)) {
            id = t->second.id;
            timed_.erase(t);
        } else {
            id = c->second.id;
            auto r = routines_.find(id);
            if (r != routines_.end()) r->second.condition = nullptr;
            conditional_.erase(c);
        }
        Resume(id);
    }
}

}  // namespace bv
