#pragma once

#include <string>

namespace bv {

// The sound device as the game uses it: named sources playing named clips, two mixer groups whose
// volumes are set in decibels.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const std::string& source, const std::string& clip, bool loop) = 0;
    virtual void Stop(const std::string& source) = 0;
    virtual void SetGroupVolumeDb(const std::string& group, float db) = 0;
    // A source's own volume, 0..1, on top of its group's (music fading out).
    virtual void SetSourceVolume(const std::string& source, float volume) {
        (void)source;
        (void)volume;
    }
};

// Plays nothing: the simulator's, and the game's when no audio device can be opened.
class NullAudio final : public AudioOutput {
public:
    void Play(const std::string&, const std::string&, bool) override {}
    void Stop(const std::string&) override {}
    void SetGroupVolumeDb(const std::string&, float) override {}
};

}  // namespace bv
