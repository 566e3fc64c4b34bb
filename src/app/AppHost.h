#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "backend/native/CurlHttp.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Geometry.h"
#include "platform/Links.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "session/GameApp.h"

namespace bv {

class SqliteProfileStorage;
class FileAssets;
class JsonLinesAnalytics;
class ProfileLock;
class SandboxAdNetwork;
class SandboxBilling;

// Everything a program wires around the game: settings, the profile's stores, the clocks, the
// logs and analytics sinks. Both programs use it; the window program adds drawing and input.
class AppHost {
public:
    AppHost(const CommandLine& options, bool virtualClock);
    virtual ~AppHost();

    // Reads settings, opens the profile and boots the game. False with a message for the user.
    bool Start(std::string* error);
    // Closes normally (everything flushed) and starts again from the beginning on the same profile.
    // Refuses, and the game goes on, while changes cannot be saved: closing would lose them.
    bool Restart(std::string* error);
    // Saves and closes. False when the last changes could not be written (a full disk): an error
    // line naming the save file and the cause is logged, and the program should exit non-zero.
    bool Shutdown();

    // Runs frames of 1/60 s game time (the physics steps of 0.02 s inside) for that long; with a
    // virtual clock the wall clock moves with it. While the application is paused the game runs no
    // frames (GameApp::Frame) and only the virtual wall clock moves, as on a phone.
    virtual void Advance(double seconds);
    void Frame(Ticks dt);
    void MoveWallClock(double seconds);
    // From the loader or the map into the current area's game scene as a player goes: frames until
    // the map is ready, a tap on its start button, frames until the area is in place. False (with
    // what the game shows instead) when that takes more than a minute of game time.
    bool PlayIntoArea(std::string* error);
    // The window program draws; the simulator cannot.
    virtual bool Screenshot(const std::string& path, std::string* error);

    GameApp& App() { return *app_; }
    Log& GetLog() { return log_; }
    RecordingAnalytics& Events() { return recorder_; }
    Settings& GetSettings() { return settings_; }
    AudioOutput& Audio() { return *audio_; }
    const std::string& ProfileDir() const { return profileDir_; }
    const std::string& AssetDir() const { return assetDir_; }
    // The window program plugs its sound device in before Start.
    void SetAudio(std::unique_ptr<AudioOutput> audio) { audio_ = std::move(audio); }
    // The system's link opener; without one the game only logs its links.
    void SetLinks(std::unique_ptr<Links> links) { links_ = std::move(links); }
    // The device's screen; without one what the game asks of it is only remembered.
    void SetDisplay(std::unique_ptr<Display> display) { display_ = std::move(display); }
    // The drawable size of the window, handed to this game and to every one a restart makes; the
    // reference phone's until a window reports one.
    void SetScreenSize(int width, int height);

  protected:
    virtual void AfterFrame() {}

private:
    bool LoadSettings(std::string* error);
    bool OpenProfile(std::string* error);
    bool LockProfile(std::string* error);
    bool BootGame(std::string* error);
    // Empty while everything written has reached the disk.
    std::string UnsavedReason() const;

    CommandLine options_;
    bool virtualClock_;
    Log log_;
    Settings settings_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    Random random_;
    std::unique_ptr<ProfileLock> lock_;  // held from Start to Shutdown, across restarts
    std::unique_ptr<SqliteProfileStorage> storage_;
    std::unique_ptr<FileAssets> assets_;
    RecordingAnalytics recorder_;
    std::unique_ptr<JsonLinesAnalytics> analyticsFile_;
    AnalyticsFanOut analytics_;
    std::unique_ptr<AudioOutput> audio_;
    // The desktop's market and ad network; they outlive each game of a restart, as a phone's do.
    std::unique_ptr<SandboxBilling> billing_;
    std::unique_ptr<SandboxAdNetwork> adNetwork_;
    std::unique_ptr<Links> links_;
    std::unique_ptr<Display> display_;
    int screenWidth_ = kReferenceWidthPixels, screenHeight_ = kReferenceHeightPixels;
    // One HTTP client for the whole run, restarts included: a request of the game before a restart
    // is cancelled by the game's own teardown.
    std::unique_ptr<CurlHttp> http_;
    std::unique_ptr<GameApp> app_;
    std::string profileDir_;
    std::string assetDir_;
    std::FILE* logFile_ = nullptr;
};

// The per-user data folder of the platform for this game.
std::string DefaultProfileDir();

}  // namespace bv
