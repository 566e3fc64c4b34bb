#pragma once

#include <map>
#include <string>

#include "board/BoardRecords.h"
#include "board/OrderedMap.h"
#include "cards/CardState.h"
#include "types/CardTypes.h"
#include "types/TowerTypes.h"

namespace bv {

class Log;
struct SceneContext;

// The player's essential progress in one JSON text: the cards, the active towers, the towers on
// the board, the currencies, the level and the area. It is only written to the log for now; where
// a server would take it is not settled.
struct PlayerGameplayData {
    // The card and board dictionaries are the managers' own, read when the text is made; null (as
    // made) reads as empty. The active towers come back from the tower manager as a copy.
    const std::map<CardName, CardState>* CardsState = nullptr;
    OrderedMap<TowerRace, TowerType> ActiveTowers;
    const std::map<int, TowerPositionState>* TowerMergePositions = nullptr;
    const std::map<int, TowerPositionState>* TowerFirePositions = nullptr;
    int GemAmount = 0;
    int CoinAmount = 0;
    int EnergyAmount = 0;
    int CurrentLevelNumber = 0;
    int CurrentAreaNumber = 0;

    // Fills the fields from the scene's managers.
    void PrepareData(const SceneContext& scene);
    // The compact JSON text. In each array an entry goes to the place its key names when that place
    // is already filled and is appended otherwise, so dense keys from 0 land on their own index and
    // a key past the end (the race Break, 20) lands at the end.
    std::string Serialize() const;
    // PrepareData, then the text to the log.
    void SendDataToServer(const SceneContext& scene, Log& log);
};

}  // namespace bv
