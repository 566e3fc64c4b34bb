#include "backend/headless/Bot.h"

#include <algorithm>
#include <ctime>
#include <ostream>

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerCatalogue.h"
#include "board/TowerGeneral.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "cards/Card.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "session/GameApp.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "shop/ShopManager.h"
#include "tutorial/TutorialManager.h"

namespace bv {

namespace {

// A tower on the board as the bot sees it.
struct Placed {
    UITower* tower;
    Node* position;
    bool fire;
    int index;
};

// After a level ends the game takes a second to wrap it up and another to start the next; the
// fight-boss decision waits for the game's own hint, which is computed then.
constexpr double kSettleSeconds = 2.5;
// A level the bot cannot end at all (a wave that never comes) is given up after this long.
constexpr double kLongestLevelSeconds = 600;
constexpr double kSettleAfterDrag = 0.45;

bool Usable(const UITower* t) {
    return t && !t->IsMerging && !t->GetNode().IsDestroyed() && t->GetNode().raycastTarget;
}

bool OpenFirePosition(const PositionManager& positions, const Node* position, int index) {
    auto it = positions.firePositionDic.find(index);
    if (it == positions.firePositionDic.end() || it->second.IsLocked || !it->second.Visible) return false;
    return !position->dropTarget || position->dropTarget->enabled;
}

std::vector<Placed> BoardTowers(const GameCanvasUIManager& canvas, const PositionManager& positions) {
    std::vector<Placed> out;
    for (std::size_t i = 0; i < canvas.mergeArea.size(); ++i)
        if (UITower* t = GameCanvasUIManager::TowerIn(canvas.mergeArea[i]); Usable(t))
            out.push_back({t, canvas.mergeArea[i], false, static_cast<int>(i)});
    for (std::size_t i = 0; i < canvas.fireArea.size(); ++i)
        if (UITower* t = GameCanvasUIManager::TowerIn(canvas.fireArea[i]);
            Usable(t) && OpenFirePosition(positions, canvas.fireArea[i], static_cast<int>(i)))
            out.push_back({t, canvas.fireArea[i], true, static_cast<int>(i)});
    return out;
}

}  // namespace

double Bot::Now() {
    return host_.app().GetWorld().TimeSeconds();
}

double Bot::Strength(const UITower& tower) {
    const TowerGeneral* kind = tower.itower;
    if (!kind) return tower.mergeLevel;
    float interval = kind->FireInterval();
    return interval > 0 ? (kind->ImpactDamage() + kind->TotalDamageOverTime()) / interval : 0;
}

namespace {

// Where a stored lesson step stands in the lesson's course: the chest's steps 100 and 110 come
// between 10 and 11, step 200 between 15 and 16.
double StepOrder(int step) {
    if (step == 100) return 10.3;
    if (step == 110) return 10.6;
    if (step == 200) return 15.5;
    return step;
}

}  // namespace

bool Bot::StartAt(int level, std::string* error) {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    if (game && game->CurrentLevelNumber() == level) return true;
    // As a profile that has reached the level: it is the current one and the one before is passed.
    PlayerPrefsManager& prefs = app.Prefs();
    prefs.SetCurrentLevel(level);
    // The map opens the stored area: the one the level lies in.
    int area = 1;
    for (int left = level; static_cast<std::size_t>(area) + 1 < prefs.numberOfLevelsInArea.size() &&
                           left > prefs.numberOfLevelsInArea[static_cast<std::size_t>(area)];
         ++area)
        left -= prefs.numberOfLevelsInArea[static_cast<std::size_t>(area)];
    prefs.SetCurrentArea(area);
    if (prefs.LastPassedLevel() < level - 1) prefs.SetLastPassedLevel(level - 1);
    // Such a profile has been through the lessons of the levels before it: the board lesson of the
    // first levels, and from level 9 on the first boss chest's card lesson, which showed the cards
    // button (the lessons of the shop and the boosters come later, from level 15 on).
    const int lessonStep = level >= 13 ? 19 : level >= 9 ? 16 : level >= 3 ? 100 : 0;
    if (lessonStep > 0 && StepOrder(prefs.TutorialStep()) < StepOrder(lessonStep))
        prefs.SetTutorialStep(lessonStep);
    if (level >= 9) prefs.SetShowCardViewButton(true);
    if (!host_.restart(error) || !EnterArea(error)) return false;
    game = host_.app().Game();
    if (!game || game->CurrentLevelNumber() != level) {
        if (error) *error = "the game did not start at level " + std::to_string(level);
        return false;
    }
    return true;
}

bool Bot::TryStartFromMap() {
    GameApp& app = host_.app();
    if (app.SceneName() != "_Map" || app.Levels().Changing()) return false;
    Node* start = app.GetWorld().SceneRoot().Find("startButton");
    if (!start || !start->ActiveInHierarchy()) return false;
    Tap(*start);
    return true;
}

bool Bot::EnterArea(std::string* error) {
    // The loader fetches its configuration and fades to the map; the map's button opens the area.
    constexpr double kLongestStart = 60;
    const double until = Now() + kLongestStart;
    bool tapped = false;
    while (Now() < until) {
        GameApp& app = host_.app();
        if (app.Game() && !app.Levels().Changing()) return true;
        if (!tapped) tapped = TryStartFromMap();
        host_.frame(kSimFrame);
    }
    if (error) *error = "the game did not reach an area from " + host_.app().SceneName();
    return false;
}

Bot::Outcome Bot::Play(int firstLevel, int lastLevel) {
    Outcome out;
    firstLevel = std::max(firstLevel, kFirstPlayableLevel);
    lastLevel = std::max(lastLevel, firstLevel);
    stallAttempts = host_.app().Services().settings.GetWhole("BOT_STALL_LEVELS", stallAttempts, 1);
    out.firstLevel = firstLevel;
    out.lastLevel = lastLevel;
    out.highestPassed = firstLevel - 1;
    outcome_ = &out;
    std::string error;
    if (!StartAt(firstLevel, &error)) {
        out.stopReason = "cannot start at level " + std::to_string(firstLevel) + ": " + error;
        return out;
    }
    progress_ << "bot: playing levels " << firstLevel << "-" << lastLevel << "\n" << std::flush;

    const std::clock_t cpuStart = std::clock();
    const double start = Now();
    lastEnd_ = start;
    std::size_t seen = 0;
    nextThink_ = start;
    for (;;) {
        host_.frame(kSimFrame);
        Observe(out);
        if (out.levels.size() != seen) {
            seen = out.levels.size();
            lastEnd_ = Now();
        }
        if (out.finished || !out.stopReason.empty()) break;
        if (Now() - lastEnd_ > kLongestLevelSeconds) {
            out.stopReason =
                "no level ended for " + std::to_string(static_cast<int>(kLongestLevelSeconds)) +
                " game seconds at level " +
                std::to_string(host_.app().Game() ? host_.app().Game()->CurrentLevelNumber() : 0);
            break;
        }
        if (Now() >= nextThink_ - 1e-9) nextThink_ = Now() + Act();
    }
    out.gameSeconds = Now() - start;
    out.cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return out;
}

void Bot::Observe(Outcome& out) {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    if (!game) return;
    EnemySpawner* spawner = &app.Scene()->spawner;

    if (!attempt_) {
        if (game->LevelEnded || spawner->spawnedEnemies.empty()) return;
        Attempt a;
        a.level = game->CurrentLevelNumber();
        a.boss = game->CurrentLevelType() == LevelType::Boss;
        a.enemyType = a.boss ? "Boss" : EnemyTypeName(spawner->GetCurrentLevelEnemyType(a.level));
        a.startTime = Now();
        attempt_ = a;
    }
    Attempt& a = *attempt_;
    if (game->LevelEnded) {
        Finish(out, true);
        return;
    }
    if (spawner->spawnedEnemies.empty()) {
        // The end zone failed the level, started it again and cleared the road within one frame.
        Finish(out, false);
        return;
    }
    for (const Enemy* e : spawner->spawnedEnemies) {
        if (e->IsBoss()) {
            a.bossHealth = e->CurrentHealth();
        } else if (e->ID() > a.maxId) {
            a.maxId = e->ID();
            a.unitHealth = e->CurrentHealth();
        }
    }
    a.source = game->GamePlaySourceEnergy;
    a.sink = game->GamePlaySinkEnergy;
    NoteBoosters();
}

void Bot::Finish(Outcome& out, bool passed) {
    Attempt a = *attempt_;
    attempt_.reset();
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    LevelRecord r;
    r.attempt = ++attempts_;
    r.level = a.level;
    r.boss = a.boss;
    r.enemyType = a.enemyType;
    r.passed = passed;
    r.gameSeconds = Now() - a.startTime;
    if (passed && game) {
        // The pass leaves the level's sums standing; a loss starts the level again at once, so
        // they are the last ones seen.
        a.source = game->GamePlaySourceEnergy;
        a.sink = game->GamePlaySinkEnergy;
    }
    r.energyEarned = a.source;
    r.energySpent = a.sink;
    // A loss leaves the board as it was, so its damage rate now is the one the level ended with.
    SceneContext* scene = app.Scene();
    if (scene) r.towerPower = scene->towers.GetPowerOfTowersInFirePosition();
    r.waveHealth = a.boss ? a.bossHealth : a.unitHealth * a.maxId;
    if (a.boss) r.bossRemaining = passed ? 0 : app.Prefs().LastBossFailRemainigHealthRatio();
    if (scene)
        for (const auto* side : {&scene->canvas.mergeArea, &scene->canvas.fireArea})
            for (Node* p : *side)
                if (UITower* t = GameCanvasUIManager::TowerIn(p)) {
                    ++r.towers;
                    r.bestMergeLevel = std::max(r.bestMergeLevel, t->mergeLevel);
                }
    if (scene) {
        r.coins = scene->wallet.Coins();
        r.gems = scene->wallet.Gems();
        for (const auto& [name, state] : scene->cards.AllCardsState) r.cardLevels += state.upgradeLevel;
    }
    r.chestsOpened = chestsOpened_;
    r.autoMergeOn = a.boosterOn[0];
    r.attack2xOn = a.boosterOn[1];
    r.energy2xOn = a.boosterOn[2];
    out.levels.push_back(r);
    if (onLevel) onLevel(r);

    if (a.boss && !passed) {
        passesSinceBossLoss_ = 0;
        breakDue_ = true;
    }
    if (passed && game && game->BossLevelFailed()) ++passesSinceBossLoss_;
    if (passed && r.level > out.highestPassed) {
        out.highestPassed = r.level;
        sinceProgress_ = 0;
    } else {
        ++sinceProgress_;
    }
    progress_ << "bot: level " << r.level << (r.boss ? " (boss)" : "") << (passed ? " passed" : " lost")
              << " in " << static_cast<int>(r.gameSeconds + 0.5) << " s, power "
              << static_cast<long long>(r.towerPower + 0.5) << ", " << r.towers
              << " towers, best merge level " << r.bestMergeLevel << "\n"
              << std::flush;
    if (passed && r.level >= out.lastLevel) {
        out.finished = true;
        out.stopReason = "passed level " + std::to_string(r.level);
    } else if (sinceProgress_ >= stallAttempts) {
        out.stopReason = "stalled: " + std::to_string(sinceProgress_) +
                         " levels in a row without passing level " + std::to_string(out.highestPassed + 1);
    }
}

double Bot::Act() {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    // A new area opened: the map shows it, and its start button goes on.
    if (!game) return TryStartFromMap() ? kSettleAfterDrag : thinkSeconds;
    SceneContext& scene = *app.Scene();
    if (TryAnswerScreen()) return kSettleAfterDrag;
    // The tutorial holds the waves while it teaches the board; the board still takes the player's
    // hand then.
    const bool lesson = !scene.tutorial.IsOver();
    if (game->IsPlayPaused && !lesson) return thinkSeconds;
    // The boosters and the breaks wait while a lesson holds the waves; the lesson's own highlight
    // was answered above.
    if (!game->IsPlayPaused && TryTakeABreak()) return thinkSeconds;
    if (!game->IsPlayPaused && TryBooster()) return kSettleAfterDrag;
    if (TryFightBoss()) return thinkSeconds;
    // A merge or a swap animates for 0.4 s; the bot lets it settle before it looks again.
    if (TryFillFirePositions(scene.canvas, scene.positions) || TryMerge(scene.canvas, scene.positions))
        return kSettleAfterDrag;
    if (TryCreate(scene.canvas, scene.positions)) return thinkSeconds;
    if (TryTrash(scene.canvas, scene.positions)) return kSettleAfterDrag;
    return thinkSeconds;
}

bool Bot::TryTrash(GameCanvasUIManager& canvas, const PositionManager& positions) {
    GameManager* game = host_.app().Game();
    Node* trash = canvas.trash;
    if (!trash || game->EnergyAmount() < game->TowerSpawnerCost()) return false;
    // Only a full merge grid with nothing to merge: the weakest waiting tower makes room for a new one.
    UITower* weakest = nullptr;
    for (std::size_t i = 0; i < canvas.mergeArea.size(); ++i) {
        if (!positions.IsMergePositionAvailable(static_cast<int>(i))) continue;
        UITower* t = GameCanvasUIManager::TowerIn(canvas.mergeArea[i]);
        if (!t) return false;
        if (Usable(t) && (!weakest || Strength(*t) < Strength(*weakest))) weakest = t;
    }
    if (!weakest) return false;
    progress_ << "bot: throws away a level " << weakest->mergeLevel << " tower\n";
    Drag(weakest->GetNode().WorldPosition(), trash->WorldPosition());
    return true;
}

bool Bot::TryFightBoss() {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    if (!game->BossLevelFailed() || attempt_ || passesSinceBossLoss_ < 1) return false;
    if (Now() - lastEnd_ < kSettleSeconds) return false;
    // The game's own hint says when the fire positions should beat the boss; without it the bot
    // tries again after a second pass of the level before.
    if (!game->ShowFightBossTutorial && passesSinceBossLoss_ < 2) return false;
    Node* button = app.GetWorld().SceneRoot().Find("fightBossButton");
    if (!button || !button->ActiveInHierarchy()) return false;
    progress_ << "bot: fight boss (level " << app.Prefs().FailedBossLevelNumber() << ")\n";
    Tap(*button);
    passesSinceBossLoss_ = 0;
    return true;
}

namespace {

// A card whose next upgrade the held copies and coins pay for.
bool UpgradeAffordable(SceneContext& scene, CardName name) {
    const CardManager& cards = scene.cards;
    const int required = cards.GetUpgradeRequiredCard(name);
    const CardState& s = cards.State(name);
    return required > 0 && !s.isLocked && !s.isMaxUpgrade && s.gainedCards >= required &&
           scene.wallet.Coins() >= cards.GetUpgradeRequiredCoin(name);
}

// A higher tier of a race that fights, owned and not yet the race's tower: the bot makes it active.
// (It never brings in a fifth race, which would ask which race to drop.)
bool BetterTierToUse(SceneContext& scene, CardName name) {
    auto race = TowerManager::GetTowerRace(name);
    auto tier = GetTowerType(name);
    if (!race || !tier || scene.cards.State(name).isLocked || !scene.towers.IsActiveRace(*race)) return false;
    auto active = scene.towers.GetActiveTowers();
    for (const auto& [r, t] : active)
        if (r == *race) return static_cast<int>(*tier) > static_cast<int>(t);
    return false;
}

// The bot's rule for its coins: the tower creator first (every new tower starts higher), then the
// extra merge spot, then the cards of the towers that fight, highest tier first, then the rest.
std::vector<CardName> UpgradeOrder(SceneContext& scene) {
    std::vector<CardName> order{CardName::TowerSpawner, CardName::TowerSpot};
    const auto active = scene.towers.GetActiveTowers();
    std::vector<CardName> fighting;
    for (const auto& [race, tier] : active) fighting.push_back(TowerManager::GetCardName(race, tier));
    std::sort(fighting.begin(), fighting.end(), [](CardName a, CardName b) {
        return static_cast<int>(*GetTowerType(a)) > static_cast<int>(*GetTowerType(b));
    });
    order.insert(order.end(), fighting.begin(), fighting.end());
    for (CardName n : AllCardNames())
        if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
    return order;
}

}  // namespace

bool Bot::TryAnswerScreen() {
    GameApp& app = host_.app();
    PopupManager& popups = app.Popups();
    // The highlight lies over everything while it shows: what it points at is the only answer.
    TutorialManager* tutorial = app.Scene() ? &app.Scene()->tutorial : nullptr;
    if (tutorial && tutorial->HighlightShown()) {
        progress_ << "bot: taps the tutorial's highlight (step " << tutorial->tutorialStep << ")\n";
        Tap(*tutorial->highlightButton);
        return true;
    }
    const auto visible = popups.VisiblePopups();
    if (visible.empty()) offerAdFor_.clear();
    if (!visible.empty()) {
        // The popup in front is the one shown last: the last of its siblings.
        std::string frontName = visible.back();
        std::size_t frontIndex = 0;
        for (const auto& name : visible) {
            Popup* p = popups.Get(name);
            if (!p || !p->root || !p->root->Parent()) continue;
            const auto& siblings = p->root->Parent()->Children();
            for (std::size_t i = 0; i < siblings.size(); ++i)
                if (siblings[i].get() == p->root && i >= frontIndex) {
                    frontIndex = i;
                    frontName = name;
                }
        }
        if (WatchingAd(frontName) || TryCardScreen(frontName) || TryOfferPopup(frontName)) return true;
        Popup* front = popups.Get(frontName);
        // The settings need no answer: they are closed.
        Node* close = front && frontName == "SettingsPopup" ? front->root->Find("closeButton") : nullptr;
        Node* ok = close ? close : front ? front->Button(0) : nullptr;
        if (!ok || !ok->ActiveInHierarchy()) return false;
        progress_ << "bot: closes " << frontName << "\n";
        Tap(*ok);
        return true;
    }
    return TryChest() || TryShop() || TryUpgradeCards();
}

bool Bot::TryShop() {
    GameApp& app = host_.app();
    ShopManager& shop = app.Scene()->shop;
    Node& root = app.GetWorld().SceneRoot();
    Node* freeChest = root.Find("buttonFreeChest");
    const bool freeChestReady = freeChest && shop.FreeChestTimeRemaining() <= 0;
    if (shop.ShopVisible()) {
        if (freeChestReady && freeChest->ActiveInHierarchy()) {
            progress_ << "bot: takes the free chest\n";
            if (outcome_) ++outcome_->freeChests;
            Tap(*freeChest);
            return true;
        }
        Node* close = root.Find("shopViewCloseBtn");
        if (close) Tap(*close);
        return close != nullptr;
    }
    // Between the waves a player looks in for the free chest once its four hours are over.
    Node* button = root.Find("shopViewButton");
    if (!freeChestReady || !button || !button->ActiveInHierarchy() || !app.Popups().MainViewVisible())
        return false;
    progress_ << "bot: opens the shop for the free chest\n";
    Tap(*button);
    return true;
}

bool Bot::TryCardScreen(const std::string& front) {
    GameApp& app = host_.app();
    Popup* p = app.Popups().Get(front);
    if (!p || !p->root) return false;
    Node* close = p->root->Find("ButtonClose");
    if (front == "ReplaceRacePopup") {
        if (close) Tap(*close);
        return close != nullptr;
    }
    if (front == "BoosterPopup") return AnswerBoosterPopup(*p);
    if (p->root->tag != "CardProperties") return false;
    Card* card = app.Scene()->cardScreens.PropertiesCard();
    Node* upgrade = p->Button(0);
    if (card && upgrade && upgrade->ActiveInHierarchy() && UpgradeAffordable(*app.Scene(), card->cardName)) {
        progress_ << "bot: upgrades " << CardNameText(card->cardName) << "\n";
        Tap(*upgrade);
        return true;
    }
    Node* use = p->Button(1);
    if (card && use && use->ActiveInHierarchy() && BetterTierToUse(*app.Scene(), card->cardName)) {
        progress_ << "bot: uses " << CardNameText(card->cardName) << "\n";
        Tap(*use);
        return true;
    }
    if (close) Tap(*close);
    return close != nullptr;
}

bool Bot::TryOfferPopup(const std::string& front) {
    // The help after a loss is turned down: the bot's levels measure the board and its boosters, and
    // a free extra item now and then would blur that. The idle reward's ad only adds energy.
    const bool adOffered = front == "IdlePopup";
    if (!adOffered && front != "SpecialOfferPopup" && front != "LevelFailPopup" &&
        front != "ReduceBossHealthPopup")
        return false;
    Popup* p = host_.app().Popups().Get(front);
    if (!p || !p->root) return false;
    Node* ad = adOffered ? p->Button(0) : nullptr;
    if (ad && offerAdFor_ != front && ad->ActiveInHierarchy()) {
        progress_ << "bot: watches an ad in " << front << "\n";
        offerAdFor_ = front;
        Tap(*ad);
        return true;
    }
    // Watched (or never offered): whatever the ad gave, the popup is closed if it still shows.
    offerAdFor_.clear();
    Node* close = p->root->Find("closeButton");
    if (!close || !close->ActiveInHierarchy()) return false;
    progress_ << "bot: closes " << front << "\n";
    Tap(*close);
    return true;
}

bool Bot::TryChest() {
    GameApp& app = host_.app();
    PopupManager& popups = app.Popups();
    Node& root = app.GetWorld().SceneRoot();
    if (popups.IsViewVisible("General", "ChestOpen")) {
        Node* open = root.Find("openChestButton");
        if (!open || !open->button || !open->button->interactable) return false;
        progress_ << "bot: opens the chest\n";
        Tap(*open);
        ++chestsOpened_;
        return true;
    }
    if (popups.IsViewVisible("General", "ChestResult")) {
        Node* claim = root.Find("claimChestBtn");
        if (!claim) return false;
        progress_ << "bot: claims the chest\n";
        Tap(*claim);
        return true;
    }
    return false;
}

bool Bot::TryUpgradeCards() {
    GameApp& app = host_.app();
    SceneContext& scene = *app.Scene();
    CardScreens& screens = scene.cardScreens;
    PopupManager& popups = app.Popups();
    Node& root = app.GetWorld().SceneRoot();
    Card* wanted = nullptr;
    for (CardName name : UpgradeOrder(scene))
        if ((UpgradeAffordable(scene, name) || BetterTierToUse(scene, name)) && screens.ListCard(name)) {
            wanted = screens.ListCard(name);
            break;
        }
    if (screens.CardsViewVisible()) {
        if (!wanted) {
            Node* close = root.Find("cardsViewCloseBtn");
            if (close) Tap(*close);
            return close != nullptr;
        }
        screens.ScrollCardListTo(*wanted);
        Tap(wanted->GetNode());
        return true;
    }
    if (!popups.MainViewVisible()) return false;
    bool affordable = false;
    for (CardName name : AllCardNames())
        affordable = affordable || UpgradeAffordable(scene, name) || BetterTierToUse(scene, name);
    Node* button = root.Find("cardsViewButton");
    if (!affordable || !button || !button->ActiveInHierarchy()) return false;
    progress_ << "bot: opens the cards\n";
    Tap(*button);
    return true;
}

bool Bot::TryMerge(GameCanvasUIManager& canvas, const PositionManager& positions) {
    auto board = BoardTowers(canvas, positions);
    // Two firing towers merge only when a waiting tower can take the place the merge frees.
    bool waiting = std::any_of(board.begin(), board.end(), [](const Placed& p) { return !p.fire; });
    const Placed* bestFrom = nullptr;
    const Placed* bestTo = nullptr;
    for (std::size_t i = 0; i < board.size(); ++i)
        for (std::size_t j = i + 1; j < board.size(); ++j) {
            const Placed& x = board[i];
            const Placed& y = board[j];
            if (x.tower->towerID != y.tower->towerID || x.tower->mergeLevel != y.tower->mergeLevel) continue;
            if (x.fire && y.fire && !waiting) continue;
            if (bestFrom && bestFrom->tower->mergeLevel <= x.tower->mergeLevel) continue;
            // The merged tower stays where the one dropped on stands: in a fire position if either
            // is there, otherwise in the lower merge position.
            if (x.fire != y.fire) {
                bestFrom = x.fire ? &y : &x;
                bestTo = x.fire ? &x : &y;
            } else {
                bestFrom = x.index > y.index ? &x : &y;
                bestTo = x.index > y.index ? &y : &x;
            }
        }
    if (!bestFrom) return false;
    Drag(bestFrom->tower->GetNode().WorldPosition(), bestTo->position->WorldPosition());
    return true;
}

bool Bot::TryFillFirePositions(GameCanvasUIManager& canvas, const PositionManager& positions) {
    UITower* strongest = nullptr;
    for (Node* p : canvas.mergeArea)
        if (UITower* t = GameCanvasUIManager::TowerIn(p);
            Usable(t) && (!strongest || Strength(*t) > Strength(*strongest)))
            strongest = t;
    if (!strongest) return false;
    Node* weakestSpot = nullptr;
    double weakest = 0;
    for (std::size_t i = 0; i < canvas.fireArea.size(); ++i) {
        Node* p = canvas.fireArea[i];
        if (!OpenFirePosition(positions, p, static_cast<int>(i))) continue;
        UITower* t = GameCanvasUIManager::TowerIn(p);
        if (!t) {
            Drag(strongest->GetNode().WorldPosition(), p->WorldPosition());
            return true;
        }
        if (!Usable(t)) continue;
        if (!weakestSpot || Strength(*t) < weakest) {
            weakestSpot = p;
            weakest = Strength(*t);
        }
    }
    // Every open fire position is taken: a stronger tower takes the weakest one's place (they swap).
    if (!weakestSpot || Strength(*strongest) <= weakest * 1.0001) return false;
    Drag(strongest->GetNode().WorldPosition(), weakestSpot->WorldPosition());
    return true;
}

bool Bot::TryCreate(GameCanvasUIManager& canvas, const PositionManager& positions) {
    GameApp& app = host_.app();
    GameManager* game = app.Game();
    Node* button = canvas.towerSpawnerButton;
    if (!button || !button->ActiveInHierarchy()) return false;
    if (game->EnergyAmount() < game->TowerSpawnerCost()) return false;
    bool room = false;
    for (std::size_t i = 0; i < canvas.mergeArea.size() && !room; ++i)
        room = !GameCanvasUIManager::TowerIn(canvas.mergeArea[i]) &&
               positions.IsMergePositionAvailable(static_cast<int>(i));
    if (!room) return false;
    Tap(*button);
    return true;
}

void Bot::Tap(Node& node) {
    auto& pointer = host_.app().GetWorld().Pointer();
    Vec2 at = node.WorldPosition();
    pointer.Press(at);
    pointer.Release(at);
}

void Bot::Drag(Vec2 from, Vec2 to) {
    auto& pointer = host_.app().GetWorld().Pointer();
    pointer.Press(from);
    // A few steps, past the drag threshold, as a finger moves.
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) pointer.Move(from + (to - from) * (static_cast<float>(i) / steps));
    pointer.Release(to);
}

}  // namespace bv
