#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HostFixture.h"
#include "platform/Layout.h"
#include "platform/ScrollRect.h"
#include "platform/World.h"

namespace bv {
namespace {

bool Red(Color c) {
    return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f;
}

// A list of red rows in a 4 x 6 viewport over a black backdrop twice its size, at the screen's middle.
TEST_F(HostTest, AScrollViewDrawsItsContentOnlyInsideItsViewport) {
    WindowHost& host = Open(true);
    host.Advance(0.5);
    Node* canvas = host.App().GetWorld().SceneRoot().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    nlohmann::json rows = nlohmann::json::array();
    for (int i = 0; i < 10; ++i)
        rows.push_back({{"pos", {0, 4.5 - i}}, {"size", {4, 0.9}}, {"style", "shade"}, {"color", "#ff0000"}});
    nlohmann::json desc = {
        {"name", "test"},
        {"z", 30},
        {"children",
         {{{"name", "backdrop"}, {"size", {8, 12}}, {"style", "shade"}, {"color", "#000000"}},
          {{"name", "list"},
           {"z", 1},
           {"size", {4, 6}},
           {"scroll", nlohmann::json::object()},
           {"children", {{{"name", "content"}, {"children", rows}}}}}}}};
    Node& test = canvas->AddChild(LayoutLibrary::BuildNode(desc));
    host.Advance(0.1);
    host.Draw();
    // At the top the rows fill the viewport (y from 3 down to -3); rows 6 to 9 lie below it.
    EXPECT_TRUE(Red(PixelAt({0, 2.5f})));
    EXPECT_TRUE(Red(PixelAt({0, -2.5f})));
    EXPECT_FALSE(Red(PixelAt({0, -3.5f})));
    EXPECT_FALSE(Red(PixelAt({0, -5.5f})));
    // At the bottom the first rows are cut off above.
    test.Find("list")->GetComponent<ScrollRect>()->SetNormalizedPosition(0);
    host.Draw();
    EXPECT_TRUE(Red(PixelAt({0, -2.5f})));
    EXPECT_FALSE(Red(PixelAt({0, 3.5f})));
    EXPECT_FALSE(Red(PixelAt({0, 5.5f})));
}

}  // namespace
}  // namespace bv
