/*
 * Builds the surroundings a game needs and drives it frame by frame. Start claims the profile
 * folder, attaches the log, layers the settings and ends in BootGame, which creates whatever is
 * not there yet and hands it all to a new GameApp. Restart drops only the game and its storage and
 * goes through BootGame again, so the lock, clock, market, ad network and HTTP client carry over.
 * Game time enters through Frame, which Advance and PlayIntoArea call repeatedly. The game is
 * released before its storage, and the storage before the profile lock.
 */
#include "app/AppHost.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/KnownSettings.h"
#include "backend/native/FileAssets.h"
#include "backend/native/JsonLinesAnalytics.h"
#include "backend/native/PrefSecrets.h"
#include "backend/native/ProfileLock.h"
#include "backend/native/SandboxAdNetwork.h"
#include "backend/native/SandboxBilling.h"
#include "backend/native/SettingsFiles.h"
#include "backend/native/SqliteProfileStorage.h"
#include "backend/native/SystemClock.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "session/LevelManager.h"

namespace bv {

namespace fs = std::filesystem;

// An empty variable counts as unset. With neither variable the result is a relative path, so the
// profile then depends on the working directory.
std::string DefaultProfileDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vornhalt/brimvale";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/vornhalt/brimvale";
    return "brimvale-profile";
}

// Silent audio is in place from the start because BootGame dereferences audio_ even when SetAudio
// was not called.
AppHost::AppHost(const CommandLine& options, bool virtualClock)
    : options_(options), virtualClock_(virtualClock), audio_(std::make_unique<NullAudio>()) {
    analytics_.Add(&recorder_);
}

// Harmless after an explicit Shutdown: app_, storage_ and logFile_ are null by then, so nothing is
// closed twice.
AppHost::~AppHost() {
    (void)Shutdown();
}

// Layers run from general to specific: asset folder, profile, the command line's settings file,
// --set values, then the seed option. The && chain stops at the first refused file.
bool AppHost::LoadSettings(std::string* error) {
    const char* env = std::getenv("BRIMVALE_ASSETS");
    assetDir_ = env && *env ? env : BRIMVALE_DEFAULT_ASSETS;
    assets_ = std::make_unique<FileAssets>(assetDir_);
    std::vector<std::string> warnings;
    bool loaded = LoadSettingsFile(assetDir_ + "/settings.json", true, settings_, error, &warnings) &&
                  LoadSettingsFile(profileDir_ + "/settings.json", false, settings_, error, &warnings) &&
                  (!options_.settingsFile ||
                   LoadSettingsFile(*options_.settingsFile, true, settings_, error, &warnings));
    // Logged before the result is tested, so warnings collected ahead of a refused file are still
    // seen.
    for (const auto& warning : warnings) log_.Warning(warning);
    if (!loaded) return false;
    for (auto& [name, text] : options_.sets) {
        Settings one;
        one.SetFromText(name, text);
        const nlohmann::json& value = one.All().at(name);
        // Name the setting, never echo the value: it may be a password.
        SettingVerdict verdict = CheckSetting(name, value);
        // A bad value leaves the setting as the files had it. SEED alone stops the start instead
        // of falling back to another seed.
        if (verdict.fit == SettingFit::Unusable) {
            std::string line = "--set " + name + " needs " + verdict.needs;
            if (name == "SEED") {
                if (error) *error = line;
                return false;
            }
            log_.Warning(line + "; this one is ignored");
            continue;
        }
        // Only a warning: an unknown name is still stored below.
        if (verdict.fit == SettingFit::Unknown)
            log_.Warning("--set " + name + ": the game reads no setting of that name");
        settings_.Set(name, value);
    }
    // Set after the loop, so the seed option wins over --set SEED=... and over the files.
    if (options_.seed) settings_.Set("SEED", *options_.seed);
    return true;
}

