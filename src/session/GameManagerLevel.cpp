// The level loop of the game session: starting a level, paying for kills, passing and failing with
// the fall-back rules after a loss, the boss fight, and the level strip of the HUD.
#include <cmath>

#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "cards/ChestManager.h"
#include "context/AppContext.h"
#include "context/SceneChanger.h"
#include "context/SceneContext.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/HudView.h"
#include "economy_ui/UIHelper.h"
#include "enemies/EnemySpawner.h"
#include "offers/SpecialOfferManager.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"
#include "session/CameraShake.h"
#include "session/GameManager.h"
#include "tutorial/TutorialManager.h"
#include "types/EnemyType.h"
#include "ui/UIManager.h"

namespace bv {

// The term is a localization key, so the banner shows the text the localization returns for "Well
// Done" or "Boom", not the literal.
void GameManager::Notify(const char* term) {
    Scene().ui.Notify(app_.localization.Get(term), PopupMode::WithSlideUp);
}

void GameManager::PlayClip(bool high, const char* clip) {
    app_.audio.PlayOneShot(high ? app_.audio.highAudioSource : app_.audio.midAudioSource, clip);
}

// Both services get the same level name, built from the level number in force at the call. Callers
// therefore send it before they move to another level.
void GameManager::SendLevelProgression(GAProgressionStatus status) {
    std::string name = "Level " + std::to_string(currentLevelNumber);
    app_.gameAnalytics.NewProgressionEvent(status, name);
    app_.metrix.NewProgressionEvent(status, name, 0);
}

// Reports the energy gained and spent in one level, labelled with the current level number. It has
// to run before the number changes and before LevelStart zeroes both counters.
void GameManager::SendLevelEnergyEvents() {
    std::string level = std::to_string(currentLevelNumber);
    wallet.Report(true, Currency::Energy, GamePlaySourceEnergy, ResourceItem{"GamePlay", level});
    wallet.Report(false, Currency::Energy, GamePlaySinkEnergy, ResourceItem{"GamePlay", level});
}

// --- start ----------------------------------------------------------------------------------------

void GameManager::LevelStart() {
    // Only an ended level can be followed by a start, so a second call during the one-second pause
    // does nothing. Whoever wants a new level must set LevelEnded first, as the pass, fail and
    // boss paths do.
    if (!LevelEnded) return;
    LevelEnded = false;
    GamePlaySourceEnergy = 0;
    GamePlaySinkEnergy = 0;
    StartRoutine(LevelStartRoutine());
}

Routine GameManager::LevelStartRoutine() {
    co_await Wait(1);
    // Both flags are needed. A click during the pause leaves the failed-boss flag set, because
    // FightBossRoutine clears it only a second after the click, so this start steps aside. The
    // start made by FightBossRoutine itself also sees the click flag, but by then the failed-boss
    // flag is cleared and the level goes on.
    if (fightBossButtonClicked && BossLevelFailed()) {
        // The boss fight began during the pause and starts its own level.
        fightBossButtonClicked = false;
        co_return;
    }
    // Only levels beyond the last passed one are reported: with level 12 passed, a replay of 11
    // sends nothing and 13 does.
    if (Prefs().LastPassedLevel() < currentLevelNumber) SendLevelProgression(GAProgressionStatus::Start);
    Scene().tutorial.InitLevel();
    if (currentArea == tempAreaNumber) Scene().chests.AreaStartChest();
    InitLevel();
    CheckForFightBossTutorial();
    // A boss level whose loss is still pending stays without enemies. The retry does spawn, since
    // FightBossRoutine clears the flag before it calls LevelStart.
    if (!(CurrentLevelType() == LevelType::Boss && BossLevelFailed())) SpawnEnemies();
}

void GameManager::SpawnEnemies() {
    Scene().spawner.Spawn();
}

// --- kills ----------------------------------------------------------------------------------------

void GameManager::RewardForKillingEnemy() {
    // The reward is widened before the multiplication. In 32 bits 1,500,000,000 * 2 would
    // overflow, while here it gives 3,000,000,000.
    RewardForKill(std::int64_t{enemyKillingReward} * energyMultiplier);
}

// A boss pays ten times the round's tower cost: at cost 200 and multiplier 2 that is 4000 energy.
void GameManager::RewardForKillingBoss() {
    RewardForKill(std::int64_t{towerSpawnerCost} * energyMultiplier * 10);
}

void GameManager::RewardForKill(std::int64_t amount) {
    AddEnergy(amount, false);
    GamePlaySourceEnergy += amount;
    auto at = Scene().hud.EnergyTextPosition();
    // Without an energy text in the HUD only the floating number is skipped; the energy is already
    // paid and counted for the level's report.
    if (!at) return;
    Scene().ui.PopupText(std::to_string(amount), {at->x, at->y + 0.3f}, Color{0.15f, 0.45f, 0, 1},
                         PopupMode::ZoomOutIn);
}

// --- pass -----------------------------------------------------------------------------------------

void GameManager::LevelPassed() {
    // The first result wins. Once the level has ended, a later pass or fail of the same level is
    // ignored until LevelStartRoutine's caller clears the flag.
    if (LevelEnded) return;
    LevelEnded = true;
    StartRoutine(LevelPassedRoutine());
}

Routine GameManager::LevelPassedRoutine() {
    Notify("Well Done");
    // Beating a boss puts the health reduction factor back to 1 and drops the remaining health
    // ratio that LevelFailed stored.
    if (CurrentLevelType() == LevelType::Boss) {
        PlayClip(false, AudioManager::levelPassed);
        Prefs().SetAIHeathReduceFactor(1);
        Prefs().SetLastBossFailRemainigHealthRatio(0);
    }
    co_await Wait(1);
    SaveProcess();
    // The last passed level only rises here, so passing a replayed level neither reports again nor
    // lowers it.
    if (Prefs().LastPassedLevel() < currentLevelNumber) {
        SendLevelProgression(GAProgressionStatus::Complete);
        Prefs().SetLastPassedLevel(currentLevelNumber);
    }
    if (fightBossButtonClicked && BossLevelFailed()) {
        // The boss fight takes over.
        fightBossButtonClicked = false;
        co_return;
    }
    // The chest is for a boss passed above level 4, and only this path waits two more seconds
    // before the next level.
    if (CurrentLevelType() == LevelType::Boss && !BossLevelFailed() && currentLevelNumber > 4) {
        Scene().chests.BossChest();
        co_await Wait(2);
    }
    fightBossButtonClicked = false;
    // Sent before the number moves on, because the events carry the current level number.
    SendLevelEnergyEvents();
    // Before a pending boss the level is replayed instead.
    if (!(NextLevelType() == LevelType::Boss && BossLevelFailed()))
        SetCurrentLevelNumber(currentLevelNumber + 1);
    // LevelEnded has stayed true since LevelPassed, which is what lets this start through.
    LevelStart();
}

// --- fail -----------------------------------------------------------------------------------------

void GameManager::LevelFailed() {
    if (LevelEnded) return;
    // Runs before anything below changes the level number, because it judges the level that was
    // just lost.
    LevelFailSpecialOffer();
    SaveProcess();
    // Without this a lost boss retry would hang: SetBossLevelFailed(true) below, together with a
    // click flag still set, would make LevelStartRoutine leave without starting a level.
    fightBossButtonClicked = false;
    LevelEnded = true;
    Notify("Boom");
    Scene().cameraShake.Shake(0.3f, 0.1f);
    PlayClip(true, AudioManager::levelFailed);
    auto& prefs = Prefs();
    if (prefs.LastPassedLevel() < currentLevelNumber) SendLevelProgression(GAProgressionStatus::Fail);
    SendLevelEnergyEvents();
    if (CurrentLevelType() == LevelType::Boss) {
        SetBossLevelFailed(true);
        prefs.SetLastBossFailRemainigHealthRatio(Scene().spawner.GetRemainingEnemiesHealthRatio());
        // A new relief period starts only once the previous one is over by 40 s.
        const std::int64_t now = app_.clock.NowUtcSeconds();
        // The sum is done in 64 bits. With a stored time of 1000 and an interval of 300, losses up
        // to 1340 keep the old timestamp and one at 1341 replaces it.
        if (static_cast<std::int64_t>(prefs.LastBossFailTimestamp()) +
                prefs.EnemyHealthReducerIntervalInSecond() + 40 <
            now)
            prefs.SetLastBossFailTimestamp(static_cast<std::int32_t>(now));
    }
    // The first level of a round is never left by a loss.
    if (CurrentLevelNumberInArea > 4 * CurrentRoundNumberInArea - 3) {
        // Round 3 covers levels 9 to 12 of the area, so a loss at 9 stays there and one at 10
        // falls back to 9. The level before a boss is special: with a boss next, losing 11 goes to
        // 10 unless 11 is the last passed level, in which case 11 is replayed.
        if (NextLevelType() != LevelType::Boss)
            SetCurrentLevelNumber(currentLevelNumber - 1);
        else if (currentLevelNumber != prefs.LastPassedLevel())
            SetCurrentLevelNumber(currentLevelNumber - 1);
    }
    LevelStart();
}

// Makes no offer below level 15. On normal levels every third counted loss draws a number, and 0
// to 20 shows nothing. The count restarts whatever the draw, so a missed offer takes three more
// losses. Passing a level in this loop leaves the count alone.
void GameManager::LevelFailSpecialOffer() {
    if (currentLevelNumber < 15) return;
    if (CurrentLevelType() == LevelType::Normal) {
        if (++numberOfLevelFail < 3) return;
        numberOfLevelFail = 0;
        int draw = app_.random.Range(0, 100);
        if (draw > 20) Scene().uiManager.ShowLevelFailSpecialOffer();
        return;
    }
    // On the other level types the popup needs less than a quarter of the enemies' health left,
    // and a player who has already been introduced to the boss fight.
    if (Scene().spawner.GetRemainingEnemiesHealthRatio() < 0.25f && Prefs().BossFightIntroduced())
        Scene().uiManager.ShowReduceBossHealthPopup();
}

// --- the boss fight -------------------------------------------------------------------------------

void GameManager::FightBoss() {
    // Set first, so that a start or pass routine now in its one-second pause finds the flag when
    // it wakes and leaves the field to the boss fight.
    fightBossButtonClicked = true;
    FightBossButtonShown.Raise(false);
    Scene().spawner.DontSpawnEnemies();
    Scene().spawner.SetRemainingEnemyHealth(0);
    SetCurrentLevelNumber(Prefs().FailedBossLevelNumber());
    StartRoutine(FightBossRoutine());
}

// The two waits add up to one second. A LevelStartRoutine that was already pausing at the click
// therefore wakes earlier, while the failed-boss flag is still set, and gives way.
Routine GameManager::FightBossRoutine() {
    co_await Wait(0.6);
    Scene().spawner.DestroyAllEnemies();
    co_await Wait(0.4);
    SetBossLevelFailed(false);
    // The click may come in the middle of a running level, where LevelStart would refuse; marking
    // the level as ended lets it through.
    LevelEnded = true;
    LevelStart();
}

// Recomputed at each level start, so an old hint does not linger. It shows when three times the
// firing towers' power, times the speed multiplier, exceeds about 80% of the failed boss's health:
// at health 1000 and speed 1, power 270 gives 810 and shows, 250 gives 750 and does not.
void GameManager::CheckForFightBossTutorial() {
    bool show = false;
    if (!BossFightHasShownToUser && BossLevelFailed()) {
        double health = Scene().spawner.GetBossHealth(Prefs().FailedBossLevelNumber());
        // With zero health any power at all would pass the test below, so such a boss gives no
        // hint.
        if (health > 0) {
            double power = Scene().towers.GetPowerOfTowersInFirePosition();
            show = power * 3 * speedMultiplier > health * static_cast<double>(0.8f);
        }
    }
    ShowFightBossTutorial = show;
}

// --- saving and the scene -------------------------------------------------------------------------

void GameManager::SaveProcess() {
    Scene().towers.SaveTowersPosition();
    Scene().cards.SaveCardsState();
    Scene().towers.SaveTowersState();
    Scene().offers.Save();
}

void GameManager::CheckIfNewAreaShouldOpen() {
    // An area opens only when the current area has moved ahead of tempAreaNumber, for example 3
    // against 2. Play is then paused, and this method does not resume it.
    if (tempAreaNumber >= currentArea) return;
    IsPlayPaused = true;
    // The map shows the new area open; its start button then loads the area's scene.
    app_.scenes.SceneFaderInOut("_Map");
}

void GameManager::CleanMemory() {
    // Parsed layouts are the only loaded resources; what is still in use is parsed again on demand.
    app_.layouts.ReleaseCached();
}

// --- the level strip ------------------------------------------------------------------------------

std::string GameManager::GetLevelBoxSprite(int levelNumber) const {
    // Types without a colour of their own get the general box, so a new enemy type still yields a
    // valid sprite.
    switch (Scene().spawner.GetCurrentLevelEnemyType(levelNumber)) {
        case EnemyType::Green:
            return "ui/levelBox/green";
        case EnemyType::Red:
            return "ui/levelBox/red";
        case EnemyType::Blue:
            return "ui/levelBox/blue";
        case EnemyType::Brown:
            return "ui/levelBox/brown";
        case EnemyType::Shield:
            return "ui/levelBox/gray";
        default:
            return "ui/levelBox/general";
    }
}

// Fills the strip for one round of four levels. In round 2 with four boxes and 20 levels in the
// area, the boxes stand for area levels 5 to 8, and their labels add the levels of the earlier
// areas.
LevelStrip GameManager::BuildLevelStrip(int n) const {
    LevelStrip strip;
    const int r = CurrentRoundNumberInArea;
    // An area outside the table counts as having no levels: from round 1 on, every box is then
    // hidden and the progress stays 0 instead of dividing by zero.
    const int levels = currentArea >= 0 && static_cast<std::size_t>(currentArea) < numberOfLevelsInArea.size()
                           ? numberOfLevelsInArea[static_cast<std::size_t>(currentArea)]
                           : 0;
    int number = sumOfPreviousAreaLevels + 4 * r - 4;
    // Counts levels within the area, while number counts through all areas; both advance only for
    // shown boxes, so they stay in step.
    int k = 4 * r - 4;
    bool highlighted = false;
    for (int j = 0; j < n; ++j) {
        LevelStripBox& box = strip.boxes.emplace_back();
        // In an area's last, shorter round the leading boxes stay hidden, so the area's last level
        // sits in the last box.
        box.shown = j > 4 * r + n - levels - 5;
        if (!box.shown) continue;
        ++number;
        box.number = std::to_string(number);
        // The last box gets no sprite name from here.
        if (j != n - 1) box.sprite = GetLevelBoxSprite(number);
        if (!highlighted && CurrentLevelNumberInArea == k + 1) {
            box.highlighted = true;
            highlighted = true;
        }
        ++k;
    }
    strip.progress =
        levels > 0 ? static_cast<float>(CurrentLevelNumberInArea) / static_cast<float>(levels) : 0;
    strip.fightBossButton = BossLevelFailed();
    return strip;
}

void GameManager::UpdageLevelNumbersUI() {
    LevelStripChanged.Raise(BuildLevelStrip(Scene().hud.LevelBoxCount()));
    // The introduction is shown once, as the stored flag is set right after it. That flag also
    // unlocks the boss popup in LevelFailSpecialOffer.
    if (BossLevelFailed() && !Prefs().BossFightIntroduced()) {
        Scene().tutorial.ShowFightBossTutorial(true);
        Prefs().SetBossFightIntroduced(true);
    }
}

void GameManager::RateUsManager() {
    const auto& prefs = Prefs();
    if (prefs.IsUserRatedUs() || app_.build.MARKET_NAME == MarketName::Test ||
        prefs.RateUsShownInLevelNumber() != 0 || currentLevelNumber <= 20)
        return;
    // The popup only makes sense with the market reachable; without it the next level asks again.
    if (rateUsProbeSent_) return;
    rateUsProbeSent_ = true;
    CheckInternetAccess([this](bool reachable, const std::string&) {
        // Cleared whatever the answer, so a failed probe does not block the next attempt.
        rateUsProbeSent_ = false;
        PopupManager& popups = app_.popups;
        // Looked at when the answer arrives, since another popup may have opened while the probe
        // was under way.
        if (!reachable || !popups.MainViewVisible() || !popups.QueueEmpty()) return;
        popups.Show("RateUsPopup");
        // Any value other than zero makes the check at the top of this method return, so the popup
        // is not asked for again.
        Prefs().SetRateUsShownInLevelNumber(11);
    });
}

void GameManager::CheckInternetAccess(std::function<void(bool reachable, const std::string& body)> callback) {
    StartRoutine(InternetProbeRoutine(std::move(callback)));
}

// The callback is taken by value because the coroutine outlives the call that started it. It is
// called after the reply: a 204 counts as reachable with an empty body, a 404 as unreachable.
Routine GameManager::InternetProbeRoutine(std::function<void(bool, const std::string&)> callback) {
    HttpRequest request;
    request.url = app_.settings.GetString("INTERNET_PROBE_URL", "http://127.0.0.1:1/");
    request.timeoutSeconds = app_.settings.GetDouble("HTTP_TIMEOUT_SECONDS", 10);
    // Written as a negation so that a NaN falls back to 10 as well, along with zero and negative
    // values.
    if (!(request.timeoutSeconds > 0)) request.timeoutSeconds = 10;
    Async<HttpResponse> reply;
    const HttpRequestId id = app_.http.Send(request, [reply](const HttpResponse& r) { reply.Resolve(r); });
    probeRequests_.push_back(id);
    const HttpResponse response = co_await reply;
    // Removed before the callback runs, so the list holds only the requests still waiting.
    std::erase(probeRequests_, id);
    // A protocol error includes an answer the server marks as failed.
    if (!response.Done() || response.status < 200 || response.status >= 300)
        callback(false, std::string());
    else
        callback(true, response.body);
}

}  // namespace bv
