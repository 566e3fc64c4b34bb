#pragma once

#include <string>

#include "platform/Links.h"
#include "platform/Log.h"
#include "services/AdManager.h"

namespace bv {

// What the game uses when its host hands it no ad network: no ad is ever shown, so none pays.
class NoAdNetwork final : public AdManager {
  public:
    explicit NoAdNetwork(Log& log) : log_(log) {}
    void ShowAd(std::function<void(RewardType)>, RewardType) override {
        log_.Warning("No ad network in this build: the ad is not shown");
    }

  private:
    Log& log_;
};

// What the game uses when its host opens no links (the simulator): each link is only logged.
class LogOnlyLinks final : public Links {
  public:
    explicit LogOnlyLinks(Log& log) : log_(log) {}
    void Open(const std::string& url) override { log_.Info("Link (not opened): " + url); }
    void CafeIntent(const std::string& action, const std::string& data) override {
        log_.Info("Cafe Bazaar intent (not started): " + action + " " + data);
    }

  private:
    Log& log_;
};

}  // namespace bv
