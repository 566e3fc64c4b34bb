/*
 * Checks the circular trap that reports enemies to an ITrap receiver. A test creates a trap, gives
 * it a receiver and activates it; from then on it reports the enemies it covers and those that
 * walk in, until its delay ends and it leaves the layer. Enemies stand still and are moved by
 * hand, so each entry happens at a known frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "enemies/Enemy.h"
#include "enemies/ITrap.h"
#include "enemies/TrapCollider.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

constexpr double kFrame = 1.0 / 60;

// Keeps the IDs in the order reported, so the tests can check order and repeats as well as who was
// hit.
class Recorder final : public ITrap {
  public:
    void TrapHit(Enemy* enemy) override { hits.push_back(enemy->ID()); }
    std::vector<int> hits;
};

class TrapColliderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.SetLevel(1);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
        game.Game().IsPlayPaused = true;  // the enemies stand where they are put
        layer = game.Find("enemiesParent");
    }
    // The trap comes back inactive and without a receiver: call SetTrap and then Activate. Its
    // life is set before that. The pointer is of no use once the life has run out, which is why
    // the tests then search the layer instead.
    TrapCollider* TrapAt(Vec2 at, float radius, float life) {
        TrapCollider* trap = TrapCollider::Create(game.app->Context().layouts, game.GetWorld(), *layer, at);
        trap->destroyDelay = life;
        trap->SetTrapSize(radius);
        return trap;
    }
    GameFixture game;
    Node* layer = nullptr;
};

TEST_F(TrapColliderTest, HitsWhatItCoversOnActivationAndLaterEntriesOnce) {
    // Enemies 1 to 3 stand at x = 0, 0.2 and 0.4, all within 0.5 of the trap's centre at 0.2.
    for (int i = 0; i < 3; ++i) game.MakeEnemy("Purple", 100, i + 1, Vec2{0.2f * static_cast<float>(i), 3});
    Enemy* late = game.MakeEnemy("Purple", 100, 4, Vec2{3, 3});
    Recorder recorder;
    // A life of 0.05 s is three frames, about as long as the frames stepped after activation.
    TrapCollider* trap = TrapAt({0.2f, 3}, 0.5f, 0.05f);
    trap->SetTrap(&recorder);
    game.Advance(kFrame);
    EXPECT_TRUE(recorder.hits.empty()) << "inactive until activated";

    trap->Activate();
    game.Advance(kFrame);
    EXPECT_EQ(recorder.hits, (std::vector<int>{1, 2, 3}));

    // The centre is now 0.4 from the trap's, inside its radius.
    late->GetNode().SetWorldPosition({0.6f, 3});  // walks in while the trap lives
    game.Advance(kFrame);
    EXPECT_EQ(recorder.hits, (std::vector<int>{1, 2, 3, 4}));
    game.Advance(kFrame);
    EXPECT_EQ(recorder.hits.size(), 4u) << "each entry hits once";

    game.Advance(0.05);
    EXPECT_TRUE(layer->FindPath("Trap") == nullptr) << "gone after its delay";
}

TEST_F(TrapColliderTest, TheAcidPuddleShowsForTheTrapsLife) {
    Recorder recorder;
    TrapCollider* trap = TrapAt({0, 3}, 0.1f, 3.0f);
    trap->SetTrap(&recorder);
    // Set before Activate, which is when the puddle picture is switched on; the picture is already
    // a child of the trap, but hidden.
    trap->cardName = CardName::PoisonTower3;
    Node* puddle = trap->GetNode().Find("fireFX");
    ASSERT_NE(puddle, nullptr);
    EXPECT_FALSE(puddle->ActiveSelf());
    trap->Activate();
    EXPECT_TRUE(puddle->ActiveSelf());
    game.Advance(2.9);
    EXPECT_NE(layer->FindPath("Trap"), nullptr);
    game.Advance(0.2);
    EXPECT_EQ(layer->FindPath("Trap"), nullptr);
}

TEST_F(TrapColliderTest, AReceiverThatIsGoneGetsNoMoreEnemies) {
    auto recorder = std::make_unique<Recorder>();
    TrapCollider* trap = TrapAt({0, 3}, 0.5f, 1.0f);
    trap->SetTrap(recorder.get());
    trap->Activate();
    // Nobody tells the trap: it has to notice by itself that its receiver was destroyed, or the
    // enemy created next would be reported to a dead object.
    recorder.reset();  // the tower that made it was merged away
    game.MakeEnemy("Purple", 100, 1, Vec2{0, 3});
    game.Advance(2 * kFrame);
    // The trap lives a full second, so it can still be read after two frames.
    EXPECT_EQ(trap->trap(), nullptr);
}

}  // namespace
}  // namespace bv
