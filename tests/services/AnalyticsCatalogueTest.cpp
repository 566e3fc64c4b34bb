// Every analytics event the game sends, one row each: the player's action that raises it, played
// through the real managers of a booted game, and the events the recording sink must then hold —
// service, kind, every field by name, in order, with its value. A row whose feature the game does
// not have yet keeps its expected events and is skipped until that feature raises them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "cards/CardManager.h"
#include "cards/ChestManager.h"
#include "context/AppContext.h"
#include "context/LevelFlags.h"
#include "context/Wallet.h"
#include "offers/GamePlaySpecialOffer.h"
#include "offers/IdlePopup.h"
#include "offers/SpecialOfferManager.h"
#include "offers/SpecialOfferPopup.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Popups.h"
#include "services/MarketFixture.h"
#include "services/RewardedAdManager.h"
#include "services/TapsellManager.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"
#include "support/ScriptedHttp.h"
#include "types/CardTypes.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

using Json = nlohmann::ordered_json;
using Events = std::vector<Json>;

// Stands for a value the action draws at random (a coin card's coins); its field must still be there.
const Json kAny = "<any>";

// The order of the fields is part of the expectation: `Json` keeps insertion order and
// `Difference` compares field by field in that order.
Json GaResource(const char* flow, const char* currency, Json amount, const std::string& itemType,
                const std::string& itemId) {
    return {{"service", "GameAnalytics"}, {"kind", "resource"},   {"flow", flow},    {"currency", currency},
            {"amount", amount},           {"itemType", itemType}, {"itemId", itemId}};
}

Json MetrixAttributes(std::initializer_list<std::pair<const char*, Json>> attributes) {
    // Starts as an empty object, so that an empty list gives {} and not null.
    Json a = Json::object();
    for (const auto& [k, v] : attributes) a[k] = v;
    return a;
}

// A resource event as both services get it: GameAnalytics, then Metrix's "buypn" (all text).
Events Resource(const char* flow, const char* currency, Json amount, const std::string& itemType,
                const std::string& itemId, int level) {
    // Metrix gets the amount as text, so 1200 becomes "1200". The wildcard has to pass through as
    // it is: dumped, it would gain quotes, stop being equal to `kAny` and match nothing.
    Json text = amount == kAny ? kAny : Json(amount.dump());
    return {GaResource(flow, currency, amount, itemType, itemId),
            {{"service", "Metrix"},
             {"kind", "resource"},
             {"name", "buypn"},
             {"attributes", MetrixAttributes({{"FlowType", flow},
                                              {"Currency", currency},
                                              {"Amount", text},
                                              {"ItemType", itemType},
                                              {"ItemID", itemId},
                                              {"LevelNumber", std::to_string(level)},
                                              {"MetrixUserID", ""}})}}};
}

// What a start of the game sends before anything else in a Vesk build: the level manager's Metrix
// start-up.
Events StartUp() {
    // Rows that boot the game again in their action expect these two first. The second event's
    // name is the store, so a row with another market replaces it.
    return {{{"service", "Metrix"}, {"kind", "design"}, {"name", "pmxez"}},
            {{"service", "Metrix"}, {"kind", "store"}, {"name", "Google_International"}}};
}

Events Progression(const char* status, int level) {
    // The GameAnalytics half comes first and the Metrix half second. A publisher without Metrix
    // can therefore be described by taking element 0 alone.
    const std::string name = "Level " + std::to_string(level);
    return {
        {{"service", "GameAnalytics"}, {"kind", "progression"}, {"status", status}, {"progression", name}},
        {{"service", "Metrix"},
         {"kind", "progression"},
         {"name", "vaivp"},
         {"attributes", MetrixAttributes({{"ProgressionSatus", status},
                                          {"Progression01", name},
                                          {"Score", "0"},
                                          {"LevelNumber", std::to_string(level)},
                                          {"MetrixUserID", ""}})}}};
}

// The name is a `Json` and not a string so that `kAny` can stand for it. This form is for events
// without a value: if one is sent with a value, `Difference` reports a field too many.
Json Design(const Json& name) {
    return {{"service", "GameAnalytics"}, {"kind", "design"}, {"name", name}};
}
Json Design(const Json& name, Json value) {
    // The value differs by event: a level for the rating answers, the gems held for a click on the
    // offer icon, a count for a chest's cards.
    return {{"service", "GameAnalytics"}, {"kind", "design"}, {"name", name}, {"value", value}};
}
Json Ad(const char* action, const char* sdk, const char* placement) {
    // The placement is the kind of reward or request, such as "Energy2x" or "default", while the
    // ad type is the same for every ad row.
    return {{"service", "GameAnalytics"}, {"kind", "ad"},   {"action", action},
            {"adType", "RewardedVideo"},  {"sdkName", sdk}, {"placement", placement}};
}

