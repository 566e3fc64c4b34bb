#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HostFixture.h"
#include "backend/sdl/SceneRenderer.h"
#include "platform/Layout.h"
#include "platform/World.h"

namespace bv {
namespace {

// An opaque screen over the board: what it covers entirely is not drawn, what sticks out still is,
// and what lies on it is drawn.
TEST_F(HostTest, AnOpaqueScreenSparesTheDrawingOfWhatItCovers) {
    WindowHost& host = Open(true);
    host.Advance(0.5);
    Node* canvas = host.App().GetWorld().SceneRoot().Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    host.Draw();
    const int bare = host.Scene()->NodesDrawn();
    nlohmann::json desc = {
        {"name", "screen"},
        {"z", 30},
        {"children",
         {{{"name", "backdrop"},
           {"size", {10.8, 12}},
           {"tag", "Occluder"},
           {"style", "panel"},
           {"color", "#203040"}},
          {{"name", "onTop"}, {"z", 1}, {"size", {2, 2}}, {"style", "shade"}, {"color", "#ff0000"}}}}};
    Node& screen = canvas->AddChild(LayoutLibrary::BuildNode(desc));
    host.Draw();
    const int covered = host.Scene()->NodesDrawn();
    EXPECT_LT(covered, bare) << "the board under the screen is spared";
    EXPECT_EQ(PixelAt({0, 0}).r > 0.9f, true) << "what lies on the screen is drawn";
    // A see-through backdrop hides nothing.
    screen.Find("backdrop")->color.a = 0.9f;
    host.Draw();
    EXPECT_GT(host.Scene()->NodesDrawn(), covered);
}

}  // namespace
}  // namespace bv
