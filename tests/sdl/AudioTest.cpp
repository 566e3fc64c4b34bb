/*
 * Checks sound in two halves. First the audio manager runs in a world against an output that only
 * records what it is told, so switches, plays and the timed fade can be read back as lists. Then
 * the SDL output is opened for real and asked about channel volumes after plays and level changes.
 * The last test loads every clip from disk and holds it to one format and a size budget.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backend/sdl/SdlAudio.h"
#include "economy_ui/AudioManager.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace bv {
namespace {

// Stands in for the sound device. Plays are kept as "source:clip", with ":loop" added for looping
// ones, group levels keep only the last value, and source volumes keep their whole history so a
// fade can be followed step by step.
class RecordingAudio final : public AudioOutput {
  public:
    void Play(const std::string& source, const std::string& clip, bool loop) override {
        plays.push_back(source + ":" + clip + (loop ? ":loop" : ""));
    }
    void Stop(const std::string& source) override { stops.push_back(source); }
    void SetGroupVolumeDb(const std::string& group, float db) override { groups[group] = db; }
    void SetSourceVolume(const std::string& source, float volume) override {
        volumes[source].push_back(volume);
    }
    std::vector<std::string> plays, stops;
    std::map<std::string, float> groups;
    std::map<std::string, std::vector<float>> volumes;
};

class AudioManagerTest : public ::testing::Test {
  protected:
    AudioManagerTest() : prefs(store, log, build, settings, nullptr) {}
    AudioManager& Create() {
        return world.PersistentRoot().CreateChild("AudioManager").AddComponent<AudioManager>(audio, prefs);
    }

    // The world goes first: its managers still talk to the sound device on their way out.
    Log log;
    RecordingAudio audio;
    MemoryPrefStore store;
    Settings settings;
    BuildConstants build;
    // Takes the store, log, constants and settings in its constructor, so it has to be declared
    // after them.
    PlayerPrefsManager prefs;
    World world{log};
};

TEST_F(AudioManagerTest, SwitchesApplyTheirLevelsWhenTheManagerIsCreated) {
    struct Case {
        bool music, sound;
        float musicDb, sfxDb;
    };
    for (Case c : {Case{true, true, -10.47f, 0}, Case{false, true, -80, 0}, Case{true, false, -10.47f, -80},
                   Case{false, false, -80, -80}}) {
        // The switches are set before the manager exists, since the levels under test are those it
        // applies on creation.
        prefs.SetIsMusicOn(c.music);
        prefs.SetIsSoundOn(c.sound);
        // Without the levels of the previous case, at() below throws if the new manager sets
        // nothing.
        audio.groups.clear();
        AudioManager& m = Create();
        EXPECT_FLOAT_EQ(audio.groups.at("MusicVolume"), c.musicDb);
        EXPECT_FLOAT_EQ(audio.groups.at("SFXVolume"), c.sfxDb);
        EXPECT_FLOAT_EQ(m.MusicVolumeDb(), c.musicDb);
        m.GetNode().Destroy();
        // Destroy only marks the node and no frame runs here, so the old manager would otherwise
        // still be around when the next case creates its own.
        world.RemoveDestroyedNow();
    }
}

TEST_F(AudioManagerTest, TogglesSetTheMixerLevels) {
    AudioManager& m = Create();
    m.MusicToggle(false);
    EXPECT_FLOAT_EQ(audio.groups["MusicVolume"], -80);
    m.MusicToggle(true);
    EXPECT_FLOAT_EQ(audio.groups["MusicVolume"], -10.47f);
    m.SFXToggle(false);
    EXPECT_FLOAT_EQ(audio.groups["SFXVolume"], -80);
    m.SFXToggle(true);
    // The group was at -80 just before, so this 0 was written by the toggle and is not the map's
    // default for a missing key.
    EXPECT_FLOAT_EQ(audio.groups["SFXVolume"], 0);
}

TEST_F(AudioManagerTest, MusicLoopsAndEffectsPlayOnceOnTheirSource) {
    AudioManager& m = Create();
    world.Frame(kSimFrame);  // Start
    ASSERT_FALSE(audio.plays.empty());
    EXPECT_EQ(audio.plays.front(), "musicAudioSource:music:loop");
    m.PlayOneShot(m.midAudioSource, AudioManager::merge);
    m.PlayOneShot(m.highAudioSource, AudioManager::levelFailed);
    // Index 1 also says that starting the manager played the music and nothing else.
    EXPECT_EQ(audio.plays[1], "midAudioSource:merge");
    EXPECT_EQ(audio.plays[2], "highAudioSource:levelFailed");
}

TEST_F(AudioManagerTest, VolumeDownMusicFadesInStepsThenStops) {
    AudioManager& m = Create();
    world.Frame(kSimFrame);
    audio.volumes.clear();
    m.VolumeDownMusic();
    // A map reference stays valid as other keys are added, so later steps show up here without
    // another lookup.
    auto& steps = audio.volumes["musicAudioSource"];
    // The first step is taken inside the call itself, before any frame runs.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_NEAR(steps[0], 0.8f, 1e-5);
    // One step every 0.1 s: after 0.25 s two more.
    for (int i = 0; i < 15; ++i) world.Frame(kSimFrame);
    // Fifteen frames of 1/60 s make 0.25 s, with steps at 0.1 s and 0.2 s: 0.8, 0.6, 0.4.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[2], 0.4f, 1e-5);
    EXPECT_TRUE(audio.stops.empty());
    for (int i = 0; i < 30; ++i) world.Frame(kSimFrame);
    // Another 0.5 s is more than the two steps left need, and the source must be stopped once
    // only.
    EXPECT_FLOAT_EQ(steps.back(), 0);
    EXPECT_EQ(audio.stops, std::vector<std::string>{"musicAudioSource"});
    EXPECT_LE(m.musicAudioSource.volume, 0);
}

TEST(SdlAudio, DecibelsBecomeMixerVolumes) {
    struct Case {
        float db, source;
        int volume;
    };
    // The figures fit 128 * source * 10^(dB / 20): -10.47 dB gives 0.2996, or 38.3, cut to 38, and
    // -6.0206 dB halves 128 to 64.
    for (Case c : {Case{0, 1, 128}, Case{-10.47f, 1, 38}, Case{-80, 1, 0}, Case{-120, 1, 0},
                   Case{0, 0.5f, 64}, Case{-6.0206f, 1, 64}, Case{0, 0, 0}})
        EXPECT_EQ(SdlAudio::MixVolume(c.db, c.source), c.volume) << c.db << " dB, source " << c.source;
    EXPECT_EQ(SdlAudio::GroupOf("musicAudioSource"), "MusicVolume");
    EXPECT_EQ(SdlAudio::GroupOf("midAudioSource"), "SFXVolume");
}

TEST(SdlAudio, PlaysShippedClipsAndStaysSilentForMissingOnes) {
    Log log;
    auto audio = SdlAudio::Open(log);
    ASSERT_NE(audio, nullptr) << "the dummy audio driver should open";
    audio->SetSoundFolder(std::string(BRIMVALE_DEFAULT_ASSETS) + "/sounds");
    audio->SetGroupVolumeDb("MusicVolume", -10.47f);
    audio->SetGroupVolumeDb("SFXVolume", 0);
    audio->Play("midAudioSource", "merge", false);
    EXPECT_TRUE(audio->IsLoaded("merge"));
    int mid = audio->ChannelsOf("midAudioSource").front();
    EXPECT_EQ(audio->ChannelVolume(mid), 128);
    audio->Play("musicAudioSource", "music", true);
    int music = audio->ChannelsOf("musicAudioSource").front();
    EXPECT_EQ(audio->ChannelVolume(music), 38);
    audio->SetGroupVolumeDb("MusicVolume", -80);
    // Nothing was played again, so a new group level has to reach channels that are already
    // sounding.
    EXPECT_EQ(audio->ChannelVolume(music), 0);
    audio->SetSourceVolume("midAudioSource", 0.5f);
    EXPECT_EQ(audio->ChannelVolume(mid), 64);

    audio->Play("midAudioSource", "noSuchClip", false);
    // Asked for twice on purpose, so that the count below can tell one log line from one per play.
    audio->Play("midAudioSource", "noSuchClip", false);
    EXPECT_FALSE(audio->IsLoaded("noSuchClip"));
    int mentions = 0;
    for (auto& l : log.Lines()) mentions += l.text.find("noSuchClip.wav") != std::string::npos;
    EXPECT_EQ(mentions, 1);  // logged once, then silent
}

TEST(SoundFiles, EveryClipShipsAsASmallWav) {
    std::string dir = std::string(BRIMVALE_SOURCE_DIR) + "/assets/sounds/";
    std::uintmax_t total = 0;
    for (const char* clip : AudioManager::kAllClips) {
        std::string path = dir + clip + ".wav";
        SDL_AudioSpec format{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV(path.c_str(), &format, &buf, &len), nullptr) << path << ": " << SDL_GetError();
        // Only the format and the length are needed from here on, so the samples are given back
        // before any check.
        SDL_FreeWAV(buf);
        EXPECT_EQ(format.freq, 22050) << clip;
        EXPECT_EQ(format.channels, 1) << clip;
        EXPECT_EQ(format.format, AUDIO_S16LSB) << clip;
        // Mono 16-bit samples take two bytes each, so 44100 bytes at 22050 Hz last one second. The
        // format checks above are what make this hold.
        double seconds = len / 2.0 / format.freq;
        EXPECT_GT(seconds, 0.02) << clip;
        EXPECT_LT(seconds, std::string(clip) == "music" ? 6.0 : 1.0) << clip;
        total += std::filesystem::file_size(path);
    }
    // The limit is for all clips together, 819200 bytes.
    EXPECT_LT(total, 800u * 1024);
}

}  // namespace
}  // namespace bv
