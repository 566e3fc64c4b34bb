#pragma once

#include <string>
#include <vector>

#include "platform/Links.h"

namespace bv {

class Log;

// The desktop's links: a URL goes to the desktop's opener (xdg-open), started directly with the
// URL as its one argument, so no shell ever reads it. The desktop has no Cafe Bazaar app, so its
// intents are logged only.
class DesktopLinks final : public Links {
  public:
    explicit DesktopLinks(Log& log, std::string opener = "xdg-open")
        : log_(log), opener_(std::move(opener)) {}
    void Open(const std::string& url) override;
    void CafeIntent(const std::string& action, const std::string& data) override;

  private:
    Log& log_;
    std::string opener_;
};

// Starts a program found on the PATH with these arguments (argv[0] first), without a shell and
// without waiting for it; false with the system's reason when it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv, std::string* error);

}  // namespace bv