Events operator+(Events a, const Events& b) {
    // `a` is a copy, so both operands stay as they were. Chained from left to right, the terms
    // read in the order the events are sent.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a successful purchase on Myket reports once the goods are granted (the market's price of
// 16850 is sent times ten).
Events Purchased(const char* product, int index, const char* token, int level) {
    // The level is sent only as text: as part of the design event's name and as a Metrix
    // attribute. The product index is text too, while the amounts stay numbers.
    const std::string levelText = std::to_string(level);
    return {{{"service", "GameAnalytics"},
             {"kind", "business"},
             {"currency", "IRR"},
             {"amount", 168500},
             {"itemType", "GemPack"},
             {"itemId", product},
             {"cartType", "Shop"}},
            Design("PurchaseInLevel:" + levelText),
            {{"service", "PublisherRevenue"},
             {"kind", "revenue"},
             {"store", "Myket"},
             {"token", token},
             {"productIndex", std::to_string(index)},
             {"amount", 168500}},
            {{"service", "Metrix"}, {"kind", "revenue"}, {"name", "asmud"}, {"amount", 168500}},
            {{"service", "Metrix"},
             {"kind", "design"},
             {"name", "igokx"},
             {"attributes", MetrixAttributes({{"ProductName", product},
                                              {"ProductPrice", "168500"},
                                              {"LevelNumber", levelText},
                                              {"MetrixUserID", ""},
                                              {"MarketName", "Myket"}})}}};
}

// Where `got` first differs from `want`: a field missing, extra or out of order, or another value.
std::string Difference(const Json& want, const Json& got, const std::string& at = "") {
    // The wildcard accepts any value, but by then the caller has matched the key, so the field
    // itself still has to be present in its place.
    if (want == kAny) return "";
    if (want.is_object()) {
        if (!got.is_object()) return at + ": not an object";
        auto w = want.begin();
        auto g = got.begin();
        // Both objects are walked in step, which makes order count: if {a, b} is wanted and {b, a}
        // was sent, the first pair already fails with field "b" where "a" belongs.
        for (; w != want.end() && g != got.end(); ++w, ++g) {
            if (w.key() != g.key())
                return at + ": field \"" + g.key() + "\" where \"" + w.key() + "\" belongs";
            // The path grows with each level, so a wrong amount inside the attributes is reported
            // as ".attributes.Amount" followed by both values. The first difference ends the
            // search.
            if (std::string d = Difference(w.value(), g.value(), at + "." + w.key()); !d.empty()) return d;
        }
        // The loop stops at the shorter object, so only one of the two can have fields left over
        // here.
        if (w != want.end()) return at + ": no field \"" + w.key() + "\"";
        if (g != got.end()) return at + ": a field \"" + g.key() + "\" too many";
        return "";
    }
    // Numbers compare by value across JSON number types, so an amount sent as 30.0 equals an
    // expected 30. The text "30" doesn't.
    return want == got ? "" : at + ": " + got.dump() + " in place of " + want.dump();
}

::testing::AssertionResult SameEvents(const Events& want, const Events& got) {
    // Both lists are written out before any comparison, so every failure shows the whole exchange
    // and not just the event that differs.
    std::string listing = "\nexpected:\n";
    for (const auto& e : want) listing += "  " + e.dump() + "\n";
    listing += "sent:\n";
    for (const auto& e : got) listing += "  " + e.dump() + "\n";
    // Checked before the loop, which uses one index for both lists.
    if (want.size() != got.size())
        return ::testing::AssertionFailure()
               << got.size() << " events in place of " << want.size() << listing;
    for (std::size_t i = 0; i < want.size(); ++i)
        if (std::string d = Difference(want[i], got[i]); !d.empty())
            return ::testing::AssertionFailure() << "event " << i << d << listing;
    return ::testing::AssertionSuccess();
}

// The market's list as the billing service delivers it: its own ids, one price for all.
std::vector<BillingProduct> MarketList() {
    // The number in an id is the product's place in the list, counted from 0. That is why rows
    // buying Package3 answer with "market.item2" and the starter pack with "market.item18".
    std::vector<BillingProduct> list;
    for (int i = 0; i < kProductCount; ++i)
        list.push_back({"market.item" + std::to_string(i), true, "16850", true});
    return list;
}

// A booted game on the publisher Vesk, whose builds report to Metrix as well, with the market and
// the ad network played by the test.
struct Game {
    // The fakes are attached before any boot, and the fixture holds only their addresses.
    Game() {
        game.billing = &billing;
        game.adNetwork = &network;
    }
    // Looked up on each call and not kept, since several rows boot the game again in their action.
    // Usable only after a boot.
    SceneContext& Scene() { return *game.app->Scene(); }
    GameManager& Session() { return game.Game(); }
    Wallet& Purse() { return game.app->Context().wallet; }
    PlayerPrefsManager& Prefs() { return game.app->Context().prefs; }
    // A cast to a reference throws when the object is of another type, so a wrong ad manager ends
    // the test here and not somewhere later.
    RewardedAdManager& Ads() { return dynamic_cast<RewardedAdManager&>(game.app->Context().ads); }
    // Writes to the fixture's storage, not to the running game's `Prefs`. A value meant for
    // start-up has to be stored before the boot that should read it.
    void Stored(const char* key, int value) { game.storage.prefs.SetInt(key, value); }
    PopupManager& Popups() { return game.app->Popups(); }
    // A popup's button as the player taps it: its handlers, in order.
    void Click(const char* popup, std::size_t button) {
        // The assertion below leaves only this function. After a missing popup or button the row's
        // action carries on, but the test is already marked as failed.
        Popup* p = Popups().Get(popup);
        ASSERT_TRUE(p && p->Button(button) && p->Button(button)->button) << popup << " " << button;
        // The handlers run from a copy, because one of them may close the popup or change the
        // button's own list during the loop.
        for (auto copy = p->Button(button)->button->onClick; auto& f : copy) f();
    }
    // The app in the background for that long on the wall clock, then a level starts.
    void AwayAndBack(std::int64_t seconds) {
        // The order matters: the clock moves between pause and resume, so the whole span counts as
        // time away. The level start that follows is what the idle reward rows wait for.
        game.app->Pause();
        game.clock.AdvanceSeconds(static_cast<double>(seconds));
        game.app->Resume();
        Session().InitLevel();
    }
    // Nothing is checked on the way, so the idle popup must already exist with its component.
    IdlePopup& Idle() { return *Popups().Get(IdlePopup::kPopup)->root->GetComponent<IdlePopup>(); }
    // The level-fail offer with its extra item fixed in place of the draw, shown again so it reads
    // what it gives.
    void OpenLevelFailOffer(FailLevelSpecialOfferType item) {
        UIManager& ui = Scene().uiManager;
        ui.ShowLevelFailSpecialOffer();
        ui.SetFailLevelSpecialOffer(item);
        Popups().Hide(UIManager::kLevelFailPopup);
        Popups().Show(UIManager::kLevelFailPopup);
    }
    // The market connects and the next level start builds the offers from its list.
    void OffersStart() {
        // The list has to arrive before the level starts, since the offers are built from it at
        // that moment. The short advance then gives the game some frames before a row touches the
        // popup.
        billing.listener->OnBillingConnected(MarketList());
        Session().InitLevel();
        game.Advance(0.2);
    }

    // The two fakes are declared before `game` and are therefore destroyed after it, so the
    // pointers given out in the constructor stay valid for the fixture's whole life.
    testing::FakeBilling billing;
    testing::FakeAdNetwork network;
    testing::GameFixture game;
};

// One row is one test. The runner applies `settings` and `stored`, boots, calls `before`, empties
// the sink, calls `expected`, then `act`, and compares or hands the events to `check`. Steps a row
// doesn't need are null.
struct Row {
    // Also becomes the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Settings on top of PUBLISHER=Vesk and the shipped ones.
    std::map<std::string, std::string> settings;
    // Stored values of the profile (key, value) before the game starts.
    std::map<std::string, int> stored;
    // Set-up once the level runs (not recorded), then the action whose events are checked.
    std::function<void(Game&)> before;
    std::function<void(Game&)> act;
    // Read after the set-up and before the action (prices and costs as they stand then).
    std::function<Events(Game&)> expected;
    // For draws at random: a check of its own in place of `expected`.
    std::function<::testing::AssertionResult(Game&, const Events&)> check = nullptr;
};

// Lets GoogleTest print a row by its name in place of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.name;
}

