#pragma once

#include "board/TowerTypes.h"
#include "enemies/EnemyType.h"

namespace bv {

class Enemy;
class World;

// The clip a shot of this race plays at this target: the race's own sound, or the guard sound when
// the hit will be blunted (the level's enemies resist the race, or the target carries a shield) and
// the target is not the boss. A break shot never sounds blunted; a race the game does not know
// plays nothing (null).
const char* FireSound(TowerRace race, EnemyType levelType, const Enemy& target);

// Plays a clip once on the middle sound channel: through the audio manager where the program has
// one, straight to the device otherwise.
void PlayOnMiddleChannel(World& world, const char* clip);

}  // namespace bv
