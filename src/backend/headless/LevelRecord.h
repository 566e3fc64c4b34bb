#pragma once

#include <string>

namespace bv {

// One level the bot played, from the first enemy of its wave to its end.
struct LevelRecord {
    int attempt = 0;
    int level = 0;
    bool boss = false;
    std::string enemyType;
    bool passed = false;
    double gameSeconds = 0;
    int energyEarned = 0;
    int energySpent = 0;
    // Damage rate of the towers in the fire positions at the end, health points per second.
    double towerPower = 0;
    // Health of the whole wave: every enemy of a normal level, or the boss.
    double waveHealth = 0;
    // Boss levels: the boss's remaining share of its health at the end (0 when beaten).
    double bossRemaining = 0;
    int towers = 0;
    int bestMergeLevel = 0;
    // At the end of the level: the purse, the sum of every card's upgrade level, and the chests the
    // bot has opened so far in this run.
    int coins = 0;
    int gems = 0;
    int cardLevels = 0;
    int chestsOpened = 0;
    // Which boosters ran at some time during the level.
    bool autoMergeOn = false, attack2xOn = false, energy2xOn = false;
};

}  // namespace bv
