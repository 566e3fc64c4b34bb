/*
 * Turns the running game into JSON for the driver, and driver names into nodes. BuildStateReport
 * gathers the whole snapshot from small helpers, one for each part, and a part whose scene or game
 * is absent becomes null. ResolveNode finds the node a name points at, and BuildNodeReport
 * describes it. The ordered JSON type keeps the keys in the order they are set here. Resolving a
 * card name is more than a read, since it can scroll the card list.
 */
#include "app/StateReport.h"

#include <charconv>
#include <cmath>

#include "board/GameCanvasUIManager.h"
#include "board/TowerGeneral.h"
#include "board/UITower.h"
#include "cards/Card.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "cards/ChestManager.h"
#include "context/SceneContext.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "online/LeaderboardPopup.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "session/GameApp.h"
#include "session/GameManager.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace bv {

namespace {

const char* LevelTypeName(LevelType t) {
    return t == LevelType::Boss ? "Boss" : "Normal";
}

// Appends shown texts to `out`, parents before children. An inactive or destroyed node ends the
// descent, so a text under a hidden parent is left out even if its own node is active.
void CollectNotices(const Node& n, const Localization& loc, nlohmann::ordered_json& out) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return;
    if ((n.style == "notice" || n.style == "floatingText") && n.text) out.push_back(n.DisplayText(&loc));
    for (auto& c : n.Children()) CollectNotices(*c, loc, out);
}

// The living enemies of the wave in spawn order (the boss is the only one of a boss level).
nlohmann::ordered_json EnemiesReport(GameApp& app) {
    auto* spawner = app.Scene() ? &app.Scene()->spawner : nullptr;
    // Null means there is no scene; a scene without living enemies gives an empty list instead.
    if (!spawner) return nullptr;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Enemy* e : spawner->spawnedEnemies) {
        if (!e->Exists()) continue;
        Vec2 p = e->GetNode().WorldPosition();
        int level = app.Game() ? app.Game()->currentLevelNumber : 0;
        // The type is looked up by level, not by enemy, so all enemies other than a boss carry the
        // same one in a report.
        std::string type = e->IsBoss() ? "Boss" : EnemyTypeName(spawner->GetCurrentLevelEnemyType(level));
        // Positions are rounded to two decimals: 3.14159 becomes 314, then 3.14. The cast to
        // double comes first, because a float 3.14 would print with stray digits behind it.
        list.push_back({{"id", e->ID()},
                        {"type", type},
                        {"health", e->health},
                        {"x", std::round(static_cast<double>(p.x) * 100) / 100},
                        {"y", std::round(static_cast<double>(p.y) * 100) / 100},
                        {"shielded", e->isShielded}});
    }
    return list;
}

// Per position null or the tower's race, tier and merge level.
// The chest being opened, presented or waiting for its claim: its stage and what it holds.
nlohmann::ordered_json ChestReport(GameApp& app) {
    if (!app.Scene()) return nullptr;
    const ChestManager& chests = app.Scene()->chests;
    // Made an array up front so that nothing pending prints as [] and not as null. Each entry is
    // itself a two-element array: the card's path and the amount.
    nlohmann::ordered_json pending = nlohmann::ordered_json::array();
    for (const auto& [card, amount] : chests.pending) pending.push_back({card->path, amount});
    return {{"stage", chests.StateName()}, {"pending", pending}};
}

// An empty position still takes its place in the list, so an index here is the index in the area:
// towers at 0 and 2 of three positions give a tower, null, a tower.
nlohmann::ordered_json BoardSideReport(GameApp& app, bool fire) {
    auto* canvas = app.Scene() ? &app.Scene()->canvas : nullptr;
    if (!canvas) return nullptr;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (Node* position : fire ? canvas->fireArea : canvas->mergeArea) {
        UITower* t = GameCanvasUIManager::TowerIn(position);
        if (!t) {
            list.push_back(nullptr);
            continue;
        }
        nlohmann::ordered_json j;
        j["race"] = TowerRaceName(t->towerRace);
        // Both branches are wrapped because the two sides of ?: need one common type. A tower
        // without an `itower` reports a null tier but keeps its race and level.
        j["tier"] = t->itower ? nlohmann::ordered_json(TowerTypeName(t->itower->towerType()))
                              : nlohmann::ordered_json(nullptr);
        j["level"] = t->mergeLevel;
        list.push_back(j);
    }
    return list;
}

