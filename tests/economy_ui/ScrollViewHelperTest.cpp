/*
 * Builds a small scroll view from a JSON description and checks, with simulated pointer drags,
 * that the helper jumps to a position, ignores drags while switched off and returns to the top
 * when switched on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy_ui/ScrollViewHelper.h"
#include "platform/Layout.h"
#include "platform/ScrollRect.h"
#include "platform/World.h"

namespace bv {
namespace {

// A shop-like view: the helper on the view, the scroll a child of it, 20 units of content in 6.
TEST(ScrollViewHelper, JumpsSwitchesOffAndOnBackAtTheTop) {
    Log log;
    World w{log};
    nlohmann::json desc = {{"name", "shopView"},
                           {"children",
                            {{{"name", "shopViewScrollRect"},
                              {"size", {4, 6}},
                              {"scroll", {{"position", 0.5}}},
                              {"children", {{{"name", "content"}, {"size", {4, 20}}}}}}}}};
    Node& view = w.SceneRoot().AddChild(LayoutLibrary::BuildNode(desc));
    auto& helper = view.AddComponent<ScrollViewHelper>();
    ASSERT_NE(helper.scrollRect, nullptr);
    w.Frame(kSimFrame);
    Node* content = view.Find("content");
    EXPECT_FLOAT_EQ(content->LocalPosition().y, 0);
    helper.ScrollTo(0);
    // The content overhangs the view by 20 - 6 = 14 units, so its y runs from -7 at the top to 7
    // at the bottom, and position 0.5 puts it at 0.
    EXPECT_FLOAT_EQ(content->LocalPosition().y, 7) << "the bottom";
    helper.DisableScrollRect();
    auto drag = [&] {
        w.Pointer().Press({0, 0});
        for (int i = 1; i <= 4; ++i) {
            w.Pointer().Move({0, -0.5f * i});
            w.Frame(kSimFrame);
        }
        w.Pointer().Release({0, -2});
        for (int i = 0; i < 60; ++i) w.Frame(kSimFrame);
    };
    drag();
    EXPECT_FLOAT_EQ(content->LocalPosition().y, 7) << "off: a drag does nothing";
    helper.EnableScrollRect();
    EXPECT_FLOAT_EQ(content->LocalPosition().y, -7) << "on again at the top";
    EXPECT_FLOAT_EQ(view.Find("shopViewScrollRect")->scroll->normalizedPosition, 1);
    // Start from the middle: the drag goes downwards, and at the top the content already stands at
    // its lowest y, -7, with no room to follow.
    helper.ScrollTo(0.5f);
    drag();
    EXPECT_LT(content->LocalPosition().y, 0) << "and a drag scrolls";
}

}  // namespace
}  // namespace bv
