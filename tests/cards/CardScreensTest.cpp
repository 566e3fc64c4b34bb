/*
 * Runs the card list, the properties popup and the race replacement popup in a booted game. Tests
 * set card records and coins directly, open a card's popup and call the click handlers of its
 * buttons, then read labels, colours and visibility from the nodes. The managers are checked as
 * well, since a click has to change the records, the purse or the active towers. A last test boots
 * the game once per language to compare the layout of the properties.
 */
#include <gtest/gtest.h>

#include "board/GameCanvasUIManager.h"
#include "board/TowerGeneral.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "cards/Card.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "cards/ChestManager.h"
#include "context/Wallet.h"
#include "platform/Popups.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

class CardScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.SetLevel(12);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        // The game runs a moment after the boot and again after the view opens, so both have
        // settled before a test looks at them.
        game.Advance(0.1);
        Screens().OpenCardsView();
        game.Advance(0.1);
    }
    CardScreens& Screens() { return *game.Get<CardScreens>(); }
    CardManager& Cards() { return *game.Get<CardManager>(); }
    TowerManager& Towers() { return *game.Get<TowerManager>(); }
    Wallet& Purse() { return game.app->Context().wallet; }
    PopupManager& Popups() { return game.app->Context().popups; }
    Popup& TowerPopup() { return *Popups().Get("TowerCardPropertiesPopup"); }
    // A missing node counts as not shown, and so does an active node under a hidden parent.
    static bool Shown(Node* n) { return n && n->ActiveInHierarchy(); }
    testing::GameFixture game;
};

TEST_F(CardScreensTest, TheListShowsEveryCardAndATapOpensItsProperties) {
    EXPECT_TRUE(Popups().IsViewVisible("General", "Cards"));
    for (CardName n : AllCardNames()) EXPECT_NE(Screens().ListCard(n), nullptr) << CardNameText(n);
    ASSERT_NE(game.Find("singleShotCard"), nullptr);
    EXPECT_TRUE(game.Tap("singleShotCard"));
    EXPECT_TRUE(Popups().IsVisible("TowerCardPropertiesPopup"));
    Popups().Hide("TowerCardPropertiesPopup");
    game.Tap("freezeTower3Card");
    EXPECT_FALSE(Popups().IsVisible("TowerCardPropertiesPopup")) << "a locked card takes no tap";
}

TEST_F(CardScreensTest, ShortCoinsShowRedBesideEnoughCopies) {
    Cards().State(CardName::PoisonTower2) = CardState{false, 2, false, 1, true};  // needs 2 copies, 300 coins
    // One coin below the price of 300, while the 2 copies are just enough, so the two labels must
    // differ in colour.
    Purse().Set(Currency::Coin, 299);
    Card& card = *Screens().ListCard(CardName::PoisonTower2);
    card.ShowPropertiesPopup();
    Popup& p = TowerPopup();
    // Yellow and red both have a strong red part, so the green part is what tells them apart.
    EXPECT_EQ(p.Label(4)->text->color.g > 0.5f, true) << "copies yellow";
    EXPECT_LT(p.Label(5)->text->color.g, 0.5f) << "coins red";
    EXPECT_TRUE(Shown(p.root->Find("UpgradeArrow")));
    EXPECT_TRUE(Shown(p.Button(0)));
    // Calls the first click handler directly, without going through the pointer. The same popup
    // stays open for the second click below.
    p.Button(0)->button->onClick.front()();
    EXPECT_EQ(Cards().GetCardUpgradeLevel(CardName::PoisonTower2), 1) << "short of coins: no upgrade";
    Purse().Set(Currency::Coin, 300);
    p.Button(0)->button->onClick.front()();
    EXPECT_EQ(Cards().GetCardUpgradeLevel(CardName::PoisonTower2), 2);
    EXPECT_EQ(Purse().Coins(), 0);
    EXPECT_EQ(Cards().State(CardName::PoisonTower2).gainedCards, 0);
    // The upgrade used both copies, so the open popup must have redrawn its labels for the next
    // level.
    EXPECT_LT(p.Label(4)->text->color.g, 0.5f) << "refreshed: copies now short";
}