bool AppHost::OpenProfile(std::string* error) {
    std::error_code ec;
    // The return value is no test of success, since it is also false for a folder that already
    // exists; ec and is_directory decide.
    fs::create_directories(profileDir_, ec);
    if (ec || !fs::is_directory(profileDir_)) {
        if (error) *error = "cannot create the profile folder " + profileDir_ + (ec ? ": " + ec.message() : "");
        return false;
    }
    // An existing folder may still be read-only, so a real file is created to find out. The block
    // closes it before it is removed.
    std::string probe = profileDir_ + "/.write-test";
    {
        std::ofstream out(probe);
        if (!out) {
            if (error)
                *error =
                    "cannot write in the profile folder " + profileDir_ + " (" + std::strerror(errno) + ")";
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

// Runs before log_ has its sink, which is why the notice about playing unlocked goes straight to
// std::cerr.
bool AppHost::LockProfile(std::string* error) {
    ProfileLock::Outcome outcome;
    std::string why;
    lock_ = ProfileLock::Take(profileDir_, &outcome, &why);
    if (outcome == ProfileLock::Outcome::InUse) {
        if (error) *error = why;
        return false;
    }
    // A file system without locks should not keep the player from the game.
    if (outcome == ProfileLock::Outcome::Unlockable)
        std::cerr << "[warning] " << why << "; playing unlocked\n";
    return true;
}

// Runs for the first start and for each restart. Members guarded by a null test survive a restart;
// the random seed, the storage and the game are set up anew.
bool AppHost::BootGame(std::string* error) {
    // The real-time clock of play is the system's; scripts and the simulator run on a virtual one,
    // which a restart keeps: time away, booster ends and boss-fail times rest on the wall clock
    // never going back.
    if (virtualClock_ && !manualClock_) {
        // The clock counts 32-bit seconds; a start outside them is no time the game can keep.
        auto manual =
            std::make_unique<ManualClock>(settings_.GetWhole<std::int32_t>("START_TIME", 1767225600, 0));
        // Kept beside clock_ because advancing needs the ManualClock type; elsewhere a non-null
        // pointer means the run is on virtual time.
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    } else if (!clock_) {
        clock_ = std::make_unique<SystemClock>();
    }
    random_.Seed(settings_.GetWhole<std::uint64_t>("SEED", 20261222));
    // Has to precede Open, which takes the password and salt from the same settings_.
    if (!EnsurePrefSecrets(profileDir_, settings_, error)) return false;
    std::string openError;
    storage_ = SqliteProfileStorage::Open(profileDir_, settings_.GetString("PREFS_PASSWORD"),
                                          settings_.GetString("PREFS_SALT"), log_, &openError);
    if (!storage_) {
        if (error) *error = openError;
        return false;
    }
    if (!billing_)
        billing_ = std::make_unique<SandboxBilling>(SandboxBilling::ModeFromSettings(settings_),
                                                    LoadBuildConstants(settings_, log_).MARKET_NAME,
                                                    profileDir_ + "/billing-sandbox.json");
    if (!adNetwork_) adNetwork_ = std::make_unique<SandboxAdNetwork>(SandboxAdNetwork::ModeFromSettings(settings_));
    // Built after the guards above, since it dereferences the clock, storage and assets. links_
    // and display_ may be null and are passed on as they are.
    GameServices services{log_, *clock_, random_, *storage_, settings_, *assets_, analytics_, *audio_};
    services.billing = billing_.get();
    services.adNetwork = adNetwork_.get();
    services.links = links_.get();
    services.display = display_.get();
    if (!http_) http_ = std::make_unique<CurlHttp>(log_);
    services.http = http_.get();
    app_ = std::make_unique<GameApp>(services);
    // The size is given before Boot, so the game starts with the window's real dimensions.
    app_->GetWorld().SetScreenSize(screenWidth_, screenHeight_);
    return app_->Boot(error);
}

// A size without area is ignored and the last good one stays. Before the first boot the size is
// only remembered, and BootGame applies it.
void AppHost::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    screenWidth_ = width;
    screenHeight_ = height;
    if (app_) app_->GetWorld().SetScreenSize(width, height);
}

// The order matters: the lock is taken before the log file is opened, so a second program on the
// same profile stops before appending to it, and the sink is attached before LoadSettings, so its
// warnings are recorded.
bool AppHost::Start(std::string* error) {
    profileDir_ = options_.profile ? *options_.profile : DefaultProfileDir();
    if (!OpenProfile(error)) return false;
    if (!LockProfile(error)) return false;
    logFile_ = std::fopen((profileDir_ + "/brimvale.log").c_str(), "a");
    // Saved at once, because later calls may overwrite errno before the warning is written.
    const int logOpenError = errno;
    // Each line is flushed so the file is complete up to a crash. logFile_ is tested per line
    // because it may have failed to open, and Shutdown sets it back to null.
    log_.AddSink([this](const LogLine& line) {
        std::string text = Log::Format(line) + "\n";
        if (logFile_) {
            std::fwrite(text.data(), 1, text.size(), logFile_);
            std::fflush(logFile_);
        }
        if (line.level != LogLevel::Info || std::getenv("BRIMVALE_VERBOSE")) std::cerr << text;
    });
    // Both files are for reading afterwards: without one the game still plays, and the player is told.
    if (!logFile_)
        log_.Warning("cannot open the log file " + profileDir_ + "/brimvale.log (" +
                     std::strerror(logOpenError) + "); going on without it");
    if (!LoadSettings(error)) return false;
    // Cleared so that the warning below cannot report an error left by an earlier call.
    errno = 0;
    analyticsFile_ = std::make_unique<JsonLinesAnalytics>(profileDir_ + "/analytics.jsonl");
    if (!analyticsFile_->IsOpen())
        log_.Warning("cannot open the analytics file " + profileDir_ + "/analytics.jsonl (" +
                     std::strerror(errno) + "); going on without it");
    analytics_.Add(analyticsFile_.get());
    return BootGame(error);
}

std::string AppHost::UnsavedReason() const {
    if (!storage_ || !storage_->HasUnsavedChanges()) return {};
    return "the last changes could not be saved to " + storage_->DatabasePath().string() + ": " +
           (storage_->SaveFailure().empty() ? std::string("not written") : storage_->SaveFailure());
}

// Settings are not read again, so an edited settings file takes effect only with a new Start.
bool AppHost::Restart(std::string* error) {
    if (app_) app_->Quit();
    // Dropping the storage would drop its pending changes: the game goes on and keeps trying.
    if (std::string unsaved = UnsavedReason(); !unsaved.empty()) {
        if (error) *error = unsaved + "; the game goes on without restarting";
        return false;
    }
    app_.reset();
    storage_.reset();
    return BootGame(error);
}

// The loss is logged while the log file is still open, and the reason is fetched before storage_
// goes, since without storage it would be empty.
bool AppHost::Shutdown() {
    if (app_) app_->Quit();
    std::string unsaved = UnsavedReason();
    if (!unsaved.empty()) log_.Error("Quitting, but " + unsaved + "; they are lost");
    app_.reset();
    storage_.reset();
    // Released only after the storage is closed, so another program cannot take the profile while
    // this one still has it open.
    lock_.reset();
    if (logFile_) {
        std::fclose(logFile_);
        logFile_ = nullptr;
    }
    return unsaved.empty();
}

bool AppHost::PlayIntoArea(std::string* error) {
    // The limit is game time: 60 seconds are about 3600 frames of 1/60 s, however fast they run.
    const Ticks until = app_->GetWorld().Now() + SecondsToTicks(60);
    bool tapped = false;
    while (app_->GetWorld().Now() < until) {
        GameApp& app = *app_;
        const bool settled = !app.Levels().Changing() && !app.Levels().Covering();
        if (settled && app.Game()) {
            // One more frame lets the area run once before the caller looks at it.
            Frame(kSimFrame);
            return true;
        }
        // Pressed a single time, so the frames before the scene change begins do not tap again.
        if (settled && !tapped && app.SceneName() == "_Map")
            if (Node* start = app.GetWorld().SceneRoot().Find("startButton");
                start && start->ActiveInHierarchy()) {
                app.GetWorld().Pointer().Press(start->WorldPosition());
                app.GetWorld().Pointer().Release(start->WorldPosition());
                tapped = true;
            }
        Frame(kSimFrame);
    }
    if (error) *error = "no area reached within a minute; the scene is " + app_->SceneName();
    return false;
}

void AppHost::Frame(Ticks dt) {
    // On the virtual clock frames run far faster than the network answers: while a request is in
    // flight a frame waits up to its own length of real time for it, so a server that never answers
    // times out after about as much game time as real time.
    if (manualClock_ && http_ && http_->InFlight() > 0) http_->WaitForActivity(TicksToSeconds(dt));
    // The clock moves before the game's frame, so the game reads the time at the end of the step.
    if (manualClock_) manualClock_->AdvanceTicks(dt);
    app_->Frame(dt);
    AfterFrame();
}

void AppHost::Advance(double seconds) {
    Ticks total = SecondsToTicks(seconds);
    while (total > 0) {
        Ticks dt = std::min(total, kSimFrame);
        Frame(dt);
        total -= dt;
    }
}

// Runs no frame, so the game meets the jump in its next one. On the system clock this does
// nothing.
void AppHost::MoveWallClock(double seconds) {
    if (manualClock_) manualClock_->AdvanceSeconds(seconds);
}

bool AppHost::Screenshot(const std::string&, std::string* error) {
    if (error) *error = "screenshot needs the window program";
    return false;
}

}  // namespace bv
