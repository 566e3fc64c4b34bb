/*
 * Plays the floating texts of a booted game through simulated time and samples position, scale and
 * alpha at chosen moments of their animations. SetUp boots the game before it looks up the UI
 * helper; each test then creates a text through that helper, advances the game clock and reads the
 * node. The texts remove themselves, so a node pointer is good only while its text lives: OnCanvas
 * tests for that without reading through the pointer, and Life counts frames until it fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy_ui/PopupShieldText.h"
#include "economy_ui/PopupText.h"
#include "economy_ui/UIHelper.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

constexpr double kFrame = 1.0 / 60;

class FloatingTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
        ui = game.Get<UIHelper>();
        ASSERT_NE(ui, nullptr);
    }
    // Whether the text is still on the canvas (compared by address: a removed one is freed).
    bool OnCanvas(const Node* node) {
        // A matching child must also pass IsDestroyed, because a node already marked for removal
        // may still be among the children.
        for (auto& child : game.Find("Canvas")->Children())
            if (child.get() == node && !child->IsDestroyed()) return true;
        return false;
    }
    // How long the text stays, in game time.
    double Life(const Node* node) {
        const double start = game.Now();
        // The guard ends the wait after about 600 frames, 10 s of game time, so a text that stays
        // forever fails the caller's check instead of hanging the test.
        int guard = 0;
        while (OnCanvas(node) && ++guard < 600) game.Advance(kFrame);
        return game.Now() - start;
    }
    GameFixture game;
    UIHelper* ui = nullptr;
};

TEST_F(FloatingTexts, EachModeLeavesOnItsOwnSchedule) {
    struct {
        PopupMode mode;
        double life;
    } modes[] = {{PopupMode::Normal, 0.5},
                 {PopupMode::WithSlideUp, 0.5},
                 {PopupMode::ZoomOutIn, 0.3},
                 {PopupMode::MoveUp, 0.5}};
    for (auto& m : modes) {
        SCOPED_TRACE(static_cast<int>(m.mode));
        Node* n = ui->PopupText("12", {1, -2}, std::nullopt, m.mode);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->style, "floatingText");
        EXPECT_EQ(n->text->color, (Color{0, 0, 0, 1})) << "black unless coloured";
        EXPECT_EQ(n->Parent(), game.Find("Canvas"));
        // Life advances in whole frames and can overshoot the schedule by part of one, hence a
        // tolerance of one and a half frames.
        EXPECT_NEAR(Life(n), m.life, 1.5 * kFrame);
    }
}

TEST_F(FloatingTexts, ANoticeSlidesUpToTheNoticeLineAndFadesOnTheWayOut) {
    Node* n = ui->Notify("Well Done", PopupMode::WithSlideUp);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->style, "notice");
    EXPECT_FLOAT_EQ(n->GetComponent<PopupText>()->m_delay, 0.8f);
    game.Advance(0.8);
    EXPECT_NEAR(n->WorldPosition().y, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(n->text->color.a, 1.0f);
    game.Advance(0.1);
    // 0.9 s after the start the notice is halfway through its exit: it has passed the line at y =
    // 1 and is partly faded.
    EXPECT_GT(n->WorldPosition().y, 1.0f);
    EXPECT_LT(n->text->color.a, 1.0f);
    EXPECT_NEAR(Life(n), 0.1, 1.5 * kFrame) << "0.8 s up, 0.2 s out";
}

TEST_F(FloatingTexts, TheSlideUpEasesOutOnTheWayUpAndInOnTheWayOut) {
    Node* n = ui->Notify("Boom", PopupMode::WithSlideUp);
    ASSERT_NE(n, nullptr);
    const float start = n->WorldPosition().y;
    game.Advance(0.4);  // half of the way up: out-circular has done sqrt(3)/2 of it
    EXPECT_NEAR(n->WorldPosition().y, start + (1 - start) * 0.866f, 0.02f);
    game.Advance(0.5);  // half of the way out: in-circular has done 1 - sqrt(3)/2 of it
    // The exit rises one more unit from y = 1, and the eased half of it gives 1 + (1 - 0.866) =
    // 1.134. The alpha is not eased that way: it is near 0.5 at half time.
    EXPECT_NEAR(n->WorldPosition().y, 1.134f, 0.02f);
    EXPECT_NEAR(n->text->color.a, 0.5f, 0.05f);
}

TEST_F(FloatingTexts, ARisingNumberIsGoneBeforeItsRiseEnds) {
    Node* n = ui->PopupText("75", {0, 0}, Color{1, 0, 0, 1}, PopupMode::MoveUp);
    game.Advance(0.3);
    EXPECT_NEAR(n->WorldPosition().y, 0.3f / 1.5f, 0.02f);  // a unit over 5 x 0.3 s
    EXPECT_FLOAT_EQ(n->text->color.a, 1.0f);
    game.Advance(0.1);
    // The alpha is still full at 0.3 s and the text is gone at 0.5 s, so 0.4 s is the middle of
    // the fade.
    EXPECT_NEAR(n->text->color.a, 0.5f, 0.1f);
    game.Advance(0.1 + kFrame);
    // At 0.5 s only a third of the 1.5 s rise is done; the extra frame gives the removal time to
    // show.
    EXPECT_FALSE(OnCanvas(n));
}

TEST_F(FloatingTexts, TheRewardZoomsOutAndBack) {
    Node* n = ui->PopupText("2", {0, 0}, std::nullopt, PopupMode::ZoomOutIn);
    game.Advance(0.15);
    // The text lives 0.3 s, so 0.15 s is the turning point, where the scale peaks at 1.5.
    EXPECT_NEAR(n->LocalScale().x, 1.5f, 0.05f);
    game.Advance(0.1);
    EXPECT_LT(n->LocalScale().x, 1.4f);
    EXPECT_FLOAT_EQ(n->text->color.a, 1.0f) << "no fade in this mode";
}

TEST_F(FloatingTexts, TheShieldTextFadesItsShieldAlwaysAndItsNumberOnlyWhenStillOrRising) {
    struct {
        PopupMode mode;
        bool numberFades;
    } modes[] = {{PopupMode::Normal, true}, {PopupMode::WithSlideUp, false}, {PopupMode::MoveUp, true}};
    for (auto& m : modes) {
        SCOPED_TRACE(static_cast<int>(m.mode));
        Node* n = ui->PopupShieldText("15", {0, 0}, Color{0, 0, 1, 1}, m.mode);
        auto* shieldText = n->GetComponent<PopupShieldText>();
        ASSERT_NE(shieldText, nullptr);
        ASSERT_NE(shieldText->m_image, nullptr);
        game.Advance(0.4);
        EXPECT_LT(shieldText->m_image->alpha, 0.9f);
        if (m.numberFades) {
            EXPECT_LT(n->text->color.a, 0.9f);
        } else {
            // While sliding up the number stays opaque, although the shield behind it is already
            // fading.
            EXPECT_FLOAT_EQ(n->text->color.a, 1.0f);
        }
        game.Advance(0.2);
        EXPECT_FALSE(OnCanvas(n));
    }
}

}  // namespace
}  // namespace bv
