/*
 * Hits enemies with known amounts and checks what follows: the health lost, the number shown, the
 * bar colour, the reward and the removal. GameAt boots a game for one level, since the level
 * decides which race is resisted, and FloatingTexts collects the numbers on the canvas. Damage
 * does its work within the call, so most checks read the enemy right after it without advancing
 * the game. An enemy that was killed or cleared can still be read until the frame ends, and
 * several tests depend on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_ui/PopupShieldText.h"
#include "economy_ui/PopupText.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

// The floating texts on the game canvas, oldest first.
std::vector<Node*> FloatingTexts(GameFixture& game) {
    // The pointers are borrowed from the canvas and go stale once the game advances far enough for
    // a text to leave, so callers fetch a new list each time.
    std::vector<Node*> out;
    Node* canvas = game.Find("Canvas");
    if (!canvas) return out;
    for (auto& child : canvas->Children())
        if (child->style == "floatingText" && !child->IsDestroyed()) out.push_back(child.get());
    return out;
}

// One booted game on a given level. The level has to be set before Boot. The constructor checks
// with EXPECT because the ASSERT macros return from their function, which a constructor does not
// allow.
struct GameAt {
    explicit GameAt(int level) {
        game.SetLevel(level);
        EXPECT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
    }
    GameFixture game;
};

// One hit of 100 on an enemy with 1000 health: expectedLoss is the health it costs, and
// shieldStyle tells whether the number appears with a shield because the hit was reduced.
struct HitCase {
    const char* what;
    int level;
    const char* kind;
    TowerRace race;
    double expectedLoss;
    bool shieldStyle;
};

TEST(EnemyDamage, ResistanceFollowsTheLevelTypeAndSparesTheBoss) {
    // The shield factor is 0.2 as a float widened to double, which is slightly more than 0.2.
    // Writing plain 0.2 here would miss by about 3e-7, far outside the tolerance of
    // EXPECT_DOUBLE_EQ.
    const double shielded = 100 * 0.20000000298023224;
    // The matching race loses a quarter, 100 to 75, and a shield leaves a fifth. Both apply in
    // turn on the Green level with a shielded enemy: 75 x 0.2 is about 15. Break hits and the boss
    // take the full 100.
    const std::vector<HitCase> cases = {
        {"Green level, single target", 34, "Green", TowerRace::SingleTarget, 75, true},
        {"Green level, boss", 34, "Boss", TowerRace::SingleTarget, 100, false},
        {"Green level, poison", 34, "Green", TowerRace::Poison, 100, false},
        {"Green level, break", 34, "Green", TowerRace::Break, 100, false},
        {"Red level, poison", 60, "Red", TowerRace::Poison, 75, true},
        {"Blue level, freeze", 64, "Blue", TowerRace::Freeze, 75, true},
        {"Brown level, splash", 69, "Brown", TowerRace::Splash, 75, true},
        {"Purple level resists nothing", 1, "Purple", TowerRace::SingleTarget, 100, false},
        {"Shield level, shielded poison hit", 353, "Shield", TowerRace::Poison, shielded, true},
        {"Shield level, break hit", 353, "Shield", TowerRace::Break, 100, false},
        {"Green level, shielded and resisted", 34, "Shield", TowerRace::SingleTarget,
         75 * 0.20000000298023224, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameAt at(c.level);
        Enemy* enemy = at.game.MakeEnemy(c.kind, 1000, 1, Vec2{0, 3});
        ASSERT_NE(enemy, nullptr);
        enemy->Damage(100, c.race);
        EXPECT_DOUBLE_EQ(1000 - enemy->health, c.expectedLoss);
        auto texts = FloatingTexts(at.game);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetComponent<PopupShieldText>() != nullptr, c.shieldStyle);
    }
}

TEST(EnemyDamage, ShieldCountsInSinglePrecisionUntilABreakHit) {
    GameAt at(353);
    Enemy* enemy = at.game.MakeEnemy("Shield", 1000, 1, Vec2{0, 3});
    ASSERT_TRUE(enemy->isShielded);
    ASSERT_TRUE(enemy->shieldImage->ActiveSelf());

    enemy->Damage(100, TowerRace::Poison);
    double lost = 1000 - enemy->health;
    EXPECT_DOUBLE_EQ(lost, 20.000000298023224);
    EXPECT_NE(lost, 20.0);

    // The break hit itself already counts in full, so the loss goes from about 20 to 120, and it
    // takes the shield away for the hits that follow.
    enemy->Damage(100, TowerRace::Break);
    EXPECT_DOUBLE_EQ(1000 - enemy->health, lost + 100);
    EXPECT_FALSE(enemy->isShielded);
    EXPECT_FALSE(enemy->shieldImage->ActiveSelf());

    enemy->Damage(100, TowerRace::Poison);
    EXPECT_DOUBLE_EQ(1000 - enemy->health, lost + 200);
    // With the shield gone the number is a plain one again, as nothing was held back from the hit.
    EXPECT_EQ(FloatingTexts(at.game).back()->GetComponent<PopupShieldText>(), nullptr);
}

TEST(EnemyDamage, DamageNumberIsFormattedColouredByRaceAndRisesFromAboveTheEnemy) {
    GameAt at(1);
    // The health is far above the five hits of 1500, so the same enemy survives them all.
    Enemy* enemy = at.game.MakeEnemy("Purple", 1e9, 1, Vec2{1, 2});
    struct {
        TowerRace race;
        Color color;
    } races[] = {{TowerRace::SingleTarget, {0.21f, 0.54f, 0, 1}},
                 {TowerRace::Poison, {0.95f, 0.42f, 0, 1}},
                 {TowerRace::Freeze, {0, 0, 1, 1}},
                 {TowerRace::Splash, {0.55f, 0.21f, 0, 1}},
                 {TowerRace::Break, {0.65f, 0.7f, 0.64f, 1}}};
    for (auto& r : races) {
        enemy->Damage(1500, r.race);
        Node* text = FloatingTexts(at.game).back();
        EXPECT_EQ(text->text->text, "1.5K");
        EXPECT_EQ(text->text->color, r.color);
        EXPECT_EQ(text->GetComponent<PopupText>()->m_mode, PopupMode::MoveUp);
        // The number starts 0.4 above the enemy at y = 2; no time passes between hits, so none has
        // begun to rise.
        EXPECT_FLOAT_EQ(text->WorldPosition().y, 2.4f);
    }
    // Five races have hit, but only the single target hit fires this effect.
    EXPECT_EQ(enemy->singleTargetHitFX->animator->triggers.size(), 1u);

    // A race the game does not know still hurts, silently.
    std::size_t before = FloatingTexts(at.game).size();
    double health = enemy->health;
    enemy->Damage(10, static_cast<TowerRace>(7));
    EXPECT_DOUBLE_EQ(health - enemy->health, 10);
    EXPECT_EQ(FloatingTexts(at.game).size(), before);

    // The number floats up and goes.
    at.game.Advance(0.6);
    // A rising number lives 0.5 s, so 0.6 s clears all five.
    EXPECT_TRUE(FloatingTexts(at.game).empty());
}

TEST(EnemyDamage, HealthBarBandsBelongToTheLowerColour) {
    const Color green{0, 1, 0, 1}, yellow{1, 0.92f, 0.016f, 1}, orange{1, 0.5f, 0, 1}, red{1, 0, 0, 1};
    struct {
        float fill;
        Color color;
    } bands[] = {{1.0f, green},  {0.76f, green},  {0.75f, yellow}, {0.51f, yellow},
                 {0.5f, orange}, {0.26f, orange}, {0.25f, red},    {0.0f, red}};
    // A limit belongs to the band below it: 0.76 is green but exactly 0.75 is yellow, and likewise
    // at 0.5 and 0.25.
    for (auto& b : bands) EXPECT_EQ(HealthBarColor(b.fill), b.color) << b.fill;

    GameAt at(1);
    Enemy* enemy = at.game.MakeEnemy("Purple", 200, 1, Vec2{0, 3});
    enemy->Damage(100, TowerRace::SingleTarget);
    EXPECT_FLOAT_EQ(enemy->healthBar->image->fill, 0.5f);
    EXPECT_EQ(enemy->healthBar->color, orange);
    // 150 is more than the 100 health left; the fill stops at 0 and does not go negative. The hit
    // kills, but the node can be read because no frame has passed.
    enemy->Damage(150, TowerRace::SingleTarget);
    EXPECT_FLOAT_EQ(enemy->healthBar->image->fill, 0.0f);
}

TEST(EnemyDamage, TheKillingHitRewardsRemovesAndStillShowsItsNumber) {
    GameAt at(1);
    Enemy* first = at.game.MakeEnemy("Purple", 6, 1, Vec2{0, 3});
    // The second enemy keeps the level from ending with the first one's death.
    at.game.MakeEnemy("Purple", 6, 2, Vec2{1, 3});
    int energy = at.game.Game().EnergyAmount();
    EnemyRef ref = first->Ref();

    first->Damage(10, TowerRace::SingleTarget);
    EXPECT_FALSE(ref);  // gone at once for everyone who holds it
    // The reference reads as empty once its enemy is dead, yet it can still tell which enemy it
    // stood for.
    EXPECT_TRUE(ref.Is(first));
    EXPECT_EQ(at.game.Game().EnergyAmount(), energy + 1);
    EXPECT_EQ(at.game.Spawner()->spawnedEnemies.size(), 1u);
    std::vector<std::string> shown;
    for (Node* n : FloatingTexts(at.game)) shown.push_back(n->text->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "10"}));  // the reward, then the hit
    EXPECT_EQ(at.game.audio.Count("enemyKill"), 1);
    EXPECT_FALSE(at.game.Game().LevelEnded);

    // Removal takes effect at the end of the frame.
    Node* node = &first->GetNode();
    EXPECT_TRUE(node->IsDestroyed());
    at.game.Advance(1.0 / 60);
    EXPECT_EQ(at.game.Spawner()->spawnedEnemies.front()->ID(), 2);
}

// What is out of the game stays out: a second killing hit in the same step, or a hit on an enemy
// removed with its wave, changes nothing and pays nothing.
TEST(EnemyDamage, AKilledOrRemovedEnemyTakesNoMoreHits) {
    for (bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "removed with its wave");
        GameAt at(1);
        Enemy* enemy = at.game.MakeEnemy("Purple", 6, 1, Vec2{0, 3});
        at.game.MakeEnemy("Purple", 6, 2, Vec2{1, 3});  // keeps the level running
        if (killed)
            enemy->Damage(10, TowerRace::SingleTarget);
        else
            at.game.Spawner()->DestroyAllEnemies();
        // Take these values after the removal and before any frame runs: the enemy object still
        // exists then, and whatever the first event changed is already counted.
        const double health = enemy->health;
        const std::size_t texts = FloatingTexts(at.game).size();
        const int energy = at.game.Game().EnergyAmount();
        const int kills = at.game.audio.Count("enemyKill");

        enemy->Damage(10, TowerRace::Break);
        EXPECT_EQ(enemy->health, health);
        EXPECT_EQ(FloatingTexts(at.game).size(), texts);
        EXPECT_EQ(at.game.Game().EnergyAmount(), energy);
        EXPECT_EQ(at.game.audio.Count("enemyKill"), kills);
        EXPECT_FALSE(at.game.Game().LevelEnded);
    }
}

}  // namespace
}  // namespace bv