// The leaderboard popup while it shows: its tab, whether it loads or failed, and both lists' rows
// as the screen shows them.
nlohmann::ordered_json LeaderboardReport(GameApp& app) {
    // Visibility is checked first, so a popup that exists but is hidden reports null, the same as
    // one that is absent.
    if (!app.Popups().IsVisible(LeaderboardPopup::kName)) return nullptr;
    Popup* popup = app.Popups().Get(LeaderboardPopup::kName);
    const LeaderboardPopup* board = popup ? popup->root->GetComponent<LeaderboardPopup>() : nullptr;
    if (!board) return nullptr;
    // Shared by both lists so their rows carry the same keys; a list without rows gives [].
    auto rows = [](const std::vector<LeaderboardRowText>& list) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& r : list)
            out.push_back({{"rank", r.rank},
                           {"name", r.name},
                           {"nakamaName", r.nakamaName},
                           {"level", r.level},
                           {"towersPower", r.towersPower},
                           {"score", r.score},
                           {"own", r.own}});
        return out;
    };
    return {{"tab", board->ActiveTab()},
            {"loading", board->Loading()},
            {"failed", board->Failed()},
            {"area", rows(board->AreaRows())},
            {"tops", rows(board->TopsRows())}};
}

}  // namespace

nlohmann::ordered_json BuildStateReport(GameApp& app) {
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    s["scene"] = app.SceneName();
    GameManager* gm = app.Game();
    // Calls `f` only when there is a game manager, so the getters below can take a reference
    // without checks of their own. Without one, each of these keys is still present, as null.
    auto orNull = [gm](auto f) -> nlohmann::ordered_json {
        return gm ? nlohmann::ordered_json(f(*gm)) : nlohmann::ordered_json(nullptr);
    };
    s["level"] = orNull([](GameManager& g) { return g.currentLevelNumber; });
    s["area"] = orNull([](GameManager& g) { return g.currentArea; });
    s["levelInArea"] = orNull([](GameManager& g) { return g.CurrentLevelNumberInArea; });
    s["round"] = orNull([](GameManager& g) { return g.CurrentRoundNumberInArea; });
    s["levelType"] = orNull([](GameManager& g) { return std::string(LevelTypeName(g.CurrentLevelType())); });
    s["levelEnded"] = orNull([](GameManager& g) { return g.LevelEnded; });
    s["paused"] = orNull([](GameManager& g) { return g.IsPlayPaused; });
    s["energy"] = orNull([](GameManager& g) { return g.EnergyAmount(); });
    s["coins"] = orNull([](GameManager& g) { return g.CoinAmount(); });
    s["gems"] = orNull([](GameManager& g) { return g.GemAmount(); });
    s["towerCost"] = orNull([](GameManager& g) { return g.towerSpawnerCost; });
    s["killReward"] = orNull([](GameManager& g) { return g.enemyKillingReward; });
    // Off the game scene (the loader, the map) its fields are null.
    s["bossPending"] = orNull([&app](GameManager&) { return app.Prefs().BossLevelFailed(); });
    // The step the tutorial is at, also one it does not store.
    s["tutorialStep"] = app.Scene() ? nlohmann::ordered_json(app.Scene()->tutorial.tutorialStep)
                                    : nlohmann::ordered_json(nullptr);
    s["merge"] = BoardSideReport(app, false);
    s["fire"] = BoardSideReport(app, true);
    s["enemies"] = EnemiesReport(app);
    // Seconds left of each booster (0 when it does not run).
    if (SceneContext* scene = app.Scene()) {
        // The three values are read from the scene's UI manager, so without a scene the whole
        // object is null, not three zeros that would read as boosters not running.
        const UIManager& ui = scene->uiManager;
        s["boosters"] = {{"autoMerge", ui.autoMergeTimeRemaining()},
                         {"attack2x", ui.attack2xTimeRemaining()},
                         {"energy2x", ui.energy2xTimeRemaining()}};
    } else {
        s["boosters"] = nullptr;
    }
    s["popups"] = app.Popups().VisiblePopups();
    s["queue"] = app.Popups().Queue();
    s["views"] = app.Popups().VisibleViews();
    nlohmann::ordered_json notices = nlohmann::ordered_json::array();
    // Only the scene's tree is walked; a notice under the persistent root would not appear.
    CollectNotices(app.GetWorld().SceneRoot(), app.Loc(), notices);
    s["notices"] = notices;
    s["chest"] = ChestReport(app);
    s["upgradableCards"] = app.Scene() ? nlohmann::ordered_json(app.Scene()->cards.GetUpgradableCardNum())
                                       : nlohmann::ordered_json(nullptr);
    s["leaderboard"] = LeaderboardReport(app);
    return s;
}

