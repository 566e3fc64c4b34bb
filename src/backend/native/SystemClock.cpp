/*
 * Reads the system clock and cuts its time since the epoch to whole seconds.
 */
#include "backend/native/SystemClock.h"

#include <chrono>

namespace bv {

std::int32_t SystemClock::NowUtcSeconds() const {
    auto s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::int32_t>(s.count());
}

}  // namespace bv
