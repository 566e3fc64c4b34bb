#pragma once

#include <cstdint>

#include "platform/Time.h"

namespace bv {

// Wall clock: whole seconds since 1970-01-01 00:00 UTC, truncated to 32 bits as the stored
// timestamps are.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int32_t NowUtcSeconds() const = 0;
};

// A clock that moves only when told to: the simulator's and the tests'.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startSeconds = 1767225600) : ticks_(startSeconds * kTicksPerSecond) {}
    std::int32_t NowUtcSeconds() const override { return static_cast<std::int32_t>(ticks_ / kTicksPerSecond); }
    void AdvanceTicks(Ticks t) { ticks_ += t; }
    void AdvanceSeconds(double s) { ticks_ += SecondsToTicks(s); }
    void Set(std::int64_t seconds) { ticks_ = seconds * kTicksPerSecond; }

private:
    Ticks ticks_;
};

}  // namespace bv
