#pragma once

#include "platform/Clock.h"

namespace bv {

// The real wall clock in UTC.
class SystemClock final : public Clock {
  public:
    std::int32_t NowUtcSeconds() const override;
};

}  // namespace bv
