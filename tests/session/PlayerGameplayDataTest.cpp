// The gameplay snapshot: what it says about a game must be what the game holds.
#include <gtest/gtest.h>

#include <string>

#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "context/Wallet.h"
#include "session/PlayerGameplayData.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

// Fills a snapshot from the running scene, which also logs it, then serialises the same object
// again and looks for that text in the log. The parsed result therefore stands for what was really
// written. Changes to the game must come before this call.
nlohmann::json Snapshot(testing::GameFixture& game) {
    PlayerGameplayData data;
    data.SendDataToServer(*game.app->Scene(), game.log);
    // The snapshot is the last line written.
    std::string text = data.Serialize();
    // A fatal assertion cannot be used here because the function returns a value.
    EXPECT_TRUE(game.log.Contains(text));
    return nlohmann::json::parse(text);
}

TEST(PlayerGameplayData, AFreshGameHasNoCurrencyButItsFirstEnergyOnLevelOneOfAreaOne) {
    testing::GameFixture game;
    ASSERT_TRUE(game.Boot(false)) << game.bootError;
    game.Advance(0.1);
    nlohmann::json j = Snapshot(game);
    EXPECT_EQ(j["GemAmount"], 0);
    EXPECT_EQ(j["CoinAmount"], 0);
    EXPECT_EQ(j["EnergyAmount"], 16);
    EXPECT_EQ(j["CurrentLevelNumber"], 1);
    EXPECT_EQ(j["CurrentAreaNumber"], 1);
    // The members in their order, with the arrays as the managers hold them now.
    std::vector<std::string> members;
    // ordered_json keeps members in the order of the text, whereas plain json would sort them by
    // name. An empty snapshot is enough, since it writes all nine members even with nothing filled
    // in.
    const auto ordered = nlohmann::ordered_json::parse(PlayerGameplayData{}.Serialize());
    for (const auto& [k, v] : ordered.items()) members.push_back(k);
    EXPECT_EQ(members, (std::vector<std::string>{"CardState", "ActiveTowers", "TowerMergePositions",
                                                 "TowerFirePositions", "GemAmount", "CoinAmount",
                                                 "EnergyAmount", "CurrentLevelNumber", "CurrentAreaNumber"}));
    EXPECT_EQ(j["CardState"].size(), game.Get<CardManager>()->AllCardsState.size());
}