// The events of a shop chest's cards, whatever was drawn: Source grants with item type "Chest" and
// item id `itemId`, each mirrored to Metrix, and then one design event per card kind
// "<chest type>:<now>:<card>:<rarity>" with its count.
::testing::AssertionResult ChestContents(const Events& sent, std::size_t from, std::size_t to,
                                         const std::string& itemId, const std::string& typeName,
                                         std::int64_t now) {
    // Covers the half-open range from `from` up to `to`. Resource events come in pairs and are
    // consumed two at a time; the first event of another kind ends this part.
    std::size_t i = from;
    for (; i < to && sent[i]["kind"] == "resource"; i += 2) {
        const Json& ga = sent[i];
        // Checked before `sent[i + 1]` is read. An odd resource at the end would otherwise be
        // compared with an event beyond the range.
        if (i + 1 >= to) return ::testing::AssertionFailure() << "event " << i << " has no Metrix twin";
        // Whatever isn't gems or coins is expected to be energy, so an unknown currency still
        // fails in the comparison below.
        const char* currency = ga["currency"] == "Gem" ? "Gem" : ga["currency"] == "Coin" ? "Coin" : "Energy";
        // The amount comes from the event itself because it was drawn. What is really checked is
        // that the Metrix twin repeats it as text. Level 25 is fixed here, so only rows played on
        // that level can use this function.
        Events want = Resource("Source", currency, ga["amount"], "Chest", itemId, 25);
        if (std::string d = Difference(want[0], ga) + Difference(want[1], sent[i + 1]); !d.empty())
            return ::testing::AssertionFailure() << "event " << i << d << "\n" << ga.dump();
    }
    // Grants alone aren't enough: a drawn chest must report at least one card.
    if (i == to) return ::testing::AssertionFailure() << "no design event for the cards";
    const std::string prefix = typeName + ":" + std::to_string(now) + ":";
    // Below every rarity, so the first card can have any.
    int lastRarity = -1;
    for (; i < to; ++i) {
        const Json& e = sent[i];
        // Checks the shape only: service, kind, name and value, in that order and nothing more.
        // The name and the count are examined below.
        if (std::string d = Difference(Design(kAny, kAny), e); !d.empty())
            return ::testing::AssertionFailure() << "event " << i << d;
        const std::string name = e["name"];
        // Searching backwards from position 0 can match only there, which makes this a "starts
        // with" test.
        if (name.rfind(prefix, 0) != 0) return ::testing::AssertionFailure() << name << " lacks " << prefix;
        // For "Power:1000:PoisonTower2:Rare" the prefix is "Power:1000:". The card runs from there
        // to the next colon, and the rarity is what follows the last one.
        const std::string card = name.substr(prefix.size(), name.find(':', prefix.size()) - prefix.size());
        const std::string rarity = name.substr(name.rfind(':') + 1);
        bool known = false;
        // Every card name of the game is tried, so a new card needs no change here.
        for (int c = 0; c < kCardNameCount; ++c)
            known = known || card == CardNameText(static_cast<CardName>(c));
        if (!known) return ::testing::AssertionFailure() << "no card " << card;
        int r = -1;
        for (Rarity each : {Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary})
            if (rarity == RarityText(each)) r = static_cast<int>(each);
        // Several cards of one rarity may follow each other; only a step back to a lower one
        // fails.
        if (r < lastRarity) return ::testing::AssertionFailure() << name << " out of rarity order";
        lastRarity = r;
        // A card that was drawn counts at least once, so zero, a negative number or text is wrong.
        if (!e["value"].is_number() || e["value"].get<double>() < 1)
            return ::testing::AssertionFailure() << name << " counts " << e["value"].dump();
    }
    return ::testing::AssertionSuccess();
}

