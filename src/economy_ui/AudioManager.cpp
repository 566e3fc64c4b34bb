/*
 * Sets two mixer group levels from the music and effects switches and plays clips on named
 * sources. Awake applies the levels before Start begins the music loop. PlayMusic and
 * VolumeDownMusic both stop the fade held in fade_ first, so two fades never pull on the music
 * volume together.
 */
#include "economy_ui/AudioManager.h"

#include "persistence/PlayerPrefsManager.h"
#include "platform/Node.h"

namespace bv {

void AudioManager::Awake() {
    // The switches are applied as soon as the manager exists, so nothing is heard at the wrong level.
    MusicToggle(prefs_.IsMusicOn());
    SFXToggle(prefs_.IsSoundOn());
}

void AudioManager::Start() {
    PlayMusic(music);
}

void AudioManager::OnDestroy() {
    Output().Stop(musicAudioSource.name);
}

// Only the group level changes; the source is not stopped, so the loop keeps its place while
// switched off.
void AudioManager::MusicToggle(bool on) {
    musicDb_ = on ? kMusicOnDb : kOffDb;
    Output().SetGroupVolumeDb(MusicVolume, musicDb_);
}

void AudioManager::SFXToggle(bool on) {
    sfxDb_ = on ? kSfxOnDb : kOffDb;
    Output().SetGroupVolumeDb(SFXVolume, sfxDb_);
}

void AudioManager::PlayOneShot(AudioSource& source, const std::string& clip) {
    Output().SetSourceVolume(source.name, source.volume);
    Output().Play(source.name, clip, false);
}

void AudioManager::PlayMusic(const std::string& clip) {
    if (fade_) StopRoutine(fade_);
    // A finished fade leaves this at 0, so it is put back before the loop starts.
    musicAudioSource.volume = 1;
    Output().SetSourceVolume(musicAudioSource.name, 1);
    Output().Play(musicAudioSource.name, clip, true);
}

void AudioManager::VolumeDownMusic() {
    if (fade_) StopRoutine(fade_);
    fade_ = StartRoutine(FadeMusic());
}

Routine AudioManager::FadeMusic() {
    for (;;) {
        musicAudioSource.volume -= 0.2f;
        // Float steps of 0.2 down from 1 need not land exactly on 0, so the test takes in values
        // below it.
        if (musicAudioSource.volume <= 0) {
            musicAudioSource.volume = 0;
            Output().SetSourceVolume(musicAudioSource.name, 0);
            Output().Stop(musicAudioSource.name);
            fade_ = {};
            co_return;
        }
        Output().SetSourceVolume(musicAudioSource.name, musicAudioSource.volume);
        co_await Wait(0.1);
    }
}

}  // namespace bv
