/*
 * Drives a tween set by hand over a bare node and checks scale, yoyo, punch, move and fade. Each
 * test starts a tween, advances the clock by seconds turned into ticks, and reads the node after
 * each advance, so what counts is the sum of the advances and not real time.
 */
#include <gtest/gtest.h>

#include "platform/Node.h"
#include "platform/Tween.h"

namespace bv {
namespace {

TEST(Tween, ScaleReachesTargetAndCompletesOnce) {
    Tweens t;
    Node n("n");
    int done = 0;
    t.ScaleTo(n, {1.4f, 1.4f}, 0.2).SetEase(Ease::OutCirc).OnComplete([&] { ++done; });
    t.Advance(SecondsToTicks(0.1));
    EXPECT_GT(n.LocalScale().x, 1.2f);  // out-circular is past halfway at half time
    EXPECT_LT(n.LocalScale().x, 1.4f);
    // 0.1 s plus 0.2 s overshoots the 0.2 s length, so an exact 1.4 shows the value stops at the
    // target.
    t.Advance(SecondsToTicks(0.2));
    EXPECT_FLOAT_EQ(n.LocalScale().x, 1.4f);
    t.Advance(SecondsToTicks(0.2));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(t.ActiveCount(), 0u);
}

TEST(Tween, YoyoGoesThereAndBack) {
    Tweens t;
    Node n("n");
    t.ScaleTo(n, {1.5f, 1.5f}, 0.15).SetLoops(2, LoopType::Yoyo);
    t.Advance(SecondsToTicks(0.15));
    EXPECT_FLOAT_EQ(n.LocalScale().x, 1.5f);
    t.Advance(SecondsToTicks(0.15));
    EXPECT_FLOAT_EQ(n.LocalScale().x, 1.0f);
    EXPECT_EQ(t.ActiveCount(), 0u);
}

TEST(Tween, PunchSettlesBackAndKilledTweenDoesNotComplete) {
    Tweens t;
    Node n("n");
    t.PunchScale(n, {1, 1}, 0.1);
    t.Advance(SecondsToTicks(0.03));
    EXPECT_NE(n.LocalScale().x, 1.0f);
    t.Advance(SecondsToTicks(0.1));
    EXPECT_FLOAT_EQ(n.LocalScale().x, 1.0f);
    int done = 0;
    auto h = t.MoveLocalTo(n, {3, 0}, 1).OnComplete([&] { ++done; });
    // The handle outlives the forgotten tween and can still be asked about it.
    t.ForgetNode(&n);
    t.Advance(SecondsToTicks(2));
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(h.IsActive());
}

TEST(Tween, DelayHoldsTheStart) {
    Tweens t;
    Node n("n");
    n.alpha = 1;
    t.FadeTo(n, 0, 0.2).SetDelay(0.3);
    t.Advance(SecondsToTicks(0.3));
    EXPECT_FLOAT_EQ(n.alpha, 1.0f);
    // 0.1 s into a 0.2 s fade is half way.
    t.Advance(SecondsToTicks(0.1));
    EXPECT_NEAR(n.alpha, 0.5f, 1e-5);
}

}  // namespace
}  // namespace bv
