#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace bv {

class Log;

// The sound device through SDL_mixer. Each source owns a few mixer channels (effects on one source
// overlap); a channel's volume is its group's level times its source's volume. Clips are WAV files
// named after the clip in the sound folder, loaded on first use; a missing file is logged once and
// stays silent.
class SdlAudio final : public AudioOutput {
  public:
    // Opens the default device; null (with the reason logged) when there is none.
    static std::unique_ptr<SdlAudio> Open(Log& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;

    void SetSoundFolder(const std::string& folder) { folder_ = folder; }
    void Play(const std::string& source, const std::string& clip, bool loop) override;
    void Stop(const std::string& source) override;
    void SetGroupVolumeDb(const std::string& group, float db) override;
    void SetSourceVolume(const std::string& source, float volume) override;

    // Mixer volume (0..128) for a level in decibels and a source volume; -80 dB and below is silence.
    static int MixVolume(float db, float sourceVolume);
    // The group a source plays in: the music source in "MusicVolume", the others in "SFXVolume".
    static std::string GroupOf(const std::string& source);
    // Mixer channels of a source (tests).
    const std::vector<int>& ChannelsOf(const std::string& source);
    int ChannelVolume(int channel) const;
    bool IsLoaded(const std::string& clip) const;

  private:
    explicit SdlAudio(Log& log) : log_(log) {}
    Mix_Chunk* Clip(const std::string& clip);
    void ApplyVolume(const std::string& source);
    Log& log_;
    std::string folder_;
    std::map<std::string, Mix_Chunk*> clips_;  // null: missing, already logged
    std::map<std::string, float> groupDb_;
    std::map<std::string, float> sourceVolume_;
    std::map<std::string, std::vector<int>> channels_;
    std::vector<unsigned> startedAt_;  // per channel, for reusing the oldest
    int nextChannel_ = 0;
    unsigned plays_ = 0;
};

}  // namespace bv