TEST_F(CardScreensTest, AtTheMaximumTheUpgradeGoesAndMaxShows) {
    // Level 10 is the maximum for this card type. The 50 spare copies show that having enough of
    // them does not bring the upgrade button back.
    Cards().State(CardName::SplashTower4) = CardState{false, 50, true, 10, true};
    Card& card = *Screens().ListCard(CardName::SplashTower4);
    card.ShowPropertiesPopup();
    Popup& p = TowerPopup();
    EXPECT_FALSE(Shown(p.Button(0)));
    EXPECT_EQ(p.Label(3)->text->term, "Max");
    EXPECT_TRUE(Shown(p.Image(3)));
    EXPECT_FALSE(Shown(p.root->Find("UpgradeArrow")));
}

TEST_F(CardScreensTest, ACardFromAChestOffersNoCommands) {
    game.Get<ChestManager>()->BossChest();
    game.Advance(0.1);
    ASSERT_TRUE(game.Tap("openChestButton"));
    game.Advance(1.5);
    // Each card from the chest is presented in a popup; hiding it and running a short step brings
    // on the next. The loop relies on a popup being visible for as long as the state is
    // "presenting", since it takes the front of the list.
    while (game.Get<ChestManager>()->StateName() == "presenting") {
        Popups().Hide(Popups().VisiblePopups().front());
        game.Advance(0.05);
    }
    Node* grid = game.Find("chestResultGrid");
    ASSERT_FALSE(grid->Children().empty());
    Card* towerCard = nullptr;
    for (const auto& child : grid->Children())
        if (auto* c = child->GetComponent<Card>(); c && c->isTowerCard) towerCard = c;
    ASSERT_NE(towerCard, nullptr);
    towerCard->GetNode().button->onClick.front()();
    Popup& p = TowerPopup();
    EXPECT_TRUE(Popups().IsVisible(p.name));
    EXPECT_FALSE(Shown(p.root->Find("ButtonUpgrade")));
    EXPECT_FALSE(Shown(p.root->Find("ButtonUse")));
    EXPECT_FALSE(Shown(p.root->Find("TextIsActive")));
}

TEST_F(CardScreensTest, AFifthRaceReplacesTheRaceInTheChosenSlot) {
    for (CardName n :
         {CardName::PoisonTower1, CardName::FreezTower1, CardName::SplashTower1, CardName::BreakTower1})
        Cards().State(n) = CardState{false, 1, false, 1, true};
    // Single Shot is active from the start, so these three fill all four race slots.
    Towers().ChangeActiveTower(TowerRace::Poison, TowerType::Tower1);
    Towers().ChangeActiveTower(TowerRace::Freeze, TowerType::Tower1);
    Towers().ChangeActiveTower(TowerRace::Splash, TowerType::Tower1);
    ASSERT_EQ(Towers().GetActiveTowers().size(), 4u);
    Card& breaker = *Screens().ListCard(CardName::BreakTower1);
    breaker.ShowPropertiesPopup();
    // With no free slot, using the card does not activate it but asks which race has to go.
    TowerPopup().Button(1)->button->onClick.front()();
    ASSERT_TRUE(Popups().IsVisible("ReplaceRacePopup"));
    ASSERT_EQ(Screens().ReplaceSlots().size(), 4u);
    // Copied before the click, because the race in that slot is the one about to be replaced. Slot
    // 2 belongs to Button(2) of the popup.
    const TowerRace replaced = Screens().ReplaceSlots()[2];
    Popups().Get("ReplaceRacePopup")->Button(2)->button->onClick.front()();
    EXPECT_FALSE(Popups().IsVisible("ReplaceRacePopup"));
    EXPECT_FALSE(Towers().IsActiveRace(replaced));
    EXPECT_TRUE(Towers().IsTowerActive(TowerRace::Break, TowerType::Tower1));
    EXPECT_EQ(Towers().GetActiveTowers().size(), 4u);
}

