#pragma once

#include "platform/Analytics.h"

namespace bv {

// The game's side of Firebase analytics: it sends only the standard app-open event, once the
// start-up has found Firebase ready.
class FirebaseAnalytics {
  public:
    explicit FirebaseAnalytics(AnalyticsSink& sink) : sink_(sink) {}
    void LogAppOpen() { sink_.Send({{"service", "Firebase"}, {"kind", "design"}, {"name", "app_open"}}); }

  private:
    AnalyticsSink& sink_;
};

}  // namespace bv
