/*
 * Converts a card record to and from its stored JSON, and to a reduced snapshot.
 */
#include "cards/CardState.h"

#include "platform/JsonInput.h"

namespace bv {

void to_json(nlohmann::json& j, const CardState& s) {
    j = {{"isLocked", s.isLocked},
         {"gainedCards", s.gainedCards},
         {"isMaxUpgrade", s.isMaxUpgrade},
         {"upgradeLevel", s.upgradeLevel},
         {"isActive", s.isActive}};
}

void from_json(const nlohmann::json& j, CardState& s) {
    // A default record supplies the value for a missing member. A flag of the wrong type throws,
    // and the loader then drops that entry alone.
    CardState d;
    s.isLocked = j.value("isLocked", d.isLocked);
    s.gainedCards = RecordWhole(j, "gainedCards", d.gainedCards, 0, kMostGainedCards);
    s.isMaxUpgrade = j.value("isMaxUpgrade", d.isMaxUpgrade);
    s.upgradeLevel = RecordWhole(j, "upgradeLevel", d.upgradeLevel, 0, kMostUpgradeLevel);
    s.isActive = j.value("isActive", d.isActive);
}

nlohmann::ordered_json CardStateSnapshot(const CardState& s) {
    // ordered_json keeps insertion order, while plain json sorts its keys, so these lines fix the
    // order.
    nlohmann::ordered_json j;
    j["isLocked"] = s.isLocked;
    j["gainedCards"] = s.gainedCards;
    j["isMaxUpgrade"] = s.isMaxUpgrade;
    j["upgradeLevel"] = s.upgradeLevel;
    return j;
}

}  // namespace bv
