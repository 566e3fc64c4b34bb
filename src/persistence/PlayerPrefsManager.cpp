/*
 * Reads the player's stored preferences and keeps values outside their range from reaching the
 * game. A missing value quietly takes its default, while a bad one is logged and replaced for the
 * caller only, without being corrected in the store. The level within an area is worked out from
 * the overall level and a table of area lengths chosen once, at construction.
 */
#include "persistence/PlayerPrefsManager.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace bv {

namespace {

// Areas 1 to 20; only the first eight are played.
std::vector<int> ShippedLevelsInArea() {
    // The index is the area number, so entry 0 is only a filler. Nine entries and twelve more make
    // 21, which covers areas 1 to 20.
    std::vector<int> levels{0, 50, 50, 75, 75, 100, 50, 50, 75};
    levels.insert(levels.end(), 12, 100);
    return levels;
}

// Short areas so a developer reaches every area quickly.
std::vector<int> DevLevelsInArea() {
    // Keeps the same 21 entries as the shipped table: area 1 has 32 levels, areas 2 to 8 have 12
    // each.
    std::vector<int> levels{0, 32};
    levels.insert(levels.end(), 7, 12);
    levels.insert(levels.end(), 12, 100);
    return levels;
}

}  // namespace

PlayerPrefsManager::PlayerPrefsManager(PrefStore& store, Log& log, const BuildConstants& build,
                                       const Settings& settings, const Localization* localization)
    : numberOfLevelsInArea(ShippedLevelsInArea()),
      store_(store),
      log_(log),
      guestName_(localization ? localization->Get("Guest") : std::string("Guest")),
      defaultServerIp_(settings.GetString("NAKAMA_SERVER_IP", "127.0.0.1")),
      defaultServerPort_(settings.GetWhole("NAKAMA_SERVER_PORT", 7350, 1, 65535)) {
    // Replaces the shipped table set in the initializer list; other markets, Test included, keep
    // it.
    if (build.MARKET_NAME == MarketName::Dev) numberOfLevelsInArea = DevLevelsInArea();
}

int PlayerPrefsManager::CurrentLevel() const {
    std::optional<std::int32_t> stored = store_.GetInt("CL");
    if (!stored) return 1;
    // Goes to the nearest valid level, so a stored 0 plays as 1 and a number past the end as the
    // last level.
    const int level = std::clamp<int>(*stored, 1, LastLevelNumber);
    if (level != *stored)
        log_.Error("The stored level " + std::to_string(*stored) + " is no level of the game; level " +
                   std::to_string(level) + " is played");
    return level;
}

// Both bounds are allowed values. Unlike CurrentLevel, a number outside them gives the fallback
// and not the nearest bound.
int PlayerPrefsManager::IntIn(std::string_view key, int fallback, int least, int most) const {
    std::optional<std::int32_t> stored = store_.GetInt(key);
    if (!stored) return fallback;
    if (*stored >= least && *stored <= most) return *stored;
    log_.Error("The stored preference " + std::string(key) + " holds " + std::to_string(*stored) +
               ", outside " + std::to_string(least) + " to " + std::to_string(most) + "; it reads as " +
               std::to_string(fallback));
    return fallback;
}

float PlayerPrefsManager::FloatIn(std::string_view key, float fallback, float least, float most) const {
    std::optional<float> stored = store_.GetFloat(key);
    if (!stored) return fallback;
    if (*stored >= least && *stored <= most) return *stored;  // false for NaN
    char text[128];
    // The casts spell out the double that %g expects, and snprintf cuts the text at the buffer's
    // size.
    std::snprintf(text, sizeof text, "%g, outside %g to %g; it reads as %g", static_cast<double>(*stored),
                  static_cast<double>(least), static_cast<double>(most), static_cast<double>(fallback));
    log_.Error("The stored preference " + std::string(key) + " holds " + text);
    return fallback;
}

int PlayerPrefsManager::CurrentLevelInArea() const {
    int n = CurrentLevel();
    // The walk stops inside the table for every level the game reaches; the bound only keeps a
    // hand-edited store from reading past it.
    for (std::size_t i = 1; i < numberOfLevelsInArea.size(); ++i) {
        // With the shipped table, level 120 loses 50 for area 1 and 50 for area 2, and the
        // remaining 20 fits in area 3, so the answer is 20. The comparison must include equality:
        // level 50 is the last of area 1, not level 0 of area 2.
        if (numberOfLevelsInArea[i] >= n) break;
        n -= numberOfLevelsInArea[i];
    }
    log_.Info("CurrentLevelInArea:::: " + std::to_string(n));
    return n;
}

}  // namespace bv
