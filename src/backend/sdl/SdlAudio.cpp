/*
 * Plays named clips on SDL_mixer channels that are handed out to sources on first use and kept by
 * them. Play fetches the clip from the cache, picks one of the source's channels, sets its volume
 * and starts it. Levels are stored by name apart from the channels, so they can be set before
 * anything has played.
 */
#include "backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace bv {

namespace {

constexpr int kTotalChannels = 24;

int ChannelsFor(const std::string& source) {
    if (source == "musicAudioSource") return 1;
    if (source == "midAudioSource") return 8;
    return 4;
}

}  // namespace

// Each failure undoes what was opened before it, so a null result leaves no audio subsystem held.
std::unique_ptr<SdlAudio> SdlAudio::Open(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.Warning(std::string("no sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kTotalChannels);
    auto audio = std::unique_ptr<SdlAudio>(new SdlAudio(log));
    audio->startedAt_.assign(kTotalChannels, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    // Playback stops before the chunks are freed, since a playing channel reads from its chunk;
    // the device closes last.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::MixVolume(float db, float sourceVolume) {
    if (db <= -80 || sourceVolume <= 0) return 0;
    // 20 dB is a factor of ten in amplitude: -6 dB at full source volume gives 0.501 * 128,
    // rounded to 64. Levels above 0 dB are clamped to 128.
    float gain = std::pow(10.0f, db / 20) * std::min(1.0f, sourceVolume);
    return std::clamp(static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

std::string SdlAudio::GroupOf(const std::string& source) {
    return source.find("music") != std::string::npos ? "MusicVolume" : "SFXVolume";
}

const std::vector<int>& SdlAudio::ChannelsOf(const std::string& source) {
    auto it = channels_.find(source);
    if (it != channels_.end()) return it->second;
    std::vector<int> chans;
    // A source may get fewer than it wants: after 1 + 8 + 4 + 4 + 4 = 21 channels, the next one
    // gets the remaining three.
    for (int i = 0; i < ChannelsFor(source) && nextChannel_ < kTotalChannels; ++i)
        chans.push_back(nextChannel_++);
    // Out of channels: the source shares the last one.
    if (chans.empty()) chans.push_back(kTotalChannels - 1);
    return channels_.emplace(source, std::move(chans)).first->second;
}

int SdlAudio::ChannelVolume(int channel) const {
    // A volume of -1 only queries the channel.
    return Mix_Volume(channel, -1);
}

bool SdlAudio::IsLoaded(const std::string& clip) const {
    auto it = clips_.find(clip);
    return it != clips_.end() && it->second;
}

Mix_Chunk* SdlAudio::Clip(const std::string& clip) {
    if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
    // Not cached, so the clip can still load once a folder is set.
    if (folder_.empty()) return nullptr;
    std::string path = folder_ + "/" + clip + ".wav";
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) log_.Warning("sound file " + path + " cannot be played: " + Mix_GetError());
    clips_[clip] = chunk;
    return chunk;
}

void SdlAudio::ApplyVolume(const std::string& source) {
    auto g = groupDb_.find(GroupOf(source));
    // A group without a level counts as 0 dB and a source without a volume as 1, which together
    // give full volume.
    float db = g == groupDb_.end() ? 0 : g->second;
    auto v = sourceVolume_.find(source);
    int vol = MixVolume(db, v == sourceVolume_.end() ? 1 : v->second);
    for (int ch : ChannelsOf(source)) Mix_Volume(ch, vol);
}

void SdlAudio::Play(const std::string& source, const std::string& clip, bool loop) {
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) return;
    const auto& chans = ChannelsOf(source);
    // A loop takes the first channel, so starting another on the same source replaces it.
    int channel = chans.front();
    if (!loop) {
        // A free channel of the source, else the one that started longest ago.
        unsigned oldest = ~0u;
        for (int ch : chans) {
            if (!Mix_Playing(ch)) {
                channel = ch;
                break;
            }
            // Play numbers stand in for time: if busy channels hold 7, 5 and 9, the one with 5 is
            // cut off.
            if (startedAt_[ch] < oldest) oldest = startedAt_[ch], channel = ch;
        }
    }
    Mix_HaltChannel(channel);
    // Set before each start, because sources sharing the last channel overwrite each other's
    // volume.
    ApplyVolume(source);
    startedAt_[channel] = ++plays_;
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlAudio::Stop(const std::string& source) {
    for (int ch : ChannelsOf(source)) Mix_HaltChannel(ch);
}

void SdlAudio::SetGroupVolumeDb(const std::string& group, float db) {
    groupDb_[group] = db;
    // Sources without channels yet pick up the stored level when they first play.
    for (auto& [source, chans] : channels_)
        if (GroupOf(source) == group) ApplyVolume(source);
}

void SdlAudio::SetSourceVolume(const std::string& source, float volume) {
    sourceVolume_[source] = volume;
    ApplyVolume(source);
}

}  // namespace bv
