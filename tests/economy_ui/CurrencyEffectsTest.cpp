/*
 * Follows the icons that fly to a currency counter when something is gained. An effect makes ten
 * icons, one every 0.05 s, scattered around a start point; each grows, waits its turn, flies to
 * the counter, plays a clip and disappears. The tests boot the whole game, start an effect and
 * step time, reading the icons still alive, the counter's scale and the list of played clips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "economy_ui/AudioManager.h"
#include "economy_ui/CollectableMove.h"
#include "economy_ui/CurrencyEffects.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

constexpr double kFrame = 1.0 / 60;

// Needs a booted game, because the effects component, the counters and the start buttons all come
// from its scene.
class FlyingIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
        Node* node = game.Find("CurrencyEffects");
        ASSERT_NE(node, nullptr);
        effects = node->GetComponent<CurrencyEffects>();
        ASSERT_NE(effects, nullptr);
        // Drops what was played during start-up, so the counts below belong to the effect alone.
        game.audio.played.clear();
    }
    // Counts the plays of one clip, and fails the test if any of them came from another audio
    // source.
    int Played(const std::string& clip) {
        int n = 0;
        for (auto& [source, played] : game.audio.played)
            if (played == clip) {
                EXPECT_EQ(source, "midAudioSource");
                ++n;
            }
        return n;
    }
    GameFixture game;
    CurrencyEffects* effects = nullptr;
};

TEST_F(FlyingIcons, GemsAppearAroundTheirStartGrowThenFlyOneByOneToTheCounter) {
    Node* from = game.Find("towerSpawnerButton");
    Node* counter = game.Find("gemIcon");
    ASSERT_TRUE(from && counter);
    EXPECT_EQ(effects->Receiver(PickupType::Gem), counter);
    EXPECT_EQ(counter->tag, CurrencyEffects::kGemTag);
    const Vec2 counterScale = counter->LocalScale();
    // The scatter and the size come from the game's own generator, in that order.
    Random expected = game.random;
    // The generator has to be copied before this call, which draws from the original; the copy
    // then repeats the same draws.
    effects->SpawnGemEffect(*from);
    // The upper bound is exclusive: whole numbers from -60 to 39, so offsets from -0.6 to 0.39.
    // The x draw comes before the y draw, and swapping them would break the match.
    const float dx = expected.Range(-60, 40) * 0.01f, dy = expected.Range(-60, 40) * 0.01f;
    // Either 2 or 3, again with the upper bound left out.
    const float grown = static_cast<float>(expected.Range(2, 4));

    auto icons = effects->Icons();
    // The first icon is there at once, before any time passes, and starts at scale zero.
    ASSERT_EQ(icons.size(), 1u);
    Node* first = icons[0];
    const Vec2 start = first->WorldPosition();
    EXPECT_NEAR(start.x, from->WorldPosition().x + dx, 1e-4);
    EXPECT_NEAR(start.y, from->WorldPosition().y + dy, 1e-4);
    EXPECT_EQ(first->LocalScale(), (Vec2{0, 0}));
    EXPECT_EQ(first->image->sprite, "icon/gem");

    // Icons come at 0, 0.05 and so on up to 0.25 s, which makes six.
    game.Advance(0.27);
    icons = effects->Icons();
    EXPECT_EQ(icons.size(), 6u) << "one every 0.05 s";
    EXPECT_FLOAT_EQ(first->LocalScale().x, grown);
    for (Node* icon : icons) {
        const Vec2 off = icon->WorldPosition() - from->WorldPosition();
        EXPECT_TRUE(off.x >= -0.6f - 1e-4f && off.x <= 0.39f + 1e-4f) << off.x;
        EXPECT_TRUE(off.y >= -0.6f - 1e-4f && off.y <= 0.39f + 1e-4f) << off.y;
    }
    EXPECT_EQ(first->WorldPosition(), start) << "still until launched";

    game.Advance(0.28);  // 0.55 s: the first flies, the second waits its turn
    icons = effects->Icons();
    // The tenth and last came at 0.45 s, so the number no longer grows.
    ASSERT_EQ(icons.size(), 10u);
    EXPECT_NE(first->WorldPosition(), start);
    EXPECT_FALSE(icons[1]->GetComponent<CollectableMove>()->Flying());
    EXPECT_LT(first->LocalScale().x, grown) << "shrinking back on the way";

    // Every icon reaches the counter, which punches at each arrival and comes back to its size.
    const Vec2 target = counter->WorldPosition();
    float lastDistance = Distance(first->WorldPosition(), target);
    float biggest = 0;
    // Runs until the last icon has landed, for at most 240 frames (4 s) so that a stuck icon fails
    // the test instead of hanging it.
    for (int i = 0; i < 240 && !effects->Icons().empty(); ++i) {
        // An icon that arrives leaves the list, so its pointer is compared with the front of the
        // list before and after the step and read only if it is still there.
        const bool firstAlive = !effects->Icons().empty() && effects->Icons()[0] == first;
        game.Advance(kFrame);
        if (firstAlive && !effects->Icons().empty() && effects->Icons()[0] == first) {
            // (A frame without a physics step leaves it where it was.)
            EXPECT_LE(Distance(first->WorldPosition(), target), lastDistance) << "always toward the counter";
            lastDistance = Distance(first->WorldPosition(), target);
        }
        // Keeps the largest change of the counter's size, since a punch is over again within
        // moments.
        biggest = std::max(biggest, std::abs(counter->LocalScale().x - counterScale.x));
    }
    EXPECT_TRUE(effects->Icons().empty());
    EXPECT_EQ(Played(AudioManager::addToGem), 10);
    EXPECT_GT(biggest, 0.2f);
    // Time for the last punch to settle before the size is compared exactly.
    game.Advance(0.2);
    EXPECT_EQ(counter->LocalScale(), counterScale);
}

TEST_F(FlyingIcons, ANewEffectRemovesTheIconsOfTheOneBefore) {
    Node* from = game.Find("towerSpawnerButton");
    effects->SpawnGemEffect(*from);
    // By now all ten icons exist and the first is on its way, so the next effect has to remove
    // both waiting and flying ones.
    game.Advance(0.65);
    auto old = effects->Icons();
    ASSERT_EQ(old.size(), 10u);
    ASSERT_TRUE(old[0]->GetComponent<CollectableMove>()->Flying());
    effects->SpawnCoinEffect(*from);
    // Checked with no frame in between: the old icons go within the call itself.
    for (Node* icon : old) EXPECT_TRUE(icon->IsDestroyed());
    ASSERT_EQ(effects->Icons().size(), 1u);
    EXPECT_EQ(effects->Icons()[0]->image->sprite, "icon/coin");
    // Long enough for all the coins to land.
    game.Advance(4);
    EXPECT_TRUE(effects->Icons().empty());
    // Gems and coins both sound the gem clip: only the coins arrived.
    EXPECT_EQ(Played(AudioManager::addToGem), 10);
    // The node that holds the icons must end up empty. Its name differs from the one in SetUp by
    // its first letter's case.
    EXPECT_EQ(game.Find("currencyEffects")->Children().size(), 0u);
}

TEST_F(FlyingIcons, EnergyFliesFromAboveTheCardsButtonToTheEnergyCounterWithoutAPunch) {
    Node* cards = game.Find("cardsViewButton");
    Node* counter = game.Find("energyIcon");
    ASSERT_TRUE(cards && counter);
    const Vec2 counterScale = counter->LocalScale();
    effects->SpawnEnergyEffect();
    auto icons = effects->Icons();
    ASSERT_EQ(icons.size(), 1u);
    const Vec2 off = icons[0]->WorldPosition() - (cards->WorldPosition() + CurrencyEffects::kEnergyStart);
    // The same scatter as for gems, around a point shifted from the button by kEnergyStart.
    EXPECT_TRUE(off.x >= -0.6f - 1e-4f && off.x <= 0.39f + 1e-4f && off.y >= -0.6f - 1e-4f &&
                off.y <= 0.39f + 1e-4f);
    // Goes on for at least 60 frames even if no icons are left, and for at most 240.
    for (int i = 0; i < 240 && (effects->Icons().size() > 0 || i < 60); ++i) {
        game.Advance(kFrame);
        // Compared at every frame, because a punch returns to the old size and a single check at
        // the end would miss it.
        EXPECT_EQ(counter->LocalScale(), counterScale);
    }
    EXPECT_EQ(Played(AudioManager::addToEnergy), 10);
    EXPECT_EQ(Played(AudioManager::addToGem), 0);
}

}  // namespace
}  // namespace bv
