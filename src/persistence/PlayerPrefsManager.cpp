#include "persistence/PlayerPrefsManager.h"

#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace bv {

namespace {

// Areas 1 to 20; only the first eight are played.
std::vector<int> ShippedLevelsInArea() {
    std::vector<int> levels{0, 50, 50, 75, 75, 100, 50, 50, 75};
    levels.insert(levels.end(), 12, 100);
    return levels;
}

// Short areas so a developer reaches every area quickly.
std::vector<int> DevLevelsInArea() {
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
      defaultServerIp_(settings.GetString("NAKAMA_SERVER_IP", "127.0.0.1")) {
    if (build.MARKET_NAME == MarketName::Dev) numberOfLevelsInArea = DevLevelsInArea();
}

int PlayerPrefsManager::CurrentLevelInArea() const {
    int n = CurrentLevel();
    // The walk stops inside the table for every level the game reaches; the bound only keeps a
    // hand-edited store from reading past it.
    for (std::size_t i = 1; i < numberOfLevelsInArea.size(); ++i) {
        if (numberOfLevelsInArea[i] >= n) break;
        n -= numberOfLevelsInArea[i];
    }
    log_.Info("CurrentLevelInArea:::: " + std::to_string(n));
    return n;
}

}  // namespace bv