const std::vector<Row>& Catalogue() {
    static const std::vector<Row> rows = {
        // --- progression (with the level's energy, which the pass and the fail send) ---
        {"LevelStartAboveLastPassed",
         {},
         {{"CL", 6}, {"LPlevel", 5}},
         nullptr,
         [](Game& g) {
             // The runner has already booted once and thrown those events away. This second boot
             // makes the start-up part of the action, so the expectation begins with `StartUp`.
             g.game.Boot();
             g.game.Advance(1.2);
         },
         [](Game&) {
             Events e = StartUp();
             for (auto& p : Progression("Start", 6)) e.push_back(p);
             return e;
         }},
        {"LevelPassedAboveLastPassed",
         {},
         {{"CL", 6}, {"LPlevel", 5}},
         [](Game& g) {
             g.game.QuietRoad();
             // Source and sink get different numbers, so swapping the two shows up in the
             // comparison.
             g.Session().GamePlaySourceEnergy = 30;
             g.Session().GamePlaySinkEnergy = 12;
         },
         [](Game& g) {
             g.Session().LevelPassed();
             // Long enough for the next level to start. Its "Start" for level 7 belongs to this
             // action too, because 7 is again above the last passed level.
             g.game.Advance(2.2);
         },
         [](Game&) {
             // The result comes first, then the energy gained, then the energy spent, all still
             // carrying level 6. Only the final event pair belongs to level 7.
             return Progression("Complete", 6) + Resource("Source", "Energy", 30, "GamePlay", "6", 6) +
                    Resource("Sink", "Energy", 12, "GamePlay", "6", 6) + Progression("Start", 7);
         }},
        {"LevelFailedAboveLastPassed",
         {},
         {{"CL", 6}, {"LPlevel", 5}},
         [](Game& g) {
             g.game.QuietRoad();
             g.Session().GamePlaySourceEnergy = 8;
             g.Session().GamePlaySinkEnergy = 20;
         },
         [](Game& g) {
             g.Session().LevelFailed();
             g.game.Advance(1.2);  // back on level 5, already passed: no Start
         },
         [](Game&) {
             return Progression("Fail", 6) + Resource("Source", "Energy", 8, "GamePlay", "6", 6) +
                    Resource("Sink", "Energy", 20, "GamePlay", "6", 6);
         }},
        {"LevelFailedAlreadyPassedSendsOnlyItsEnergy",
         {},
         {{"CL", 6}, {"LPlevel", 6}},
         [](Game& g) { g.game.QuietRoad(); },
         [](Game& g) {
             g.Session().LevelFailed();
             g.game.Advance(1.2);
         },
         [](Game&) {
             // Level 6 isn't above the last passed level 6, so no "Fail" is sent. The energy pair
             // goes out even when both totals are zero.
             return Resource("Source", "Energy", 0, "GamePlay", "6", 6) +
                    Resource("Sink", "Energy", 0, "GamePlay", "6", 6);
         }},

        // --- resources ---
        {"BoosterBoughtWithGems",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.Purse().Set(Currency::Gem, 5000); },
         [](Game& g) { g.Scene().uiManager.ActivateBooster(BoosterType::Attack2x, true, nullptr, 1); },
         [](Game& g) {
             // The price is read before the purchase, so the expectation holds even if buying
             // changes it.
             return Resource("Sink", "Gem", g.Prefs().BoosterGemPrice(), "Booster", "Attack2x", 25);
         }},
        {"GemPackageBought",
         {{"MARKET_NAME", "Myket"}},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.billing.listener->OnBillingConnected(MarketList()); },
         [](Game& g) {
             // Opening the purchase and the market's answer are two steps. The gems are granted
             // and reported only after `OnPurchased`, whose id has to match the requested package:
             // "market.item2" is Package3.
             g.Scene().shop.PurchasePackage(ProductEnum::Package3);
             g.billing.listener->OnPurchased({"market.item2", "order-1", "token-1"});
         },
         [](Game&) {
             // The goods are reported first and the payment second: 2 resource events followed by
             // the 5 of `Purchased`.
             return Resource("Source", "Gem", 1200, "IAP", "Package3", 25) +
                    Purchased("Package3", 2, "token-1", 25);
         }},
        {"GemsToCoins",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.Purse().Set(Currency::Gem, 7000); },
         [](Game& g) {
             // The two conversions cost 150 + 6000 = 6150 gems, which the 7000 set before cover.
             g.Scene().shop.ConvertGemToCoin(1);
             g.Scene().shop.ConvertGemToCoin(3);
         },
         [](Game&) {
             // Both GameAnalytics events of a conversion go before its two Metrix ones.
             auto convert = [](int gems, int coins, const char* id) {
                 // `Resource` gives GameAnalytics at 0 and Metrix at 1. Picking sink 0, source 0,
                 // sink 1, source 1 turns the two pairs into the order in which a conversion sends
                 // them.
                 Events sink = Resource("Sink", "Gem", gems, "GemToCoin", id, 25);
                 Events source = Resource("Source", "Coin", coins, "GemToCoin", id, 25);
                 return Events{sink[0], source[0], sink[1], source[1]};
             };
             return convert(150, 1000, "Package1") + convert(6000, 50000, "Package3");
         }},
        {"ShopChestBoughtWithGems",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.Purse().Set(Currency::Gem, 5000); },
         [](Game& g) { g.Scene().chests.PowerChest(); },
         nullptr,
         [](Game& g, const Events& sent) -> ::testing::AssertionResult {
             // The iterators below step two back from the end, so a shorter list has to be turned
             // away first.
             if (sent.size() < 4) return ::testing::AssertionFailure() << sent.size() << " events";
             // The payment is the last pair, after everything the chest held. The drawn cards fill
             // all the places before it.
             Events paid = Resource("Sink", "Gem", g.Prefs().PowerChestCost(), "Chest", "Power", 25);
             if (auto r = SameEvents(paid, {sent.end() - 2, sent.end()}); !r) return r;
             return ChestContents(sent, 0, sent.size() - 2, "Power", "Power", g.game.clock.NowUtcSeconds());
         }},
        {"FreeChestContents",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         nullptr,
         [](Game& g) { g.Scene().shop.OnFreeChestButtonClick(); },
         nullptr,
         [](Game& g, const Events& sent) -> ::testing::AssertionResult {
             // The fixed coin card carries the chest's own id; the drawn cards the type's name.
             if (sent.size() < 3) return ::testing::AssertionFailure() << sent.size() << " events";
             // The amount is drawn, so it is left open here, but the field must be present in both
             // halves.
             if (auto r = SameEvents(Resource("Source", "Coin", kAny, "Chest", "FreeChest", 25),
                                     {sent.begin(), sent.begin() + 2});
                 !r)
                 return r;
             // Starts at 2, behind the fixed coin pair. Those two events carry "FreeChest" and
             // would fail against the item id "Free".
             return ChestContents(sent, 2, sent.size(), "Free", "Free", g.game.clock.NowUtcSeconds());
         }},
        {"BossChestContents",
         {},
         {{"CL", 8}, {"LPlevel", 8}},
         nullptr,
         [](Game& g) { g.Scene().chests.BossChest(); },
         [](Game& g) {
             // The first boss chest is fixed and draws nothing: no design events.
             return Resource("Source", "Energy", g.Session().EnergyCardAmount(), "Chest", "BossChest1", 8) +
                    Resource("Source", "Coin", kAny, "Chest", "BossChest1", 8);
         }},
        {"UpdateReward",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         nullptr,
         [](Game& g) {
             // Stored between the two boots, so it is the boot inside the action that reads it.
             // The reward's events then come right after the start-up pair.
             g.Stored("VCode", 5);
             g.game.Boot();
             g.game.Advance(0.1);
         },
         [](Game&) {
             return StartUp() + Resource("Source", "Gem", 400, "Reward", "25", 25) +
                    Resource("Source", "Energy", 1000, "Reward", "25", 25);
         }},
        {"TutorialGemReward",
         {},
         {{"CL", 15}, {"LPlevel", 15}},
         nullptr,
         [](Game& g) {
             // Written after the runner's own boot, so only the second start finds this step and
             // gives the reward.
             g.Stored("TutStep", 19);
             g.game.Boot();
             g.game.Advance(1.5);
         },
         [](Game&) { return StartUp() + Resource("Source", "Gem", 100, "Reward", "Tutorial", 15); }},
        {"CardUpgrade",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) {
             // Cards, lock and coins are all set well beyond need, so nothing but the upgrade
             // itself decides what is sent.
             g.Scene().cards.State(CardName::PoisonTower2).gainedCards = 500;
             g.Scene().cards.State(CardName::PoisonTower2).isLocked = false;
             g.Purse().Set(Currency::Coin, 1000000);
         },
         [](Game& g) { g.Scene().cards.DoUpgrade(CardName::PoisonTower2); },
         [](Game& g) {
             // Read before the upgrade, because afterwards the required coins may be those of the
             // card's next level.
             return Resource("Sink", "Coin", g.Scene().cards.GetUpgradeRequiredCoin(CardName::PoisonTower2),
                             "CardUpgrade", "PoisonTower2", 25);
         }},

        // --- design, ads ---
        {"RateUsYes",
         {},
         {{"CL", 30}, {"LPlevel", 30}},
         nullptr,
         [](Game& g) { g.Scene().uiManager.OnRateUsYes(); },
         [](Game&) { return Events{Design("RateUs:Yes", 30)}; }},
        {"RateUsNo",
         {},
         {{"CL", 30}, {"LPlevel", 30}},
         nullptr,
         [](Game& g) { g.Scene().uiManager.OnRateUsNo(); },
         [](Game&) { return Events{Design("RateUs:No", 30)}; }},
        {"BazaarPurchaseFailed",
         {{"MARKET_NAME", "Bazaar"}},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.billing.listener->OnBillingConnected(MarketList()); },
         [](Game& g) {
             g.Scene().shop.PurchasePackage(ProductEnum::Package1);
             // Each market reports the same refusal in its own form. Bazaar puts both code and
             // message in the name, "7:declined", and sends the level 25 as the value.
             g.billing.listener->OnPurchaseFailed({7, "declined"});
         },
         [](Game&) { return Events{Design("BazaarPurchaseFailed:7:declined", 25)}; }},
        {"MyketPurchaseFailed",
         {{"MARKET_NAME", "Myket"}},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.billing.listener->OnBillingConnected(MarketList()); },
         [](Game& g) {
             g.Scene().shop.PurchasePackage(ProductEnum::Package1);
             // The code 7 is passed here as well, but only the message appears in Myket's event
             // name.
             g.billing.listener->OnPurchaseFailed({7, "declined"});
         },
         [](Game&) { return Events{Design("MyketPurchaseFailed:declined", 25)}; }},
        {"ZarinpalPurchaseFailedAndCancelled",
         {{"MARKET_NAME", "Google_ZP"}},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.billing.listener->OnBillingConnected(MarketList()); },
         [](Game& g) {
             g.Scene().shop.PurchasePackage(ProductEnum::Package1);
             g.billing.listener->OnPurchaseFailed({7, "declined"});
             // A second attempt follows the failure within the same action, so the row also shows
             // that a refused purchase leaves the shop ready for another.
             g.Scene().shop.PurchasePackage(ProductEnum::Package1);
             g.billing.listener->OnPurchaseCancelled();
         },
         [](Game&) {
             // The level is part of the name, and there is no value field.
             return Events{Design("ZarinpalPurchaseFailed:25"), Design("ZarinpalPurchaseCanceledByUser:25")};
         }},
        {"GooglePlayPurchaseFailed",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.billing.listener->OnBillingConnected(MarketList()); },
         [](Game& g) {
             g.Scene().shop.PurchasePackage(ProductEnum::Package1);
             // Neither code nor message is reported for this market, only the level at the end of
             // the name.
             g.billing.listener->OnPurchaseFailed({7, "declined"});
         },
         [](Game&) { return Events{Design("GooglePlayPurchaseFailed:25")}; }},
        {"AdRewardReceived",
         {{"MARKET_NAME", "Bazaar"}},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.network.Fill(); },
         [](Game& g) {
             // The callback does nothing because only the report matters. The reward type passed
             // here comes back as the event's placement, "Energy2x".
             g.Ads().ShowAd([](RewardType) {}, RewardType::Energy2x);
             // The network confirms the reward first and closes the ad afterwards. One event is
             // expected for the two calls.
             g.network.show.rewarded();
             g.network.show.closed();
         },
         [](Game&) { return Events{Ad("RewardReceived", "Vesk", "Energy2x")}; }},
        {"AdFailedShowForAWaitingViewer",
         {{"MARKET_NAME", "Bazaar"}},
         {{"CL", 25}, {"LPlevel", 25}},
         nullptr,
         [](Game& g) {
             g.Ads().tapsellManager()->RequestAd(TapsellManager::AdType::Default, false);
             // The request finds no ad, and this failure is what sends "FailedShow".
             g.network.load.failed(AdLoadFailure::NoFill, "no fill");
         },
         [](Game&) { return Events{Ad("FailedShow", "Vesk", "default")}; }},
        {"PallorinSendsNothingToMetrix",
         {{"PUBLISHER", "Pallorin"}},
         {{"CL", 6}, {"LPlevel", 5}},
         [](Game& g) {
             g.game.QuietRoad();
             g.Purse().Set(Currency::Gem, 200);
         },
         [](Game& g) {
             // A conversion and a lost level in one action cover resource and progression events,
             // both of which would have Metrix twins under Vesk.
             g.Scene().shop.ConvertGemToCoin(1);
             g.Session().LevelFailed();
             g.game.Advance(1.2);
         },
         [](Game&) {
             // The same events as in the Vesk rows with the Metrix halves gone. The energy totals
             // are zero because nothing was set before.
             return Events{GaResource("Sink", "Gem", 150, "GemToCoin", "Package1"),
                           GaResource("Source", "Coin", 1000, "GemToCoin", "Package1"),
                           Progression("Fail", 6)[0], GaResource("Source", "Energy", 0, "GamePlay", "6"),
                           GaResource("Sink", "Energy", 0, "GamePlay", "6")};
         }},

        // --- the idle reward and the offers ---
        {"IdleReward",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         nullptr,
         [](Game& g) { g.AwayAndBack(3600); },
         [](Game& g) {
             // An hour is 60 minutes, and the reward is 60 / 1440 of a hundred spawner costs. A
             // cost of 12 gives 60 * 12 * 100 / 1440 = 50. The multiplications come first, so
             // whole numbers lose at most the final fraction.
             return Resource("Source", "Energy", 60 * g.Session().towerSpawnerCost * 100 / 1440, "Reward",
                             "Idle", 25);
         }},
        {"IdleRewardDoubledByAd",
         {{"MARKET_NAME", "Bazaar"}},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) {
             // The ad has to be loaded before the popup's button is used. The basic reward is paid
             // during this set-up, so its events are dropped before the action.
             g.network.Fill();
             g.AwayAndBack(3600);
             g.game.Advance(0.2);
         },
         [](Game& g) {
             g.Click(IdlePopup::kPopup, IdlePopup::kAdButton);
             g.network.show.rewarded();
             g.network.show.closed();
         },
         [](Game& g) {
             // Doubling means paying the same amount once more. The energy is reported before the
             // ad event.
             return Resource("Source", "Energy", g.Idle().EnergyAmount(), "Reward", "Idle2x", 25) +
                    Events{Ad("RewardReceived", "Vesk", "DoubleEnergy")};
         }},
        {"IdleRewardBoughtWithGems",
         {},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) {
             // The basic reward has been paid once by the end of the set-up. The gem button adds
             // three more of the same amount, which makes the four in "Idle4x".
             g.AwayAndBack(3600);
             g.game.Advance(0.2);
             g.Purse().Set(Currency::Gem, 500);
         },
         [](Game& g) { g.Click(IdlePopup::kPopup, IdlePopup::kGemButton); },
         [](Game& g) {
             // The energy comes in before the gems go out.
             return Resource("Source", "Energy", 3 * g.Idle().EnergyAmount(), "Reward", "Idle4x", 25) +
                    Resource("Sink", "Gem", g.Prefs().BoosterGemPrice(), "Reward", "Idle4x", 25);
         }},
        {"SpecialOfferStart",
         {},
         {{"CL", 22}, {"LPlevel", 22}},
         [](Game& g) { g.billing.listener->OnBillingConnected(MarketList()); },
         [](Game& g) { g.Session().InitLevel(); },
         [](Game&) { return Events{Design("StarterPack:Start", 1)}; }},
        {"SpecialOfferIconPressed",
         {},
         {{"CL", 22}, {"LPlevel", 22}},
         [](Game& g) {
             g.OffersStart();
             // The offer's popup is closed so that the tap goes to the icon. The odd sum of 321
             // gems then proves that the event's value is the gem balance, not a level or a count.
             g.Popups().Hide(SpecialOfferManager::kPopup);
             g.Purse().Set(Currency::Gem, 321);
             g.game.Advance(0.1);
         },
         [](Game& g) { EXPECT_TRUE(g.game.Tap("specialOfferButton")); },
         [](Game&) { return Events{Design("StarterPack:Click", 321)}; }},
        {"SpecialOfferBought",
         {{"MARKET_NAME", "Myket"}},
         {{"CL", 25}, {"LPlevel", 25}},
         [](Game& g) { g.OffersStart(); },
         [](Game& g) {
             // The click only opens the purchase. Goods and reports follow when the market
             // confirms the starter pack's own id.
             g.Click(SpecialOfferManager::kPopup, SpecialOfferPopup::kBuyButton);
             g.billing.listener->OnPurchased({"market.item18", "order-1", "token-1"});
         },
         nullptr,
         [](Game& g, const Events& sent) -> ::testing::AssertionResult {
             // The starter pack: 360 gems, a Power chest and 2000 energy, in that order. The chest's gems
             // come in, buy it (its cards are drawn) and go out again; then the purchase is reported.
             const int chest = g.Prefs().PowerChestCost();
             // Two resource pairs, so 4 events before the chest's drawn cards. The chest's price
             // enters as gems here and leaves again as the first pair of the tail.
             const Events head = Resource("Source", "Gem", 360, "IAB", "SpecialOffer", 25) +
                                 Resource("Source", "Gem", chest, "IAB", "SpecialOffer_PowerChest", 25);
             // Two resource pairs, one design event and the five of the purchase: 10 events.
             const Events tail = Resource("Sink", "Gem", chest, "Chest", "Power", 25) +
                                 Resource("Source", "Energy", 2000, "IAB", "SpecialOffer", 25) +
                                 Events{Design("StarterPack:Bought", 1)} +
                                 Purchased("StarterPack2", 18, "token-1", 25);
             // 4 + 10 fixed events and at least one for the cards, so 15 is the least that makes
             // sense. It also keeps the ranges below inside the list.
             if (sent.size() < head.size() + tail.size() + 1)
                 return ::testing::AssertionFailure() << sent.size() << " events";
             // The chest's part has no fixed length, so the tail is placed from the end. With 20
             // events sent, the head is 0 to 3, the chest 4 to 9 and the tail 10 to 19.
             const auto tailFrom = static_cast<std::ptrdiff_t>(sent.size() - tail.size());
             if (auto r = SameEvents(head,
                                     {sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(head.size())});
                 !r)
                 return r;
             if (auto r = SameEvents(tail, {sent.begin() + tailFrom, sent.end()}); !r) return r;
             return ChestContents(sent, head.size(), static_cast<std::size_t>(tailFrom), "Power", "Power",
                                  g.game.clock.NowUtcSeconds());
         }},
        {"LevelFailOfferEnergy",
         {{"MARKET_NAME", "Bazaar"}},
         {{"CL", 20}},
         [](Game& g) {
             // Filled before the offer opens, so that an ad is at hand when its button is clicked.
             g.network.Fill();
             g.OpenLevelFailOffer(FailLevelSpecialOfferType::Energy);
         },
         [](Game& g) {
             g.Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kAdButton);
             g.network.show.rewarded();
             g.network.show.closed();
         },
         [](Game& g) {
             // The pack's own energy and the extra item happen to be equal, so the same pair is
             // expected twice. With a cost of 12 each would be 120.
             const int energy = 10 * g.Session().towerSpawnerCost;
             return Resource("Source", "Energy", energy, "GamePlay", "LevelFailOffer", 20) +
                    Resource("Source", "Energy", energy, "GamePlay", "LevelFailOffer", 20) +
                    Events{Ad("RewardReceived", "Vesk", "LevelFail")};
         }},
        {"LevelFailOfferCoins",
         {{"MARKET_NAME", "Bazaar"}},
         {{"CL", 20}},
         [](Game& g) {
             g.network.Fill();
             // Fixing the item makes the outcome predictable; drawn, it could be energy in one run
             // and coins in the next.
             g.OpenLevelFailOffer(FailLevelSpecialOfferType::Coin);
         },
         [](Game& g) {
             g.Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kAdButton);
             g.network.show.rewarded();
             g.network.show.closed();
         },
         [](Game& g) {
             // The pack's energy comes with every item.
             return Resource("Source", "Energy", 10 * g.Session().towerSpawnerCost, "GamePlay",
                             "LevelFailOffer", 20) +
                    Resource("Source", "Coin", g.Prefs().LevelFailCoinReward(), "Booster", "LevelFail", 20) +
                    Events{Ad("RewardReceived", "Vesk", "LevelFail")};
         }},
        {"LevelFailOfferBoughtWithGems",
         {},
         {{"CL", 20}},
         [](Game& g) {
             // Set before the offer is shown again, so the gems are already there when its button
             // is clicked.
             g.Purse().Set(Currency::Gem, 100);
             g.OpenLevelFailOffer(FailLevelSpecialOfferType::Coin);
         },
         [](Game& g) { g.Click(UIManager::kLevelFailPopup, GamePlaySpecialOffer::kGemButton); },
         [](Game& g) {
             // Four times the ad's reward, and the gems are taken last.
             return Resource("Source", "Energy", 40 * g.Session().towerSpawnerCost, "GamePlay",
                             "LevelFailOffer", 20) +
                    Resource("Source", "Coin", 4 * g.Prefs().LevelFailCoinReward(), "Booster", "LevelFail",
                             20) +
                    Resource("Sink", "Gem", g.Prefs().BoosterGemPrice(), "Booster", "LevelFail", 20);
         }},
        {"ReduceBossHealthBoughtWithGems",
         {},
         // Boss level 20 was lost: the player is back on 19 with the fight pending.
         {{"CL", 19}, {"LPlevel", 19}, {"FBLNum", 20}, {"BossFailed", 1}},
         [](Game& g) {
             // The gem price expected for this popup is a third of the booster's, and it is read
             // while the player still stands on level 19.
             g.Purse().Set(Currency::Gem, 100);
             g.Scene().uiManager.ShowReduceBossHealthPopup();
         },
         [](Game& g) { g.Click(UIManager::kReduceBossHealthPopup, GamePlaySpecialOffer::kGemButton); },
         [](Game& g) {
             // Paid once the boss fight is under way, so the event carries the boss's level.
             return Resource("Sink", "Gem", g.Prefs().BoosterGemPrice() / 3, "Booster", "ReduceBossHealth",
                             20);
         }},
        // --- raised by features still to come ---
        {"FirebaseAppOpen",
         {},
         {},
         nullptr,
         [](Game& g) {
             // Starting through the loader adds Firebase's "app_open" after the two start-up
             // events; the plain `Boot` of the next row doesn't send it.
             g.game.BootFromLoader();
             g.game.Advance(1.0 / 60);
         },
         [](Game&) {
             Events e = StartUp();
             e.push_back({{"service", "Firebase"}, {"kind", "design"}, {"name", "app_open"}});
             return e;
         }},
        {"MetrixLevelManagerStart",
         {},
         {},
         nullptr,
         [](Game& g) {
             g.game.Boot();
             g.game.Advance(1.0 / 60);
         },
         [](Game&) { return StartUp(); }},
        {"MandatoryUpdatePopup",
         {{"MARKET_NAME", "Bazaar"}},
         {},
         nullptr,
         [](Game& g) {
             // The configuration server asks for version 40; this build is 39.
             static testing::ScriptedHttp http;
             // Every request gets the same answer, whatever its address.
             http.answer = [](const HttpRequest&) {
                 return testing::ScriptedHttp::Reply(200, R"({"MandatoryUpdateVersion": 40})");
             };
             // Has to be set before the boot that asks the server. The game keeps this pointer
             // after the action returns, so the object is static and outlives it.
             g.game.http = &http;
             g.game.BootFromLoader();
             g.game.Advance(1);
         },
         [](Game&) {
             Events e = StartUp();
             // The second start-up event names the store, which follows this row's market setting.
             e[1]["name"] = "Bazaar";
             e.push_back({{"service", "Firebase"}, {"kind", "design"}, {"name", "app_open"}});
             e.push_back(Design("UpdateGame:39", 1));
             return e;
         }},
    };
    return rows;
}

