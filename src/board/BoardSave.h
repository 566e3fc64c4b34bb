#pragma once

#include <functional>
#include <map>

#include "board/BoardRecords.h"
#include "types/TowerTypes.h"

namespace bv {

class KeyedStore;
class Log;
class Node;
struct BoardSide;

// The towers standing on one side of the board, kept in the side's record of the keyed store as
// {"<position index>": {"Race": r, "MergeLevel": m}}.

// The side's towers by position index; empty positions have no entry.
std::map<int, TowerPositionState> TowersOn(const BoardSide& side);
void SaveSide(KeyedStore& store, const BoardSide& side, const std::map<int, TowerPositionState>& towers);

// Hands each saved tower that the side can hold back to `place`, in position order. Damaged
// entries, positions the board does not have and unknown races or levels below 1 are logged and
// their positions stay empty; a side with no record places nothing.
using PlaceSavedTower = std::function<void(Node& position, TowerRace race, int mergeLevel)>;
void LoadSide(const KeyedStore& store, const BoardSide& side, Log& log, const PlaceSavedTower& place);

}  // namespace bv