// A tier made active in the card list reaches the board's towers when the list closes and play goes on.
TEST_F(CardScreensTest, AnActivatedTierReplacesTheBoardsTowersWhenPlayResumes) {
    Node* spot = game.Get<GameCanvasUIManager>()->mergeArea[0];
    // The tower is placed at merge level 2, a value other than 1, so that the last check can show
    // the level being carried over.
    UITower* tower = Towers().TowerInstantiator(*spot, 2, nullptr, false, false, false);
    ASSERT_NE(tower, nullptr);
    const TowerRace race = tower->towerRace;
    const CardName tier2 = TowerManager::GetCardName(race, TowerType::Tower2);
    // The card is owned but not yet chosen; setting the record alone leaves the active tier as it
    // was.
    Cards().State(tier2) = CardState{false, 1, false, 1, true};
    Screens().ListCard(tier2)->OnSetCardActive();
    EXPECT_TRUE(Towers().IsTowerActive(race, TowerType::Tower2));
    EXPECT_EQ(tower->itower->towerType(), TowerType::Tower1) << "the board waits while the list shows";
    ASSERT_TRUE(game.Tap("cardsViewCloseBtn"));
    game.Advance(2.0);  // the refresh's glow, then the new tower
    // Looked up again from its position, because the refresh puts a new tower there and the old
    // pointer must not be used any more.
    UITower* now = GameCanvasUIManager::TowerIn(spot);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->itower->towerType(), TowerType::Tower2);
    EXPECT_EQ(now->mergeLevel, 2);
}

TEST_F(CardScreensTest, RewardCardsAreNeverUpgraded) {
    // Nine copies and 1000 coins rule out a shortage, so the refusal can only come from the kind
    // of card.
    Cards().State(CardName::Energy) = CardState{false, 9, false, 1, true};
    Purse().Set(Currency::Coin, 1000);
    EXPECT_FALSE(Cards().DoUpgrade(CardName::Energy));
    EXPECT_EQ(Cards().GetCardUpgradeLevel(CardName::Energy), 1);
    EXPECT_EQ(Purse().Coins(), 1000);
    Card& card = *Screens().ListCard(CardName::Energy);
    card.UpdateUI();
    EXPECT_FALSE(Shown(card.GetNode().Find("UpgradeArrow")));
}

TEST_F(CardScreensTest, PowerLabelsFollowTheRarityMultiplier) {
    Card& rare = *Screens().ListCard(CardName::PoisonTower2);
    Cards().State(CardName::PoisonTower2).upgradeLevel = 1;
    // Level 1 shows x1, not zero. From there the figures fit 4 per level gained: level 3 gives 2 *
    // 4 = 8 and the next level 3 * 4 = 12.
    EXPECT_EQ(rare.GetCurrentPowerX(), "x1");
    Cards().State(CardName::PoisonTower2).upgradeLevel = 3;
    EXPECT_EQ(rare.GetCurrentPowerX(), "x8");
    EXPECT_EQ(rare.GetNextPowerX(), "x12");
    Cards().State(CardName::PoisonTower4) = CardState{false, 100, false, 9, true};
    // The total counts levels the owned copies could still pay for. From level 9 the 100 copies
    // reach no further than 10, the maximum of a legendary card.
    EXPECT_EQ(Screens().ListCard(CardName::PoisonTower4)->GetCardTotalUpgradeLevel(), 10);
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// Persian reads from the right: each property's label stands to the right of its value, the English
// layout's mirror image, and the texts lean towards each other.
TEST(CardPropertiesRows, PersianPutsEachLabelRightOfItsValue) {
    float labelMinusValue[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // A new game for each pass, with the language set before the boot so that the screens are
        // built in it from the start.
        testing::GameFixture game;
        game.settings.Set("LANGUAGE", i == 0 ? "en" : "fa");
        game.SetLevel(12);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.Advance(0.1);
        game.Get<CardScreens>()->OpenCardsView();
        game.Advance(0.1);
        game.Get<CardScreens>()->ListCard(CardName::SingleTargetTower1)->ShowPropertiesPopup();
        Popup& p = *game.app->Context().popups.Get("TowerCardPropertiesPopup");
        Node* label = p.root->Find("powerLabel");
        Node* value = p.root->Find("powerText");
        ASSERT_TRUE(label && value && label->text && value->text);
        // Negative when the label is left of its value. A distance d is then -d in English and +d
        // in Persian, which the last line compares.
        labelMinusValue[i] = label->LocalPosition().x - value->LocalPosition().x;
        EXPECT_EQ(value->text->align, i == 0 ? TextAlign::Left : TextAlign::Right);
    }
    EXPECT_LT(labelMinusValue[0], 0) << "English: the label on the left";
    EXPECT_FLOAT_EQ(labelMinusValue[1], -labelMinusValue[0]) << "Persian: the mirror image";
}

}  // namespace
}  // namespace bv
