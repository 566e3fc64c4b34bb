// The level loop of the game session: starting a level, paying for kills, passing and failing with
// the fall-back rules after a loss, the boss fight, and the level strip of the HUD.
#include <cmath>

#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/UIHelper.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemyType.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"
#include "session/CameraShake.h"
#include "session/GameManager.h"

namespace bv {

namespace {

std::string Term(World& world, const char* term) {
    auto* loc = world.Get<Localization>();
    return loc ? loc->Get(term) : std::string(term);
}

void Notify(World& world, const char* term) {
    if (auto* ui = world.Get<UIHelper>()) ui->Notify(Term(world, term), PopupMode::WithSlideUp);
}

// Through the audio manager where the program has one; straight to the device otherwise.
void PlayClip(World& world, bool high, const char* clip) {
    if (auto* audio = world.Get<AudioManager>())
        audio->PlayOneShot(high ? audio->highAudioSource : audio->midAudioSource, clip);
    else if (auto* output = world.Get<AudioOutput>())
        output->Play(high ? "highAudioSource" : "midAudioSource", clip, false);
}

}  // namespace

EnemySpawner* GameManager::Spawner() const {
    return GetWorld().Get<EnemySpawner>();
}

void GameManager::SendLevelProgression(GAProgressionStatus status) {
    std::string name = "Level " + std::to_string(currentLevelNumber);
    if (auto* ga = GetWorld().Get<GameAnalyticsManager>()) ga->NewProgressionEvent(status, name);
    if (auto* mx = GetWorld().Get<MetrixManager>()) mx->NewProgressionEvent(status, name, 0);
}

void GameManager::SendLevelEnergyEvents() {
    std::string level = std::to_string(currentLevelNumber);
    SendResource(true, "Energy", GamePlaySourceEnergy, "GamePlay", level);
    SendResource(false, "Energy", GamePlaySinkEnergy, "GamePlay", level);
}

// --- start ----------------------------------------------------------------------------------------

void GameManager::LevelStart() {
    if (!LevelEnded) return;
    LevelEnded = false;
    GamePlaySourceEnergy = 0;
    GamePlaySinkEnergy = 0;
    StartRoutine(LevelStartRoutine());
}

Routine GameManager::LevelStartRoutine() {
    co_await Wait(1);
    if (fightBossButtonClicked && BossLevelFailed()) {
        // The boss fight began during the pause and starts its own level.
        fightBossButtonClicked = false;
        co_return;
    }
    if (Prefs().LastPassedLevel() < currentLevelNumber) SendLevelProgression(GAProgressionStatus::Start);
    InitLevel();
    CheckForFightBossTutorial();
    if (!(CurrentLevelType() == LevelType::Boss && BossLevelFailed())) SpawnEnemies();
}

void GameManager::SpawnEnemies() {
    if (auto* spawner = Spawner()) spawner->Spawn();
}

// --- kills ----------------------------------------------------------------------------------------

void GameManager::RewardForKillingEnemy() {
    RewardForKill(enemyKillingReward * energyMultiplier);
}

void GameManager::RewardForKillingBoss() {
    RewardForKill(towerSpawnerCost * energyMultiplier * 10);
}

void GameManager::RewardForKill(int amount) {
    AddEnergy(amount, false);
    GamePlaySourceEnergy += amount;
    auto* ui = GetWorld().Get<UIHelper>();
    Node* energyText = GetWorld().SceneRoot().Find("energyText");
    if (!ui || !energyText) return;
    Vec2 at = energyText->WorldPosition();
    ui->PopupText(std::to_string(amount), {at.x, at.y + 0.3f}, Color{0.15f, 0.45f, 0, 1},
                  PopupMode::ZoomOutIn);
}

// --- pass -----------------------------------------------------------------------------------------

void GameManager::LevelPassed() {
    if (LevelEnded) return;
    LevelEnded = true;
    StartRoutine(LevelPassedRoutine());
}

Routine GameManager::LevelPassedRoutine() {
    Notify(GetWorld(), "Well Done");
    if (CurrentLevelType() == LevelType::Boss) {
        PlayClip(GetWorld(), false, AudioManager::levelPassed);
        Prefs().SetAIHeathReduceFactor(1);
        Prefs().SetLastBossFailRemainigHealthRatio(0);
    }
    co_await Wait(1);
    SaveProcess();
    if (Prefs().LastPassedLevel() < currentLevelNumber) {
        SendLevelProgression(GAProgressionStatus::Complete);
        Prefs().SetLastPassedLevel(currentLevelNumber);
    }
    if (fightBossButtonClicked && BossLevelFailed()) {
        // The boss fight takes over.
        fightBossButtonClicked = false;
        co_return;
    }
    if (CurrentLevelType() == LevelType::Boss && !BossLevelFailed() && currentLevelNumber > 4) {
        // The boss chest is granted here once chests exist; its moment on screen stays.
        co_await Wait(2);
    }
    fightBossButtonClicked = false;
    SendLevelEnergyEvents();
    // Before a pending boss the level is replayed instead.
    if (!(NextLevelType() == LevelType::Boss && BossLevelFailed()))
        SetCurrentLevelNumber(currentLevelNumber + 1);
    LevelStart();
}

// --- fail -----------------------------------------------------------------------------------------

void GameManager::LevelFailed() {
    if (LevelEnded) return;
    LevelFailSpecialOffer();
    SaveProcess();
    fightBossButtonClicked = false;
    LevelEnded = true;
    Notify(GetWorld(), "Boom");
    if (auto* shake = GetWorld().Get<CameraShake>()) shake->Shake(0.3f, 0.1f);
    PlayClip(GetWorld(), true, AudioManager::levelFailed);
    auto& prefs = Prefs();
    if (prefs.LastPassedLevel() < currentLevelNumber) SendLevelProgression(GAProgressionStatus::Fail);
    SendLevelEnergyEvents();
    if (CurrentLevelType() == LevelType::Boss) {
        SetBossLevelFailed(true);
        if (auto* spawner = Spawner())
            prefs.SetLastBossFailRemainigHealthRatio(spawner->GetRemainingEnemiesHealthRatio());
        // A new relief period starts only once the previous one is over by 40 s.
        const std::int64_t now = GetWorld().Get<Clock>()->NowUtcSeconds();
        if (static_cast<std::int64_t>(prefs.LastBossFailTimestamp()) +
                prefs.EnemyHealthReducerIntervalInSecond() + 40 <
            now)
            prefs.SetLastBossFailTimestamp(static_cast<std::int32_t>(now));
    }
    // The first level of a round is never left by a loss.
    if (CurrentLevelNumberInArea > 4 * CurrentRoundNumberInArea - 3) {
        if (NextLevelType() != LevelType::Boss)
            SetCurrentLevelNumber(currentLevelNumber - 1);
        else if (currentLevelNumber != prefs.LastPassedLevel())
            SetCurrentLevelNumber(currentLevelNumber - 1);
    }
    LevelStart();
}

void GameManager::LevelFailSpecialOffer() {
    if (currentLevelNumber < 15) return;
    if (CurrentLevelType() == LevelType::Normal) {
        if (++numberOfLevelFail < 3) return;
        numberOfLevelFail = 0;
        auto* random = GetWorld().Get<Random>();
        int draw = random ? random->Range(0, 100) : 0;
        if (draw > 20) {
            // The level-fail offer opens here once the offers exist.
        }
        return;
    }
    auto* spawner = Spawner();
    if (spawner && spawner->GetRemainingEnemiesHealthRatio() < 0.25f && Prefs().BossFightIntroduced()) {
        // The reduce-boss-health offer opens here once the offers exist.
    }
}

// --- the boss fight -------------------------------------------------------------------------------

void GameManager::FightBoss() {
    fightBossButtonClicked = true;
    if (Node* button = GetWorld().SceneRoot().Find("fightBossButton")) button->SetActive(false);
    if (auto* spawner = Spawner()) {
        spawner->DontSpawnEnemies();
        spawner->SetRemainingEnemyHealth(0);
    }
    SetCurrentLevelNumber(Prefs().FailedBossLevelNumber());
    StartRoutine(FightBossRoutine());
}

Routine GameManager::FightBossRoutine() {
    co_await Wait(0.6);
    if (auto* spawner = Spawner()) spawner->DestroyAllEnemies();
    co_await Wait(0.4);
    SetBossLevelFailed(false);
    LevelEnded = true;
    LevelStart();
}

void GameManager::CheckForFightBossTutorial() {
    bool show = false;
    if (!BossFightHasShownToUser && BossLevelFailed()) {
        auto* spawner = Spawner();
        auto* towers = GetWorld().Get<TowerManager>();
        double health = spawner ? spawner->GetBossHealth(Prefs().FailedBossLevelNumber()) : 0;
        if (health > 0 && towers) {
            double power = towers->GetPowerOfTowersInFirePosition();
            show = power * 3 * speedMultiplier > health * static_cast<double>(0.8f);
        }
    }
    ShowFightBossTutorial = show;
}

// --- saving and the scene -------------------------------------------------------------------------

void GameManager::SaveProcess() {
    auto* towers = GetWorld().Get<TowerManager>();
    if (towers) towers->SaveTowersPosition();
    if (auto* cards = GetWorld().Get<CardManager>()) cards->SaveCardsState();
    if (towers) towers->SaveTowersState();
}

void GameManager::CheckIfNewAreaShouldOpen() {
    if (tempAreaNumber < currentArea) IsPlayPaused = true;
}

void GameManager::CleanMemory() {
    // Parsed layouts are the only loaded resources; what is still in use is parsed again on demand.
    if (auto* layouts = GetWorld().Get<LayoutLibrary>()) layouts->ReleaseCached();
}

// --- the level strip ------------------------------------------------------------------------------

std::string GameManager::GetLevelBoxSprite(int levelNumber) const {
    auto* spawner = Spawner();
    EnemyType type = spawner ? spawner->GetCurrentLevelEnemyType(levelNumber) : EnemyType::Purple;
    switch (type) {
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

void GameManager::UpdageLevelNumbersUI() {
    Node& scene = GetWorld().SceneRoot();
    std::vector<Node*> boxes, texts;
    for (int j = 0;; ++j) {
        Node* box = scene.Find("levelBox" + std::to_string(j));
        if (!box) break;
        boxes.push_back(box);
        texts.push_back(scene.Find("levelBoxText" + std::to_string(j)));
    }
    const int n = static_cast<int>(boxes.size());
    const int r = CurrentRoundNumberInArea;
    const int levels = currentArea >= 0 && static_cast<std::size_t>(currentArea) < numberOfLevelsInArea.size()
                           ? numberOfLevelsInArea[static_cast<std::size_t>(currentArea)]
                           : 0;
    // A box's text is its child here, so the box's alpha is what both show; the text keeps 1 of its
    // own.
    auto setAlpha = [](Node* box, Node* text, float alpha) {
        box->alpha = alpha;
        box->Touch();
        if (text) {
            text->alpha = 1;
            text->Touch();
        }
    };
    int number = sumOfPreviousAreaLevels + 4 * r - 4;
    int k = 4 * r - 4;
    bool highlighted = false;
    for (int j = 0; j < n; ++j) {
        Node* box = boxes[static_cast<std::size_t>(j)];
        Node* text = texts[static_cast<std::size_t>(j)];
        // In an area's last, shorter round the leading boxes stay hidden, so the area's last level
        // sits in the last box.
        bool shown = j > 4 * r + n - levels - 5;
        box->SetActive(shown);
        setAlpha(box, text, 0.43f);
        if (!shown) continue;
        ++number;
        if (text) {
            if (!text->text) text->text = TextPart{};
            text->text->term.clear();
            text->text->text = std::to_string(number);
        }
        if (j != n - 1) {
            if (!box->image) box->image = ImagePart{};
            box->image->sprite = GetLevelBoxSprite(number);
        }
        if (!highlighted && CurrentLevelNumberInArea == k + 1) {
            setAlpha(box, text, 1);
            highlighted = true;
        }
        ++k;
    }
    if (Node* bar = scene.Find("levelProgressBar")) {
        if (!bar->image) bar->image = ImagePart{};
        bar->image->fill =
            levels > 0 ? static_cast<float>(CurrentLevelNumberInArea) / static_cast<float>(levels) : 0;
        bar->Touch();
    }
    if (Node* button = scene.Find("fightBossButton")) button->SetActive(BossLevelFailed());
    // The fight-boss introduction of the tutorial follows here once the tutorial exists.
}

void GameManager::RateUsManager() {
    const auto& prefs = Prefs();
    const auto* build = GetWorld().Get<BuildConstants>();
    if (prefs.IsUserRatedUs() || (build && build->MARKET_NAME == MarketName::Test) ||
        prefs.RateUsShownInLevelNumber() != 0 || currentLevelNumber <= 20)
        return;
    // The internet probe and the rating popup follow here once start-up's services exist.
}

}  // namespace bv
