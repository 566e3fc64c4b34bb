#pragma once

#include <optional>
#include <string>

#include "platform/AdNetwork.h"
#include "platform/Routine.h"

namespace bv {

class Popup;
class Settings;

// The desktop's stand-in for a rewarded-video network. It fills a load after 2 s of game time and
// shows a full-screen card (layouts/popups/AdSandboxScreen.json) counting down 5 s; the reward is
// earned when the count ends, and closing it before then is a view not completed. For tests and the
// bot it answers by itself.
class SandboxAdNetwork final : public AdNetwork {
  public:
    // ADS_SANDBOX: ask (the player closes the card), watch (the card closes itself after the count,
    // rewarded), skip (closed at once, not completed), nofill (no load ever fills), fail (loads, but
    // fails to show).
    enum class Mode { Ask, Watch, Skip, NoFill, Fail };
    static constexpr const char* kScreen = "AdSandboxScreen";
    static constexpr double kLoadDelay = 2.0;
    static constexpr int kCountdownSeconds = 5;

    explicit SandboxAdNetwork(Mode mode) : mode_(mode) {}
    ~SandboxAdNetwork() override { Shutdown(); }
    static std::optional<Mode> ParseMode(const std::string& text);
    static Mode ModeFromSettings(const Settings& settings);

    void Initialize(const ServiceHost& host, std::function<void()> done) override;
    void Shutdown() override;
    void Load(const std::string& placement, AdLoadCallbacks callbacks) override;
    bool IsLoaded() const override { return loaded_; }
    void Show(AdShowCallbacks callbacks) override;

    void SetMode(Mode mode) { mode_ = mode; }
    int LoadCount() const { return loads_; }

  private:
    Routine Initialized(std::function<void()> done);
    Routine Fill(AdLoadCallbacks callbacks);
    Routine Play(AdShowCallbacks callbacks, bool onScreen);
    void Close(bool completed);
    void BindScreen(Popup& screen);
    std::string CountdownText(int secondsLeft) const;

    Mode mode_;
    std::optional<ServiceHost> host_;
    RoutineHandle loading_, playing_;
    bool loaded_ = false;
    int loads_ = 0;
    std::optional<AdShowCallbacks> showing_;
    bool countdownDone_ = false;
    const void* boundScreen_ = nullptr;
};

}  // namespace bv