// Empty because each test builds a `Game` of its own from its row; nothing is shared between rows.
class AnalyticsCatalogue : public ::testing::TestWithParam<Row> {};

TEST_P(AnalyticsCatalogue, ActionSendsItsEvents) {
    const Row& row = GetParam();
    Game g;
    // The default goes in first, so a row that names its own publisher overrides it in the next
    // line.
    g.game.settings.SetFromText("PUBLISHER", "Vesk");
    for (const auto& [name, value] : row.settings) g.game.settings.SetFromText(name, value);
    // Stored before the boot, which reads the profile.
    for (const auto& [key, value] : row.stored) g.Stored(key.c_str(), value);
    ASSERT_TRUE(g.game.Boot()) << g.game.bootError;
    g.game.Advance(1.2);  // the level has started
    if (row.before) row.before(g);
    // Throws away what the boot, the level start and the set-up have sent. From here on, the sink
    // holds the action's events alone.
    g.game.analytics.TakeRecent();
    // Called before the action so that prices, costs and levels are read as they stand then. A row
    // with `check` may leave `expected` null, and the empty list then goes unused.
    Events want = row.expected ? row.expected(g) : Events{};
    row.act(g);
    Events sent = g.game.analytics.TakeRecent();
    if (row.check)
        EXPECT_TRUE(row.check(g, sent));
    else
        EXPECT_TRUE(SameEvents(want, sent));
}

