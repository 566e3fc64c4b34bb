/*
 * Plays a rewarded ad's life as routines on the game world. Load starts Fill, which marks an ad as
 * loaded after the delay; Show uses that fill up and starts Play, which counts down, grants the
 * reward and, depending on the mode, leaves the closing to the player's button. Both ways of
 * closing meet in Close. A set showing_ means an ad is in progress and blocks a second Show.
 * Initialize must come first, since Load and Show do nothing without a host.
 */
#include "backend/native/SandboxAdNetwork.h"

#include "backend/native/SandboxText.h"
#include "platform/Localization.h"
#include "platform/Popups.h"
#include "platform/Settings.h"
#include "platform/World.h"

namespace bv {

std::optional<SandboxAdNetwork::Mode> SandboxAdNetwork::ParseMode(const std::string& text) {
    if (text == "ask") return Mode::Ask;
    if (text == "watch") return Mode::Watch;
    if (text == "skip") return Mode::Skip;
    if (text == "nofill") return Mode::NoFill;
    if (text == "fail") return Mode::Fail;
    return std::nullopt;
}

SandboxAdNetwork::Mode SandboxAdNetwork::ModeFromSettings(const Settings& settings) {
    return ParseMode(settings.GetString("ADS_SANDBOX")).value_or(Mode::Ask);
}

void SandboxAdNetwork::Initialize(const ServiceHost& host, std::function<void()> done) {
    // Initializing again first stops the routines of the earlier host, so none of them runs on
    // against the new one.
    Shutdown();
    host_.emplace(host);
    host_->world.Routines().Start(Initialized(std::move(done)), this);
}

Routine SandboxAdNetwork::Initialized(std::function<void()> done) {
    co_await NextFrame();
    if (done) done();
}

// Ends a load or a show without calling its callbacks. The routines must be stopped while host_ is
// still there, because they use it when they resume.
void SandboxAdNetwork::Shutdown() {
    if (host_) {
        host_->world.Routines().StopAllOwnedBy(this);
        if (showing_ && host_->popups.IsVisible(kScreen)) host_->popups.Hide(kScreen);
    }
    host_.reset();
    loaded_ = false;
    showing_.reset();
    loading_ = playing_ = {};
    boundScreen_ = nullptr;
}

void SandboxAdNetwork::Load(const std::string&, AdLoadCallbacks callbacks) {
    if (!host_) return;
    // A newer load replaces one still waiting, whose callbacks then never run.
    if (loading_) host_->world.Routines().Stop(loading_);
    loaded_ = false;
    ++loads_;
    loading_ = host_->world.Routines().Start(Fill(std::move(callbacks)), this);
}

Routine SandboxAdNetwork::Fill(AdLoadCallbacks callbacks) {
    co_await Wait(kLoadDelay);
    // Cleared before the callbacks run, so a callback that calls Load does not stop the routine it
    // is called from.
    loading_ = {};
    if (mode_ == Mode::NoFill) {
        if (callbacks.failed) callbacks.failed(AdLoadFailure::NoFill, "No fill");
        co_return;
    }
    loaded_ = true;
    if (callbacks.loaded) callbacks.loaded("sandbox-" + std::to_string(loads_));
}

void SandboxAdNetwork::Show(AdShowCallbacks callbacks) {
    if (!host_ || showing_) return;
    if (!loaded_) {
        if (callbacks.failedToShow) callbacks.failedToShow("No ad loaded");
        return;
    }
    // One fill serves one show: even if the card turns out to be missing below, a new Load is
    // needed.
    loaded_ = false;
    const bool onScreen = mode_ == Mode::Ask || mode_ == Mode::Watch;
    if (onScreen) {
        Popup* screen = host_->popups.Get(kScreen);
        if (!screen) {
            if (callbacks.failedToShow) callbacks.failedToShow("No screen to show the ad on");
            return;
        }
        BindScreen(*screen);
        screen->SetLabel(1, CountdownText(kCountdownSeconds));
        screen->SetLabelTerm(2, "Skip");
        host_->popups.Show(kScreen);
    }
    showing_ = std::move(callbacks);
    countdownDone_ = false;
    // Play gets its own copy of the callbacks, because Close moves them out of showing_.
    playing_ = host_->world.Routines().Start(Play(*showing_, onScreen), this);
}

Routine SandboxAdNetwork::Play(AdShowCallbacks callbacks, bool onScreen) {
    co_await NextFrame();
    // onScreen was fixed in Show, while mode_ can change before this frame; an ad already on its
    // card counts down even if the mode has become Fail.
    if (mode_ == Mode::Fail && !onScreen) {
        showing_.reset();
        if (callbacks.failedToShow) callbacks.failedToShow("The ad failed to show");
        co_return;
    }
    if (!onScreen) {
        playing_ = {};  // this routine ends here; closing must not stop it under itself
        Close(false);
        co_return;
    }
    for (int left = kCountdownSeconds; left > 0; --left) {
        if (Popup* screen = host_->popups.Get(kScreen)) screen->SetLabel(1, CountdownText(left));
        co_await Wait(1.0);
    }
    // Set before the reward is reported; from here on the card's button closes the ad as
    // completed.
    countdownDone_ = true;
    if (Popup* screen = host_->popups.Get(kScreen)) {
        screen->SetLabelTerm(1, "Reward earned");
        screen->SetLabelTerm(2, "Close");
    }
    if (callbacks.rewarded) callbacks.rewarded();
    if (mode_ == Mode::Watch) Close(true);
}

void SandboxAdNetwork::Close(bool completed) {
    if (!showing_ || !host_) return;
    AdShowCallbacks callbacks = std::move(*showing_);
    showing_.reset();
    // After a full count Play has either ended or is itself the caller, so only an early close
    // stops it.
    if (!completed && playing_) host_->world.Routines().Stop(playing_);
    playing_ = {};
    if (host_->popups.IsVisible(kScreen)) host_->popups.Hide(kScreen);
    // Called last, with showing_ already empty, so the callback finds no ad in progress and can
    // load or show the next one.
    if (callbacks.closed) callbacks.closed();
}

void SandboxAdNetwork::BindScreen(Popup& screen) {
    // The root pointer tells one build of the card from the next, so the button is bound once per
    // build. Its handler reads countdownDone_ when pressed, which lets one button both skip and
    // close.
    if (boundScreen_ == screen.root) return;
    boundScreen_ = screen.root;
    screen.OnButton(0, [this] { Close(countdownDone_); });
}

std::string SandboxAdNetwork::CountdownText(int secondsLeft) const {
    std::string number = std::to_string(secondsLeft);
    if (host_ && host_->localization.Language() == "fa") number = PersianDigits(number);
    std::string prefix = host_ ? host_->localization.Get("Reward in") : "Reward in";
    return prefix + " " + number;
}

}  // namespace bv
