#pragma once

#include <array>
#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace bv {

// The game's sound: four sources on two mixer groups, the music and the effects, each switched on
// or off by the player's settings. Lives for the whole process; a second copy removes itself.
class PlayerPrefsManager;

class AudioManager : public Component {
  public:
    AudioManager(AudioOutput& output, const PlayerPrefsManager& prefs) : output_(output), prefs_(prefs) {}

    struct AudioSource {
        std::string name;
        std::string mixer;  // the group's volume parameter
        float volume = 1;
    };

    // The mixer groups' volume parameters and their levels.
    static constexpr const char* MusicVolume = "MusicVolume";
    static constexpr const char* SFXVolume = "SFXVolume";
    static constexpr float kMusicOnDb = -10.47f;
    static constexpr float kSfxOnDb = 0.0f;
    static constexpr float kOffDb = -80.0f;

    // Clips, by the names the game plays them.
    static constexpr const char* singleTarget = "singleTarget";
    static constexpr const char* poison = "poison";
    static constexpr const char* freeze = "freeze";
    static constexpr const char* splash = "splash";
    static constexpr const char* breakShot = "breakShot";
    static constexpr const char* enemyKill = "enemyKill";
    static constexpr const char* createTower = "createTower";
    static constexpr const char* merge = "merge";
    static constexpr const char* levelFailed = "levelFailed";
    static constexpr const char* chestOpen = "chestOpen";
    static constexpr const char* hitGuard = "hitGuard";
    static constexpr const char* commonCard = "commonCard";
    static constexpr const char* rareCard = "rareCard";
    static constexpr const char* epicCard = "epicCard";
    static constexpr const char* legendaryCard = "legendaryCard";
    static constexpr const char* cardUpgrade = "cardUpgrade";
    static constexpr const char* click = "click";
    static constexpr const char* levelPassed = "levelPassed";
    static constexpr const char* pickUp = "pickUp";
    static constexpr const char* addToCoin = "addToCoin";
    static constexpr const char* addToGem = "addToGem";
    static constexpr const char* addToEnergy = "addToEnergy";
    static constexpr const char* activateTower = "activateTower";
    // The background loop of the game scene.
    static constexpr const char* music = "music";
    static constexpr std::array<const char*, 24> kAllClips{
        singleTarget, poison,      freeze,   splash,     breakShot, enemyKill,   createTower,   merge,
        levelFailed,  chestOpen,   hitGuard, commonCard, rareCard,  epicCard,    legendaryCard, cardUpgrade,
        click,        levelPassed, pickUp,   addToCoin,  addToGem,  addToEnergy, activateTower, music};

    AudioSource musicAudioSource{"musicAudioSource", MusicVolume};
    AudioSource lowAudioSource{"lowAudioSource", SFXVolume};
    AudioSource midAudioSource{"midAudioSource", SFXVolume};
    AudioSource highAudioSource{"highAudioSource", SFXVolume};

    // Sets the mixer levels of the two switches.
    void MusicToggle(bool on);
    void SFXToggle(bool on);
    // Fades the music source out: 0.2 less every 0.1 s, then stops it.
    void VolumeDownMusic();

    // Plays a clip once on a source (effects overlap on the same source).
    void PlayOneShot(AudioSource& source, const std::string& clip);
    // Starts a clip looping on the music source at full source volume.
    void PlayMusic(const std::string& clip);

    float MusicVolumeDb() const { return musicDb_; }
    float SFXVolumeDb() const { return sfxDb_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    AudioOutput& Output() const { return output_; }
    Routine FadeMusic();
    AudioOutput& output_;
    const PlayerPrefsManager& prefs_;
    float musicDb_ = kMusicOnDb, sfxDb_ = kSfxOnDb;
    RoutineHandle fade_;
};

}  // namespace bv