// Tries the forms of a name in turn: popup part, card, path, plain name. Null when the form that
// applies finds nothing. The order matters, as the first two look like paths as well.
Node* ResolveNode(GameApp& app, const std::string& name) {
    // A popup part: POPUP/label|image|button/INDEX
    auto first = name.find('/');
    if (first != std::string::npos) {
        auto second = name.find('/', first + 1);
        if (second != std::string::npos) {
            // "BoosterPopup/button/1" has its slashes at 12 and 19, which gives "BoosterPopup",
            // the 6 characters "button", and "1".
            std::string popup = name.substr(0, first);
            std::string kind = name.substr(first + 1, second - first - 1);
            std::string index = name.substr(second + 1);
            // Only a known kind with an all-digit index makes a popup part; anything else with two
            // slashes goes on to be read as a card or a path.
            if ((kind == "label" || kind == "image" || kind == "button") && !index.empty() &&
                index.find_first_not_of("0123456789") == std::string::npos) {
                Popup* p = app.Popups().Get(popup);
                std::size_t i = 0;
                // An index past what a size_t holds names no part, as one past the popup's parts.
                auto [end, fault] = std::from_chars(index.data(), index.data() + index.size(), i);
                // From here the answer is final: a missing popup gives null and is not tried again
                // as a path.
                if (!p || fault != std::errc() || end != index.data() + index.size()) return nullptr;
                return kind == "label" ? p->Label(i) : kind == "image" ? p->Image(i) : p->Button(i);
            }
        }
    }
    // A card view of the card list, or a part of it: card/NAME[/PART] ("card/PoisonTower2/TextLevel").
    if (name.rfind("card/", 0) == 0 && app.Scene()) {
        CardScreens& screens = app.Scene()->cardScreens;
        screens.CardsView();
        // The search starts at 5, past the slash of "card/" itself. In
        // "card/PoisonTower2/TextLevel" it finds 17, so the name is the 12 characters between and
        // the part is "TextLevel".
        const auto slash = name.find('/', 5);
        const std::string cardName =
            name.substr(5, slash == std::string::npos ? std::string::npos : slash - 5);
        for (CardName c : AllCardNames())
            if (cardName == CardNameText(c))
                if (Card* card = screens.ListCard(c)) {
                    // The list scrolls to the card, as a player scrolls to what they want to tap.
                    if (screens.CardsViewVisible()) screens.ScrollCardListTo(*card);
                    // Without a part the card's own node is the answer; with one, the path is
                    // followed below that node.
                    return slash == std::string::npos ? &card->GetNode()
                                                      : card->GetNode().FindPath(name.substr(slash + 1));
                }
        // In a scene, a "card/" name that matches no listed card ends here; without a scene it is
        // searched for as an ordinary path.
        return nullptr;
    }
    Node& scene = app.GetWorld().SceneRoot();
    if (first != std::string::npos) {
        // A path: the first name is found anywhere, the rest are its descendants in order.
        Node* head = scene.Find(name.substr(0, first));
        // "mergeArea/0" finds "mergeArea" first and then follows "0" from it. Paths are looked up
        // under the scene root only.
        return head ? head->FindPath(name.substr(first + 1)) : nullptr;
    }
    // The scene goes first, so its node wins over one of the same name under the persistent root.
    if (Node* n = scene.Find(name)) return n;
    return app.GetWorld().PersistentRoot().Find(name);
}

// Gives the same keys whether or not the node is found, so a reader can rely on them and look at
// "exists" to tell the cases apart.
nlohmann::ordered_json BuildNodeReport(GameApp& app, const std::string& name) {
    Node* n = ResolveNode(app, name);
    nlohmann::ordered_json j{{"name", name}, {"exists", n != nullptr}};
    if (!n) {
        for (const char* k : {"visible", "text", "interactable", "alpha", "fill"}) j[k] = nullptr;
        return j;
    }
    j["visible"] = n->ActiveInHierarchy();
    // Null says the node has no text at all, which differs from a text that is empty;
    // "interactable" and "fill" are null in the same way without a button or an image.
    j["text"] =
        n->text ? nlohmann::ordered_json(n->DisplayText(&app.Loc())) : nlohmann::ordered_json(nullptr);
    j["interactable"] =
        n->button ? nlohmann::ordered_json(n->button->interactable) : nlohmann::ordered_json(nullptr);
    j["alpha"] = n->WorldAlpha();
    j["fill"] = n->image ? nlohmann::ordered_json(n->image->fill) : nlohmann::ordered_json(nullptr);
    return j;
}

}  // namespace bv
