/*
 * Keeps suspended coroutines and resumes them on the main loop when their waits fall due. A
 * co_await ends in ScheduleAfter or ScheduleWhen, which file the routine's id with the current
 * frame and a sequence number shared by both kinds of wait. RunDue picks the next due wait and
 * passes its id to Resume, which runs one step and calls Finish once the body has ended. Queues
 * hold ids, not frames, so a stopped routine's leftover entries simply fail in Lookup. BeginFrame
 * has to advance the frame count before RunDue, or waits begun since the last advance are held
 * back.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace bv {

namespace {

// Free frames by size in steps of 64 bytes, up to 2 KiB; larger frames go to the heap. Under
// AddressSanitizer every frame does, so that a frame used after it ended is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kPooledSizes = 0;
#else
constexpr std::size_t kPooledSizes = 32;
#endif
constexpr std::size_t kSizeStep = 64;

struct FramePool {
    // An array needs at least one element, so with pooling off a single list remains and stays
    // empty.
    std::vector<void*> free[kPooledSizes > 0 ? kPooledSizes : 1];
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    ~FramePool() {
        for (auto& list : free)
            for (void* frame : list) ::operator delete(frame);
    }
};

FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}

// Rounds up: 1 to 64 bytes give class 1, 65 gives 2, 2048 gives 32, and 2049 gives 33, which is
// past the pool.
std::size_t ClassOf(std::size_t size) {
    return (size + kSizeStep - 1) / kSizeStep;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kPooledSizes) return ::operator new(size);
    std::vector<void*>& list = Pool().free[c - 1];
    // Allocates the full class size so that the block fits any later frame of its class: one made
    // for 100 bytes has 128 and can serve 120.
    if (list.empty()) return ::operator new(c* kSizeStep);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c > kPooledSizes) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& list = Pool().free[c - 1];
    // Growing the list may throw, which would terminate the program in a noexcept function; the
    // frame then goes back to the heap instead.
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

// Swallows the exception after reporting it; the coroutine then reaches its final suspend point,
// so Resume sees it as done and finishes it.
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
    for (Slot& slot : slots_)
        if (slot.live) slot.entry.handle.destroy();
}

namespace {

// An id is a slot's generation (high half) and the slot's index plus one (low half, never 0).
std::uint64_t IdOf(std::size_t index, std::uint32_t generation) {
    // Index 2 in generation 3 gives 0x300000003.
    return (static_cast<std::uint64_t>(generation) << 32) | (index + 1);
}

std::uint64_t SlotIndexOf(std::uint64_t id) {
    // For id 0 the subtraction wraps to the largest 64-bit value, which fails the bounds check in
    // Lookup.
    return (id & 0xffffffffu) - 1;  // the id 0 names no slot
}

}  // namespace

const Scheduler::Entry* Scheduler::Lookup(std::uint64_t id) const {
    std::uint64_t index = SlotIndexOf(id);
    if (index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[static_cast<std::size_t>(index)];
    return slot.live && slot.generation == (id >> 32) ? &slot.entry : nullptr;
}

Scheduler::Entry* Scheduler::Lookup(std::uint64_t id) {
    // Without as_const this would call itself forever.
    return const_cast<Entry*>(std::as_const(*this).Lookup(id));
}

RoutineHandle Scheduler::Start(Routine routine, const void* owner) {
    auto h = routine.Release();
    if (!h) return {};
    std::uint32_t index;
    if (freeSlots_.empty()) {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Slot& slot = slots_[index];
    ++slot.generation;
    slot.live = true;
    slot.timedWait = false;
    slot.entry = Entry{h, owner, nullptr};
    ++liveCount_;
    std::uint64_t id = IdOf(index, slot.generation);
    // The awaiters reach the scheduler through these two fields, so they must be set before the
    // first Resume.
    h.promise().scheduler = this;
    h.promise().id = id;
    Resume(id);
    // The first step may already have ended the routine; the caller then gets the empty handle.
    return RoutineHandle{Lookup(id) ? id : 0};
}

void Scheduler::Resume(std::uint64_t id) {
    Entry* entry = Lookup(id);
    if (!entry) return;
    // Copied because the step may start other routines and grow slots_, which leaves entry
    // dangling.
    auto h = entry->handle;
    // Cleared before the step, since the step may begin a new timed wait and set it again.
    slots_[static_cast<std::size_t>(SlotIndexOf(id))].timedWait = false;
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    // If Finish ran for this routine during its step, the frame was left for us to destroy now
    // that it has suspended.
    for (std::size_t i = 0; i < orphanedWhileRunning_.size();) {
        if (orphanedWhileRunning_[i] == h) {
            h.destroy();
            orphanedWhileRunning_.erase(orphanedWhileRunning_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        ++i;
    }
    // The routine may have been stopped from inside (its owner destroyed); look it up again.
    entry = Lookup(id);
    if (entry && entry->handle.done()) Finish(id);
}

void Scheduler::Finish(std::uint64_t id) {
    Entry* entry = Lookup(id);
    if (!entry) return;
    auto h = entry->handle;
    auto index = static_cast<std::uint32_t>(SlotIndexOf(id));
    // The slot is released before the frame is destroyed, so destructors in the frame that stop
    // this same id find nothing.
    slots_[index].live = false;
    slots_[index].timedWait = false;
    slots_[index].entry = Entry{};
    freeSlots_.push_back(index);
    --liveCount_;
    if (std::find(running_.begin(), running_.end(), id) != running_.end()) {
        // Stopped from inside its own step (its owner was destroyed): a running frame cannot be
        // destroyed, so it goes as soon as it suspends.
        orphanedWhileRunning_.push_back(h);
        return;
    }
    h.destroy();
}

void Scheduler::Stop(RoutineHandle handle) {
    Finish(handle.id);
}

void Scheduler::StopAllOwnedBy(const void* owner) {
    if (!owner) return;
    // Ids are gathered first because destroying a frame can run code that changes slots_; an id
    // that has ended meanwhile is ignored by Finish.
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].entry.owner == owner) ids.push_back(IdOf(i, slots_[i].generation));
    for (auto id : ids) Finish(id);
}

void Scheduler::ScheduleAfter(std::uint64_t id, Ticks ticks) {
    std::uint32_t serial = 0;
    if (Lookup(id)) {
        Slot& slot = slots_[static_cast<std::size_t>(SlotIndexOf(id))];
        slot.timedWait = true;
        // The new serial makes any earlier heap entry stale. After a wait due at 130 with serial
        // 4, WaitAgain at 110 for 50 ticks adds one due at 160 with serial 5; the entry popped at
        // 130 no longer matches and is skipped.
        serial = ++slot.waitSerial;
    }
    PushTimed(Timed{now_ + (ticks < 0 ? 0 : ticks), nextSeq_++, Waiting{id, frame_, serial}});
}

bool Scheduler::WaitsOnTime(RoutineHandle handle) const {
    if (!Lookup(handle.id)) return false;
    if (!slots_[static_cast<std::size_t>(SlotIndexOf(handle.id))].timedWait) return false;
    return std::find(running_.begin(), running_.end(), handle.id) == running_.end();
}

bool Scheduler::WaitAgain(RoutineHandle handle, Ticks ticks) {
    if (!WaitsOnTime(handle)) return false;
    ScheduleAfter(handle.id, ticks);
    return true;
}

void Scheduler::PushTimed(const Timed& t) {
    timed_.push_back(t);
    // std::greater turns the standard max-heap into one with the earliest wait in front.
    std::push_heap(timed_.begin(), timed_.end(), std::greater<>{});
}

Scheduler::Timed Scheduler::PopTimed() {
    std::pop_heap(timed_.begin(), timed_.end(), std::greater<>{});
    Timed t = timed_.back();
    timed_.pop_back();
    return t;
}

void Scheduler::ScheduleWhen(std::uint64_t id, std::function<bool()> condition) {
    Entry* entry = Lookup(id);
    if (!entry) return;
    entry->condition = std::move(condition);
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
    // Timed waits and condition waits, in the order they were begun. Waits begun in this frame
    // are set aside until the end.
    timedLater_.clear();
    for (;;) {
        // Entries from this frame are taken off the top so they don't hide older ones beneath.
        // They return only after the loop; put back sooner, they would be popped again without
        // end.
        while (!timed_.empty() && timed_.front().due <= now && timed_.front().waiting.frame >= frame_)
            timedLater_.push_back(PopTimed());
        bool timedDue = !timed_.empty() && timed_.front().due <= now;
        auto c = conditional_.begin();
        // The scan starts afresh after each resumed step, because that step may have changed what
        // the conditions test. A condition can thus be called several times in one phase.
        while (c != conditional_.end()) {
            Entry* r = Lookup(c->second.id);
            if (!r) {
                c = conditional_.erase(c);
                continue;
            }
            if (c->second.frame < frame_ && r->condition && r->condition()) break;
            ++c;
        }
        bool condDue = c != conditional_.end();
        if (!timedDue && !condDue) break;
        std::uint64_t id;
        // Only the earliest-due timed wait is compared. With timed waits due at 90 (sequence 8)
        // and 95 (sequence 3) and a true condition of sequence 5, the condition goes first, then
        // 90, then 95.
        if (timedDue && (!condDue || timed_.front().seq < c->first)) {
            const Waiting w = PopTimed().waiting;
            id = w.id;
            // A wait begun again (WaitAgain) leaves its first entry behind: that one is stale.
            if (const Entry* r = Lookup(id);
                r && slots_[static_cast<std::size_t>(SlotIndexOf(id))].waitSerial != w.serial)
                continue;
        } else {
            id = c->second.id;
            // The old condition and its map entry must go before Resume, as the step may store a
            // new condition.
            if (Entry* r = Lookup(id)) r->condition = nullptr;
            conditional_.erase(c);
        }
        Resume(id);
    }
    for (const Timed& t : timedLater_) PushTimed(t);
}

}  // namespace bv
