#pragma once

#include <functional>
#include <utility>

#include "online/LeaderboardService.h"
#include "platform/Component.h"

namespace bv {

// Tells the leaderboard service where the player stands for as long as the scene that knows it
// lives: the service outlives every scene and must not read one that is gone.
class StandingFeed : public Component {
  public:
    StandingFeed(LeaderboardService& service, std::function<PlayerStanding()> standing) : service_(service) {
        service_.standing = std::move(standing);
    }
    ~StandingFeed() override { service_.standing = nullptr; }

  private:
    LeaderboardService& service_;
};

}  // namespace bv
