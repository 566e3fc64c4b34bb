/*
 * Works out the player's score locally from the standing callback, which may be unset.
 */
#include "online/OfflineLeaderboard.h"

namespace bv {

void OfflineLeaderboard::GetUserScore(int& score, int& towersPower) {
    PlayerStanding s = standing ? standing() : PlayerStanding{};
    towersPower = s.towersPower;
    // Towers power 120 at level 7 scores 120 + 10 * 7 = 190.
    score = s.towersPower + 10 * s.currentLevelNumber;
}

}  // namespace bv
