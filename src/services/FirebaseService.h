#pragma once

#include <functional>

#include "platform/Analytics.h"

namespace bv {

// What the dependency check of the Firebase SDK reports.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

// The game's side of Firebase: the dependency check at start-up and the app-open event.
class FirebaseService {
  public:
    virtual ~FirebaseService() = default;
    // Checks (and on a phone tries to fix) what the SDK needs; `done` runs on the main loop.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Firebase's standard app-open event.
    virtual void LogAppOpen() = 0;
};

// The desktop has everything the SDK would need; its app-open event goes to the analytics log.
class DesktopFirebase final : public FirebaseService {
  public:
    explicit DesktopFirebase(AnalyticsSink& sink) : sink_(sink) {}
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        if (done) done(DependencyStatus::Available);
    }
    void LogAppOpen() override {
        sink_.Send({{"service", "Firebase"}, {"kind", "design"}, {"name", "app_open"}});
    }

  private:
    AnalyticsSink& sink_;
};

}  // namespace bv
