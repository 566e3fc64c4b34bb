/*
 * Checks how layout files become node trees and how the popup manager puts such trees on screen.
 * The layouts are JSON texts in an in-memory asset source, which LayoutLibrary reads by path;
 * PopupManager asks that library for a popup or view by name and hangs it under the canvas. The
 * popup tests share a fixture that must set the canvas before anything is shown. Bad or missing
 * files have to end in a message that names the file.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/World.h"

namespace bv {
namespace {

// An in-memory asset source; a path that was never put in reads as nullopt, like a missing file.
struct MapAssets : AssetSource {
    std::map<std::string, std::string> files;
    std::optional<std::string> ReadText(const std::string& p) const override {
        auto it = files.find(p);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

TEST(Layout, BuildsNodesWithTheirPartsAndIncludes) {
    MapAssets assets;
    assets.files["layouts/hud.json"] = R"({"root": {"name": "HUD", "children": [
        {"name": "energyText", "pos": [1, 2], "text": {"text": "16", "size": 0.5, "align": "left"}}]}})";
    assets.files["layouts/Area1.json"] = R"({"root": {"name": "Area1", "children": [
        {"include": "hud", "pos": [0, -1]},
        {"name": "go", "size": [2, 1], "color": "#ff000080", "button": {"interactable": false}},
        {"name": "road", "points": [[0, 1], [2, 3], [4, 5]]}]}})";
    LayoutLibrary lib(assets);
    std::string error;
    auto root = lib.Instantiate("Area1", &error);
    ASSERT_TRUE(root) << error;
    // The included tree keeps the name of its own root, so the path starts with HUD and not with
    // the include's hud.
    Node* energy = root->FindPath("HUD/energyText");
    ASSERT_TRUE(energy);
    // Positions add up along the tree: (1, 2) in hud.json plus the include's (0, -1) gives (1, 1).
    EXPECT_EQ(energy->WorldPosition(), (Vec2{1, 1}));
    EXPECT_EQ(energy->text->align, TextAlign::Left);
    Node* go = root->Find("go");
    EXPECT_FALSE(go->button->interactable);
    // A button that is not interactable still catches the pointer.
    EXPECT_TRUE(go->raycastTarget);
    // The last two hex digits are the alpha: 80 is 128, so about 0.502.
    EXPECT_NEAR(go->color.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(root->Find("road")->points.size(), 3u);
}

TEST(Layout, MissingOrBrokenFilesNameTheFile) {
    MapAssets assets;
    assets.files["layouts/bad.json"] = "{ not json";
    // A layout that includes itself has to be refused, not expanded without end.
    assets.files["layouts/loop.json"] = R"({"root": {"include": "loop"}})";
    LayoutLibrary lib(assets);
    std::string error;
    EXPECT_FALSE(lib.Instantiate("nothere", &error));
    EXPECT_NE(error.find("layouts/nothere.json"), std::string::npos);
    EXPECT_FALSE(lib.Instantiate("bad", &error));
    EXPECT_NE(error.find("layouts/bad.json"), std::string::npos);
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
    EXPECT_FALSE(lib.Instantiate("loop", &error));
    EXPECT_FALSE(lib.InstantiateTemplate("bad", "x", &error));
}

// The member order matters: world is built from log, lib from assets, and popups from lib and log,
// so each must be declared after what it uses.
struct PopupFixture : ::testing::Test {
    MapAssets assets;
    Log log;
    World world{log};
    LayoutLibrary lib{assets};
    PopupManager popups{lib, log};
    void SetUp() override {
        // Three popups that differ in name alone. The labels and buttons lists give the order in
        // which Label(i) and Button(i) count, and close names the buttons that hide the popup.
        for (const char* name : {"A", "B", "C"})
            assets.files[std::string("layouts/popups/") + name + ".json"] =
                std::string(R"({"labels": ["title"], "buttons": ["ok"], "close": ["ok"], "root": {"name": ")") + name +
                R"(", "children": [{"name": "title", "text": {}}, {"name": "ok", "size": [1, 1], "button": {}}]}})";
        assets.files["layouts/views/General_Main.json"] = R"({"root": {"name": "Main"}})";
        popups.SetCanvas(&world.SceneRoot());
    }
};

TEST_F(PopupFixture, QueueShowsOneAtATimeInOrder) {
    popups.Enqueue("A");
    popups.Enqueue("B");
    popups.Enqueue("C");
    EXPECT_EQ(popups.VisiblePopups(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(popups.Queue(), (std::vector<std::string>{"B", "C"}));
    // Hiding the visible popup is what brings up the next one; nothing else has to be called.
    popups.Hide("A");
    EXPECT_EQ(popups.VisiblePopups(), (std::vector<std::string>{"B"}));
    popups.Hide("B");
    popups.Hide("C");
    EXPECT_TRUE(popups.VisiblePopups().empty());
    EXPECT_TRUE(popups.QueueEmpty());
}

TEST_F(PopupFixture, ShowAtOnceBypassesTheQueueAndCloseButtonsHide) {
    popups.Enqueue("A");
    popups.Show("B");
    EXPECT_EQ(popups.VisiblePopups().size(), 2u);
    Popup* b = popups.Get("B");
    b->SetLabel(0, "Hello");
    EXPECT_EQ(b->Label(0)->DisplayText(nullptr), "Hello");
    // Press and release at the same point make a click. A comes from the same layout as B and has
    // its own ok button, yet only B may close.
    world.Pointer().Press(b->Button(0)->WorldPosition());
    world.Pointer().Release(b->Button(0)->WorldPosition());
    EXPECT_FALSE(popups.IsVisible("B"));
    EXPECT_TRUE(popups.IsVisible("A"));
}

// Category and name are joined with an underscore in the file name and with a slash in the list of
// visible views. Views and popups are kept apart, so showing one must not count as the other.
TEST_F(PopupFixture, ViewsAreTrackedByCategoryAndName) {
    popups.ShowView("General", "Main");
    EXPECT_TRUE(popups.IsViewVisible("General", "Main"));
    EXPECT_EQ(popups.VisibleViews(), (std::vector<std::string>{"General/Main"}));
    EXPECT_TRUE(popups.VisiblePopups().empty());
    EXPECT_TRUE(popups.IsView(popups.GetView("General", "Main")->root));
    EXPECT_FALSE(popups.IsPopup(popups.GetView("General", "Main")->root));
}

// Show has no error result to check, so the log is where a missing layout is noticed.
TEST_F(PopupFixture, UnknownPopupIsLoggedNotFatal) {
    popups.Show("Nope");
    EXPECT_TRUE(log.Contains("layouts/popups/Nope.json"));
    EXPECT_TRUE(popups.VisiblePopups().empty());
}

}  // namespace
}  // namespace bv
