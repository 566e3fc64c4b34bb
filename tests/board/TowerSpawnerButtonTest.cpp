/*
 * Checks the three looks of the tower spawner button: ready, short of energy and full. Each test
 * changes energy, price or the towers on the board, then calls Shown(), which runs one frame and
 * turns the visible nodes into a word. Contradictory node states get words of their own, so they
 * can't pass for a valid look.
 */
#include <string>

#include "app/StateReport.h"
#include "board/BoardFixture.h"
#include "context/Wallet.h"
#include "platform/Localization.h"

namespace bv::testing {
namespace {

class TowerSpawnerButtonTest : public BoardTest {
  protected:
    enum class Look { Ready, Short, Full };
    static const char* Name(Look l) {
        return l == Look::Full ? "full" : (l == Look::Short ? "short" : "ready");
    }
    // What the button shows after the frame, read from its nodes as the renderer does.
    std::string Shown() {
        // The look is only read after a frame has run, so a change made just before the call has
        // had its chance to reach the nodes.
        Advance(1.0 / 60);
        Node* shade = Find("towerSpawnerShade");
        Node* full = Find("towerSpawnerFullText");
        EXPECT_TRUE(shade && full);
        if (!shade || !full) return "?";
        // Without a shade the button is ready. With one, the sprite separates full from short, and
        // the text must agree: it belongs to the full look alone.
        if (!shade->ActiveSelf())
            return full->ActiveSelf() ? "full text without its shade" : Name(Look::Ready);
        if (shade->image->sprite == "shade/full")
            return full->ActiveSelf() ? Name(Look::Full) : "full shade, no text";
        return full->ActiveSelf() ? "short shade with the full text" : Name(Look::Short);
    }
    std::string Ready() { return Name(Look::Ready); }
    std::string Short() { return Name(Look::Short); }
    std::string Full() { return Name(Look::Full); }
    Wallet& Purse() { return app->Context().wallet; }
};

TEST_F(TowerSpawnerButtonTest, DimmedWhileTheEnergyIsShortOfThePriceAndStillAnswersTheTap) {
    Start(1, 3);  // a tower costs 4 on level 1
    Node& button = *Canvas().towerSpawnerButton;
    EXPECT_EQ(Shown(), Short());

    Purse().Grant(Currency::Energy, 1);
    EXPECT_EQ(Shown(), Ready()) << "4 of 4";
    Game().SetTowerSpawnerCost(5);
    EXPECT_EQ(Shown(), Short()) << "the price went up";
    Game().SetTowerSpawnerCost(4);
    EXPECT_EQ(Shown(), Ready());
    Tap(button);
    // The tap paid 4 of 4 energy, so the tower stands on the first place and nothing is left for
    // another.
    ASSERT_NE(MergeTower(0), nullptr);
    EXPECT_EQ(Shown(), Short()) << "spent on the tower";

    // Only the look: the button takes taps as before, and the rules answer them.
    EXPECT_TRUE(button.button->interactable);
    EXPECT_FLOAT_EQ(button.WorldAlpha(), 1.0f);
    Tap(button);
    auto notices = BuildStateReport(*app)["notices"];
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Not enough energy");
}

TEST_F(TowerSpawnerButtonTest, ShowsFullWhileNoMergePositionIsFreeInBothLanguages) {
    Start(1, 100);
    // Places 0 and 1 both get level 1 so that they can merge later; the levels on places 2 to 7
    // differ, so none of those match.
    Put(MergePos(0), 1);
    Put(MergePos(1), 1);
    for (int i = 2; i < 8; ++i) Put(MergePos(i), i);
    EXPECT_EQ(Shown(), Ready()) << "one place left";
    Put(MergePos(8), 20);
    EXPECT_EQ(Shown(), Full());
    EXPECT_EQ(Find("towerSpawnerFullText")->DisplayText(&app->Loc()), "Full");
    app->Loc().SetLanguage("fa");
    EXPECT_EQ(Find("towerSpawnerFullText")->DisplayText(&app->Loc()), "پر");
    app->Loc().SetLanguage("en");

    // Each way the board frees or fills a place is followed.
    Drag(MergePos(0), MergePos(1));
    EXPECT_EQ(Shown(), Ready()) << "merged";
    Put(MergePos(0), 9);
    EXPECT_EQ(Shown(), Full());
    // Position 9 opens here, making ten places, and the next Put fills it.
    Positions().UnlockNextMergePosition();
    EXPECT_EQ(Shown(), Ready()) << "a locked position opened";
    Put(MergePos(9), 30);
    EXPECT_EQ(Shown(), Full());
    // Levels 2 and 3 don't merge, so the towers trade places and the number of free ones stays
    // zero.
    Drag(MergePos(2), MergePos(3));
    Advance(0.4);
    EXPECT_EQ(Shown(), Full()) << "swapped";
    GetWorld().Pointer().Press(MergePos(2).WorldPosition());
    GetWorld().Pointer().Move(MergePos(2).WorldPosition() + Vec2{0, 0.9f});
    EXPECT_EQ(Shown(), Full()) << "carried off, the tower still has its place";
    GetWorld().Pointer().Release(MergePos(2).WorldPosition() + Vec2{0, 0.9f});
    EXPECT_EQ(Shown(), Full()) << "and flew back to it";
    Purse().Set(Currency::Energy, 0);
    EXPECT_EQ(Shown(), Full()) << "full outweighs short of energy";
}

TEST_F(TowerSpawnerButtonTest, ATowerThrownAwayFreesAPlace) {
    // From level 5 on, the trash bin shows while a tower is held.
    Start(6, 100);
    // Nine different levels fill all the open places without a matching pair.
    for (int i = 0; i < 9; ++i) Put(MergePos(i), 1 + i);
    EXPECT_EQ(Shown(), Full());
    Drag(MergePos(4), *Canvas().trash);
    ASSERT_EQ(MergeTower(4), nullptr);
    EXPECT_EQ(Shown(), Ready()) << "thrown away";
}

}  // namespace
}  // namespace bv::testing
