// The game's start on a profile of any content: the input fills an in-memory profile, and the game
// boots on it as the programs boot it (GameApp on the profile's two stores) and plays a few seconds.
//
// One line a value, KEY=VALUE. A key of the keyed store (AllCardsState, TowerMergePositions, ...)
// takes VALUE as its record's text, whatever it is; any other key is a preference: "text" in
// quotes is a string, a whole number that fits 32 bits an int, another number (also inf and nan)
// a float, anything else a string.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "support/GameFixture.h"

namespace {

const std::set<std::string, std::less<>> kRecordKeys = {
    "TowerSpawnerCost",   "EnemyKillingReward",  "NumberOfLevelsInArea", "AllAttackValues",
    "AllTowerState",      "MergePositionsState", "FirePositionsState",   "TowerMergePositions",
    "TowerFirePositions", "AllCardsState",       "UpgradeCards",         "UpgradeCoins",
    "MaxUpgradeLevel",    "EnemiesHealthList",   "EnemiesTypeList",      "ChestCards",
};

// Game time played after the start: past the first waves' spawning and the towers' first shots.
constexpr double kPlaySeconds = 3;

void Store(bv::MemoryStorage& storage, std::string_view key, std::string_view value) {
    const std::string k(key);
    if (kRecordKeys.contains(key)) {
        storage.keyed.Set(k, std::string(value));
        return;
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        storage.prefs.SetString(k, value.substr(1, value.size() - 2));
        return;
    }
    const std::string text(value);
    char* end = nullptr;
    errno = 0;
    long long whole = std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && *end == '\0' && errno == 0 && whole >= INT32_MIN && whole <= INT32_MAX) {
        storage.prefs.SetInt(k, static_cast<std::int32_t>(whole));
        return;
    }
    float f = std::strtof(text.c_str(), &end);
    if (!text.empty() && *end == '\0') {
        storage.prefs.SetFloat(k, f);
        return;
    }
    storage.prefs.SetString(k, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    bv::testing::GameFixture game;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        Store(game.storage, line.substr(0, eq), line.substr(eq + 1));
    }
    // A profile the game cannot start on must say why; none of these files are missing.
    if (!game.Boot(false)) std::abort();
    game.Advance(kPlaySeconds);
    return 0;
}
