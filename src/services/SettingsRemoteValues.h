#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/Analytics.h"
#include "platform/Settings.h"

namespace bv {

// The desktop build's remote values: each key the game asks for is read from a setting of its own
// (so `--set GA_BOSS_INTERVAL=120` plays the part of the dashboard). They are ready from the start
// and arrive once, when the app announces them after the analytics manager has started.
class SettingsRemoteValues final : public AnalyticsRemoteValues {
  public:
    // key → the setting that holds it.
    SettingsRemoteValues(const Settings& settings, std::map<std::string, std::string> settingByKey)
        : settings_(settings), settingByKey_(std::move(settingByKey)) {}

    bool IsReady() const override { return true; }
    std::string Value(const std::string& key, const std::string& fallback) const override;
    void Announce() { Updated.Raise(); }

    // The keys the game reads and their settings.
    static std::map<std::string, std::string> GameKeys() { return {{"BossInterval", "GA_BOSS_INTERVAL"}}; }

  private:
    const Settings& settings_;
    std::map<std::string, std::string> settingByKey_;
};

}  // namespace bv
