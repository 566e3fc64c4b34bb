#include "session/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "context/LevelFlags.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "services/MetrixManager.h"
#include "session/SceneFaderPanel.h"

namespace bv {

LevelManager::LevelManager(Parts parts, Node& overlay) : parts_(parts) {
    // A merge game is watched more than it is touched: the phone must not dim or lock meanwhile.
    parts_.display.KeepScreenOn();
    sceneFaderPanel = overlay.Find("sceneFaderPanel");
    splashImage = overlay.Find("splashImage");
    progressBar = overlay.Find("progressBar");
    progressText = overlay.Find("progressText");
    if (sceneFaderPanel) {
        sceneFaderPanel->AddComponent<SceneFaderPanel>();
        sceneFaderPanel->SetActive(false);
    }
    if (splashImage) splashImage->SetActive(false);
}

float LevelManager::ProgressFill(float progress) {
    return std::clamp(static_cast<float>(static_cast<double>(progress) / 0.9), 0.0f, 1.0f);
}

std::string LevelManager::ProgressText(float progress) {
    // The default rounding mode goes to the even neighbour on halves.
    const double percent = std::nearbyint(static_cast<double>(ProgressFill(progress)) * 100.0);
    return std::to_string(static_cast<int>(percent)) + "%";
}

bool LevelManager::Covering() const {
    return (sceneFaderPanel && sceneFaderPanel->ActiveSelf()) || (splashImage && splashImage->ActiveSelf());
}

SceneFaderPanel* LevelManager::Fader() const {
    return sceneFaderPanel ? sceneFaderPanel->GetComponent<SceneFaderPanel>() : nullptr;
}

void LevelManager::Start() {
    // Builds for Pallorin have no Metrix at all.
    if (parts_.build.PUBLISHER == PublisherEnum::Pallorin) return;
    LevelFlags& flags = parts_.flags;
    // The SDK hands the user id to this listener once it knows it; the events read it from here.
    parts_.metrix.metrixUserId = [&flags] { return flags.metrixUserID; };
    parts_.metrix.NewEvent("pmxez");
    parts_.metrix.SetStore(MarketNameName(parts_.build.MARKET_NAME));
}

void LevelManager::SceneFaderInOut(const std::string& level) {
    if (changing_) {
        parts_.log.Warning("LevelManager: a scene change to " + level + " asked for during another; ignored");
        return;
    }
    changing_ = true;
    change_ = StartRoutine(ChangeScene(level, true));
}

void LevelManager::SceneFaderOnlyOut(const std::string& level) {
    if (changing_) {
        parts_.log.Warning("LevelManager: a scene change to " + level + " asked for during another; ignored");
        return;
    }
    changing_ = true;
    change_ = StartRoutine(ChangeScene(level, false));
}

void LevelManager::ShowProgress(float progress) {
    if (progressBar) {
        if (!progressBar->image) progressBar->image = ImagePart{};
        progressBar->image->fill = ProgressFill(progress);
        progressBar->Touch();
    }
    if (progressText) {
        if (!progressText->text) progressText->text = TextPart{};
        progressText->text->term.clear();
        progressText->text->text = ProgressText(progress);
        progressText->Touch();
    }
}

Routine LevelManager::ChangeScene(std::string level, bool fadeInFirst) {
    // The overlay already lies over every scene (the persistent root is drawn last), which is what
    // attaching the fader's canvas to the camera means here.
    if (fadeInFirst && sceneFaderPanel) {
        sceneFaderPanel->SetActive(true);
        if (auto* fader = Fader()) fader->SetTrigger("FadeIn");
        co_await Wait(SceneFaderPanel::kFadeInSeconds);
    }
    if (splashImage) splashImage->SetActive(true);
    if (sceneFaderPanel) sceneFaderPanel->SetActive(false);
    ShowProgress(0);
    co_await Wait(0.2);
    loadingOperation = parts_.loading.LoadSceneAsync(level);
    // The bar is brought up to date every tenth of a second; the end of the load is noticed in the
    // frame it happens, so a quick load is not held back to the bar's pace.
    Ticks shownAt = GetWorld().Now();
    ShowProgress(loadingOperation->progress);
    while (!loadingOperation->isDone) {
        co_await NextFrame();
        if (loadingOperation->isDone) break;
        if (GetWorld().Now() - shownAt >= SecondsToTicks(0.1)) {
            shownAt = GetWorld().Now();
            ShowProgress(loadingOperation->progress);
        }
    }
    if (loadingOperation->failed) {
        // The old scene is gone and the new one could not be made: the splash stays up, as there is
        // nothing to uncover.
        changing_ = false;
        parts_.log.Error("LevelManager: the scene " + level + " could not be loaded");
    }
}

void LevelManager::OnSceneLoaded(const std::string& sceneName, bool transition) {
    parts_.log.Info("Loading of scene finished: " + sceneName);
    changing_ = false;
    if (sceneName == "Loader" || !transition) return;
    if (sceneFaderPanel) {
        sceneFaderPanel->SetActive(true);
        if (auto* fader = Fader()) fader->SetTrigger("FadeOut");
    }
    if (splashImage) splashImage->SetActive(false);
}

void LevelManager::OnApplicationPause(bool paused) {
    parts_.log.Info(std::string("==> LevelManager OnApplicationPause: ") + (paused ? "True" : "False"));
    if (paused)
        parts_.prefs.SetGamePausedTimestamp(parts_.clock.NowUtcSeconds());
    else
        parts_.flags.checkForIdle = true;
}

void LevelManager::OnApplicationQuit() {
    parts_.prefs.SetGamePausedTimestamp(parts_.clock.NowUtcSeconds());
}

}  // namespace bv
