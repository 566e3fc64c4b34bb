#pragma once

#include <functional>
#include <string>

#include "platform/ServiceHost.h"

namespace bv {

enum class AdLoadFailure { NoFill, Error, NoNetwork };

struct AdLoadCallbacks {
    std::function<void(const std::string& adId)> loaded;
    std::function<void(AdLoadFailure failure, const std::string& message)> failed;
    // A loaded ad that may no longer be shown.
    std::function<void()> expired;
};

// A shown ad ends in `closed`, preceded by `rewarded` when it was watched to the end; an ad that
// cannot be shown reports `failedToShow` instead.
struct AdShowCallbacks {
    std::function<void()> rewarded;
    std::function<void()> closed;
    std::function<void(const std::string& message)> failedToShow;
};

// A rewarded-video network (AdMob, Tapsell on a phone; the sandbox on the desktop). One ad is loaded
// at a time; every callback arrives on the main loop, inside a frame.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const ServiceHost& host, std::function<void()> done) = 0;
    // Forgets the host and every pending callback.
    virtual void Shutdown() = 0;
    // `placement` is the network's ad unit or zone id. A new load replaces the one pending.
    virtual void Load(const std::string& placement, AdLoadCallbacks callbacks) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded ad, which is then used up.
    virtual void Show(AdShowCallbacks callbacks) = 0;
};

}  // namespace bv
