#pragma once

#include "types/EnemyType.h"
#include "types/TowerTypes.h"

namespace bv {

class AudioManager;
class Enemy;

// The clip a shot of this race plays at this target: the race's own sound, or the guard sound when
// the hit will be blunted (the level's enemies resist the race, or the target carries a shield) and
// the target is not the boss. A break shot never sounds blunted; a race the game does not know
// plays nothing (null).
const char* FireSound(TowerRace race, EnemyType levelType, const Enemy& target);

// Plays a clip once on the middle sound channel; nothing for no clip.
void PlayOnMiddleChannel(AudioManager& audio, const char* clip);

}  // namespace bv
