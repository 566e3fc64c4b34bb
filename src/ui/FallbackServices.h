#pragma once

#include <string>

#include "platform/Links.h"
#include "platform/Log.h"

namespace bv {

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