TEST(PlayerGameplayData, APlayedProfileReadsBackAsTheSameCardsTowersCurrenciesAndLevel) {
    testing::GameFixture game;
    game.SetLevel(60);  // area 2
    ASSERT_TRUE(game.Boot()) << game.bootError;
    game.Advance(1.2);
    Wallet& wallet = game.app->Context().wallet;
    // The upgrade and the towers below may draw on coins and energy, so those two are later
    // compared with the wallet itself, and only the gems with a fixed 321.
    wallet.Set(Currency::Energy, 5000);
    wallet.Set(Currency::Gem, 321);
    wallet.Set(Currency::Coin, 1000000);
    CardManager& cards = *game.Get<CardManager>();
    // The card needs enough copies and must be unlocked for DoUpgrade to succeed; its record must
    // then show upgrade level 2.
    cards.State(CardName::SplashTower2).gainedCards = 40;
    cards.State(CardName::SplashTower2).isLocked = false;
    ASSERT_TRUE(cards.DoUpgrade(CardName::SplashTower2));
    for (int i = 0; i < 5; ++i) game.Game().CreateTower();
    game.Advance(0.5);
    // Saves before the position maps are read. A tower may stand in a merge or a fire position, so
    // only the sum of both maps is checked.
    game.Game().SaveProcess();
    TowerManager& towers = *game.Get<TowerManager>();
    ASSERT_GE(towers.lastTowerMergePositionsDic.size() + towers.lastTowerFirePositionsDic.size(), 5u);

    nlohmann::json j = Snapshot(game);
    EXPECT_EQ(j["GemAmount"], 321);
    EXPECT_EQ(j["CoinAmount"], wallet.Coins());
    EXPECT_EQ(j["EnergyAmount"], wallet.Energy());
    EXPECT_EQ(j["CurrentLevelNumber"], 60);
    EXPECT_EQ(j["CurrentAreaNumber"], 2);

    // Every card has a record, so each sits at its own number.
    ASSERT_EQ(j["CardState"].size(), static_cast<std::size_t>(kCardNameCount));
    for (const auto& [name, state] : cards.AllCardsState) {
        // Indexing by the card's number works only because the array was just shown to hold every
        // card; a gap would shift the later records.
        const nlohmann::json& c = j["CardState"][static_cast<std::size_t>(name)];
        SCOPED_TRACE(CardNameText(name));
        EXPECT_EQ(c["isLocked"], state.isLocked);
        EXPECT_EQ(c["gainedCards"], state.gainedCards);
        EXPECT_EQ(c["isMaxUpgrade"], state.isMaxUpgrade);
        EXPECT_EQ(c["upgradeLevel"], state.upgradeLevel);
    }
    EXPECT_EQ(j["CardState"][static_cast<int>(CardName::SplashTower2)]["upgradeLevel"], 2);

    std::vector<int> active;
    for (const auto& [race, type] : towers.GetActiveTowers()) active.push_back(static_cast<int>(type));
    EXPECT_EQ(j["ActiveTowers"].get<std::vector<int>>(), active);

    // The occupied positions in their order, whichever are free between them.
    auto sameTowers = [](const nlohmann::json& array, const std::map<int, TowerPositionState>& saved) {
        std::vector<std::pair<int, int>> want, got;
        for (const auto& [position, tower] : saved) want.emplace_back(tower.Race, tower.MergeLevel);
        for (const auto& t : array) got.emplace_back(t["race"].get<int>(), t["mergeLevel"].get<int>());
        EXPECT_EQ(got, want);
    };
    sameTowers(j["TowerMergePositions"], towers.lastTowerMergePositionsDic);
    sameTowers(j["TowerFirePositions"], towers.lastTowerFirePositionsDic);
}

TEST(PlayerGameplayData, AnEntryTakesThePlaceItsKeyNamesOnlyWhenThatPlaceIsFilled) {
    PlayerGameplayData data;
    data.ActiveTowers[TowerRace::SingleTarget] = TowerType::Tower2;
    data.ActiveTowers[TowerRace::Poison] = TowerType::Tower3;
    data.ActiveTowers[TowerRace::Break] = TowerType::Tower4;  // 20: past the end, so appended
    // Positions 3 and 7 both lie past the end when their turn comes, so the towers are appended
    // and land at places 0 and 1.
    std::map<int, TowerPositionState> merge{{3, {1, 4}}, {7, {2, 5}}};
    data.TowerMergePositions = &merge;
    nlohmann::json j = nlohmann::json::parse(data.Serialize());
    // Types are written as numbers counted from zero, so Tower2, Tower3 and Tower4 become 1, 2 and
    // 3.
    EXPECT_EQ(j["ActiveTowers"], nlohmann::json({1, 2, 3}));
    EXPECT_EQ(j["TowerMergePositions"],
              nlohmann::json::parse(R"([{"race":1,"mergeLevel":4},{"race":2,"mergeLevel":5}])"));
    EXPECT_EQ(j["TowerFirePositions"], nlohmann::json::array());
    EXPECT_EQ(j["CardState"], nlohmann::json::array());

    // A key whose place is already taken replaces what stood there.
    PlayerGameplayData late;
    late.ActiveTowers[TowerRace::SingleTarget] = TowerType::Tower1;
    late.ActiveTowers[TowerRace::Break] = TowerType::Tower4;
    // Entries are written in the order they were added. Tower1 gives [0], Break's key 20 is past
    // the end and appends to make [0, 3], and Poison's key then names the second place, so its 1
    // replaces the 3. Added before Break, as above, Poison would have replaced nothing.
    late.ActiveTowers[TowerRace::Poison] = TowerType::Tower2;
    EXPECT_EQ(nlohmann::json::parse(late.Serialize())["ActiveTowers"], nlohmann::json({0, 1}));
}

}  // namespace
}  // namespace bv
