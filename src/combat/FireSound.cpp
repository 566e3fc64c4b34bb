/*
 * Chooses a shot's clip from the tower's race and plays it on the middle channel. Four races are
 * each paired with the level enemy type that resists them, and Guarded decides between the race's
 * clip and the guard clip.
 */
#include "combat/FireSound.h"

#include "economy_ui/AudioManager.h"
#include "enemies/Enemy.h"
#include "platform/Audio.h"
#include "platform/World.h"

namespace bv {

namespace {

// The boss test overrides both reasons: a poison shot in a Red level gives hitGuard on an ordinary
// enemy but the poison clip on the boss, shielded or not.
const char* Guarded(bool resisted, const Enemy& target, const char* own) {
    return (resisted || target.isShielded) && !target.IsBoss() ? AudioManager::hitGuard : own;
}

}  // namespace

const char* FireSound(TowerRace race, EnemyType levelType, const Enemy& target) {
    switch (race) {
        case TowerRace::SingleTarget:
            return Guarded(levelType == EnemyType::Green, target, AudioManager::singleTarget);
        case TowerRace::Poison:
            return Guarded(levelType == EnemyType::Red, target, AudioManager::poison);
        case TowerRace::Freeze:
            return Guarded(levelType == EnemyType::Blue, target, AudioManager::freeze);
        case TowerRace::Splash:
            return Guarded(levelType == EnemyType::Brown, target, AudioManager::splash);
        case TowerRace::Break:
            return AudioManager::breakShot;
    }
    // Reached only by a race value outside the cases; PlayOnMiddleChannel accepts the null.
    return nullptr;
}

void PlayOnMiddleChannel(AudioManager& audio, const char* clip) {
    if (clip) audio.PlayOneShot(audio.midAudioSource, clip);
}

}  // namespace bv
