#pragma once

#include <string_view>

#include "backend/sdl/Canvas.h"

namespace bv {

// The leaderboard popup: its tab buttons, the rank plate and the three rank stars, the loading
// spinner and the picture of a connection that failed.
class LeaderboardArt {
  public:
    // "leaderboard/tabActive", "leaderboard/tabInactive", "leaderboard/rankPlate",
    // "leaderboard/star/1" .. "/3", "leaderboard/loading", "leaderboard/offline"; false for anything else.
    static bool Paint(Canvas& c, std::string_view sprite);
    static void Tab(Canvas& c, bool active);
    static void RankPlate(Canvas& c);
    // place 1: gold, 2: silver, 3: bronze.
    static void Star(Canvas& c, int place);
    // Twelve dots fading round a circle; the popup turns it a dot at a time.
    static void Spinner(Canvas& c);
    static void Offline(Canvas& c);
};

}  // namespace bv
