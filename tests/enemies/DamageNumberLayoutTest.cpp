#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy_ui/DamageNumbers.h"
#include "economy_ui/PopupShieldText.h"
#include "economy_ui/UIHelper.h"
#include "enemies/Enemy.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

// The screen is 19.2 units high; a number a phone shows legibly is 3 % of it.
constexpr float kLegible = 0.03f * 19.2f;

class DamageNumberLayout : public ::testing::Test {
  protected:
    void SetUp() override { Boot(1); }
    void Boot(int level) {
        game.SetLevel(level);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
    }
    // The newest floating text on the game canvas.
    Node* Newest() {
        Node* canvas = game.Find("Canvas");
        Node* last = nullptr;
        for (auto& child : canvas->Children())
            if (child->style == "floatingText" && !child->IsDestroyed()) last = child.get();
        return last;
    }
    static float LineHeight(const Node& n) { return n.text->size * n.WorldScale().y; }
    struct Span {
        float left, right, y;
    };
    // Where a number stands, as wide as it is drawn.
    static Span SpanOf(const Node& n) {
        float half = NumberTextWidth(n.text->text, LineHeight(n)) / 2;
        Vec2 at = n.WorldPosition();
        return {at.x - half, at.x + half, at.y};
    }
    GameFixture game;
};

TEST_F(DamageNumberLayout, QuickHitsOnOneEnemyStandSideBySideThenStartAgainAtTheEnemy) {
    Enemy* enemy = game.MakeEnemy("Purple", 1000, 1, Vec2{-3, 2});
    Enemy* other = game.MakeEnemy("Purple", 1000, 2, Vec2{2, 2});
    std::vector<Span> row;
    for (double hit : {5.0, 450.0, 75.0, 120.0}) {
        enemy->Damage(hit, TowerRace::SingleTarget);
        row.push_back(SpanOf(*Newest()));
        if (row.size() == 1) {
            // Another enemy's numbers start at their own spot, and leave this row as it is.
            other->Damage(1, TowerRace::Poison);
            EXPECT_FLOAT_EQ(Newest()->WorldPosition().x, 2.0f);
        }
    }
    EXPECT_FLOAT_EQ((row[0].left + row[0].right) / 2, -3.0f) << "the first stands over the enemy";
    EXPECT_GT(row[1].left, row[0].right) << "the next towards the middle of the screen";
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_FLOAT_EQ(row[i].y, 2.4f);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(row[i].left >= row[j].right || row[i].right <= row[j].left) << i << " overlaps " << j;
    }

    // A row is four long; a fifth number, or one after a pause, starts at the enemy again.
    enemy->Damage(5, TowerRace::SingleTarget);
    EXPECT_FLOAT_EQ(Newest()->WorldPosition().x, -3.0f);
    enemy->Damage(5, TowerRace::SingleTarget);
    EXPECT_GT(Newest()->WorldPosition().x, -3.0f);
    game.Advance(0.6);
    enemy->Damage(5, TowerRace::SingleTarget);
    EXPECT_FLOAT_EQ(Newest()->WorldPosition().x, -3.0f);

    // By the right edge the row grows to the left first.
    Enemy* right = game.MakeEnemy("Purple", 1000, 3, Vec2{4.5f, 0});
    right->Damage(5, TowerRace::SingleTarget);
    right->Damage(5, TowerRace::SingleTarget);
    EXPECT_LT(Newest()->WorldPosition().x, 4.5f);
}

TEST_F(DamageNumberLayout, ABigHitReadsAtPhoneSizeAndASmallOneStaysSmall) {
    struct Case {
        double share;  // of the enemy's health
        float atLeast, atMost;
    } cases[] = {
        {1.0, kLegible, UIHelper::kBigTextSize},
        {kBigHitShare, kLegible, UIHelper::kBigTextSize},
        {0.2, 0.4f, 0.55f},
        {0.01, 0.34f, 0.35f},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        Enemy* enemy = game.MakeEnemy("Purple", 1e6, id++, Vec2{0, 2});
        enemy->Damage(1e6 * c.share, TowerRace::Freeze);
        Node& number = *Newest();
        EXPECT_GE(LineHeight(number), c.atLeast);
        EXPECT_LE(LineHeight(number), c.atMost);
        // Its box grows with it, so the window never shrinks the text to fit.
        EXPECT_GE(number.size.y * number.WorldScale().y, LineHeight(number) * 1.4f);
    }

    // A shielded hit's number grows with its shield behind it.
    Boot(353);
    Enemy* shielded = game.MakeEnemy("Shield", 1000, 1, Vec2{0, 2});
    shielded->Damage(5000, TowerRace::Poison);  // a fifth of it counts: all the health
    Node& number = *Newest();
    ASSERT_NE(number.GetComponent<PopupShieldText>(), nullptr);
    EXPECT_GE(LineHeight(number), kLegible);
    const Node* shield = number.Find("shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_GT(shield->size.y, LineHeight(number) * 0.9f);
}

}  // namespace
}  // namespace bv