INSTANTIATE_TEST_SUITE_P(Catalogue, AnalyticsCatalogue, ::testing::ValuesIn(Catalogue()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // Gives each test its row's name in place of a number, so one event
                             // can be picked by a filter.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// What the level manager's start does with Metrix, as the loader will call it.
TEST(MetrixStart, SendsItsEventNamesTheStoreAndPutsTheReportedUserIdOnLaterEvents) {
    for (const char* publisher : {"Vesk", "Pallorin"}) {
        SCOPED_TRACE(publisher);
        // A new game for each publisher, so no user id or store name carries over from the first
        // pass.
        Game g;
        g.game.settings.SetFromText("PUBLISHER", publisher);
        g.Stored("CL", 25);
        ASSERT_TRUE(g.game.Boot()) << g.game.bootError;
        AppContext& app = g.game.app->Context();
        // The boot's own events are dropped, so the explicit `Start` below opens the list.
        g.game.analytics.TakeRecent();
        app.metrix.Start("Google_International",
                         [&app](const std::string& id) { app.levelFlags.metrixUserID = id; });
        // Reported after the start and before the conversion, so the conversion's Metrix events
        // are the ones that must carry the id.
        app.metrix.UserIdReceived("user-42");
        g.Purse().Set(Currency::Gem, 200);
        // One conversion sends four events under Vesk: two to GameAnalytics, then two to Metrix.
        g.Scene().shop.ConvertGemToCoin(1);
        Events sent = g.game.analytics.TakeRecent();
        if (std::string(publisher) == "Pallorin") {
            EXPECT_EQ(sent.size(), 2u);  // the two GameAnalytics halves alone
            // For this publisher `Start` leaves no trace: no store name is kept, and the user id
            // never reaches the callback.
            EXPECT_EQ(app.metrix.StoreName(), "");
            EXPECT_EQ(app.levelFlags.metrixUserID, "");
            continue;
        }
        // One event from `Start` and four from the conversion. The GameAnalytics pair is at 1 and
        // 2, so the Metrix pair is at 3 and 4.
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_EQ(sent[0], (Json{{"service", "Metrix"}, {"kind", "design"}, {"name", "pmxez"}}));
        EXPECT_EQ(app.metrix.StoreName(), "Google_International");
        EXPECT_EQ(sent[3]["attributes"]["MetrixUserID"], "user-42");
        EXPECT_EQ(sent[4]["attributes"]["MetrixUserID"], "user-42");
    }
}

}  // namespace
}  // namespace bv
