/*
 * Decides whether the current or next level is a boss level.
 */
#include "context/SessionState.h"

#include "persistence/PlayerPrefsManager.h"

namespace bv {

// An area level number of 0, the starting value, also divides evenly and reads as Boss.
LevelType SessionState::CurrentLevelType() const {
    bool boss = CurrentLevelNumberInArea % PlayerPrefsManager::BossLevelMultiple == 0 ||
                currentLevelNumber == LastTotalLevelNumber;
    return boss ? LevelType::Boss : LevelType::Normal;
}

// Adds one to both counters without rolling over into a new area.
LevelType SessionState::NextLevelType() const {
    bool boss = (CurrentLevelNumberInArea + 1) % PlayerPrefsManager::BossLevelMultiple == 0 ||
                currentLevelNumber + 1 == LastTotalLevelNumber;
    return boss ? LevelType::Boss : LevelType::Normal;
}

}  // namespace bv
