/*
 * Gathers the player's progress from the scene's managers and turns it into one line of JSON for
 * the log. SendDataToServer runs the two steps in order: PrepareData fills the fields, then
 * Serialize reads them. Serialize uses only those fields, so on a fresh object it gives empty
 * arrays and zeros.
 */
#include "session/PlayerGameplayData.h"

#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "context/SceneContext.h"
#include "platform/Log.h"
#include "session/GameManager.h"

namespace bv {

namespace {

// Gaps are not padded: keys 0, 1 and 20 end up at indexes 0, 1 and 2. A negative key is appended
// too, because the sign is tested before the cast to an unsigned size.
void Place(nlohmann::ordered_json& array, long long key, nlohmann::ordered_json value) {
    if (key >= 0 && static_cast<std::size_t>(key) < array.size())
        array[static_cast<std::size_t>(key)] = std::move(value);
    else
        array.push_back(std::move(value));
}

nlohmann::ordered_json PositionsArray(const std::map<int, TowerPositionState>* positions) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    if (!positions) return array;
    for (const auto& [position, tower] : *positions) {
        nlohmann::ordered_json entry;
        entry["race"] = tower.Race;
        entry["mergeLevel"] = tower.MergeLevel;
        Place(array, position, std::move(entry));
    }
    return array;
}

}  // namespace

// The amounts and the active towers are fixed here, but the three maps are only pointed at.
// Serialize must therefore run while the scene's managers are alive, and it sees any change made
// to those maps in between.
void PlayerGameplayData::PrepareData(const SceneContext& scene) {
    CardsState = &scene.cards.AllCardsState;
    ActiveTowers = scene.towers.GetActiveTowers();
    TowerMergePositions = &scene.towers.lastTowerMergePositionsDic;
    TowerFirePositions = &scene.towers.lastTowerFirePositionsDic;
    const GameManager& game = scene.game;
    GemAmount = game.GemAmount();
    CoinAmount = game.CoinAmount();
    EnergyAmount = game.EnergyAmount();
    CurrentLevelNumber = game.currentLevelNumber;
    CurrentAreaNumber = game.currentArea;
}

std::string PlayerGameplayData::Serialize() const {
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    if (CardsState)
        for (const auto& [name, state] : *CardsState)
            Place(cards, static_cast<int>(name), CardStateSnapshot(state));
    nlohmann::ordered_json towers = nlohmann::ordered_json::array();
    for (const auto& [race, type] : ActiveTowers)
        Place(towers, static_cast<int>(race), static_cast<int>(type));

    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the text.
    nlohmann::ordered_json j;
    j["CardState"] = std::move(cards);
    j["ActiveTowers"] = std::move(towers);
    j["TowerMergePositions"] = PositionsArray(TowerMergePositions);
    j["TowerFirePositions"] = PositionsArray(TowerFirePositions);
    j["GemAmount"] = GemAmount;
    j["CoinAmount"] = CoinAmount;
    j["EnergyAmount"] = EnergyAmount;
    j["CurrentLevelNumber"] = CurrentLevelNumber;
    j["CurrentAreaNumber"] = CurrentAreaNumber;
    return j.dump();
}

void PlayerGameplayData::SendDataToServer(const SceneContext& scene, Log& log) {
    PrepareData(scene);
    log.Info(Serialize());
}

}  // namespace bv
