#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Layout.h"
#include "platform/ScrollRect.h"
#include "platform/World.h"

namespace bv {
namespace {

// A list of `rows` buttons, 1 unit tall, in a 4 x 6 viewport at the origin; unless given a size, the
// content's extent comes from its rows. At the top the content then stands at y = 3 - rows / 2, at
// the bottom at rows / 2 - 3.
struct ScrollList : ::testing::Test {
    Log log;
    World w{log};
    Node* view = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<int> clicks;

    void Build(int rows, const nlohmann::json& part = nlohmann::json::object(), float contentLength = 0) {
        nlohmann::json content = {{"name", "content"}, {"children", nlohmann::json::array()}};
        if (contentLength > 0) content["size"] = {4, contentLength};
        for (int i = 0; i < rows; ++i)
            content["children"].push_back({{"name", "row" + std::to_string(i)},
                                           {"pos", {0, rows / 2.0 - 0.5 - i}},
                                           {"size", {4, 1}},
                                           {"button", nlohmann::json::object()}});
        nlohmann::json desc = {{"name", "list"}, {"size", {4, 6}}, {"scroll", part}, {"children", {content}}};
        view = &w.SceneRoot().AddChild(LayoutLibrary::BuildNode(desc));
        scroll = view->GetComponent<ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        for (int i = 0; i < rows; ++i)
            view->Find("row" + std::to_string(i))->button->onClick.push_back([this, i] {
                clicks.push_back(i);
            });
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) w.Frame(kSimFrame);
    }
    float ContentY() { return view->Find("content")->LocalPosition().y; }
    // A finger that moves by `by` in `steps` frames, then lifts.
    void Swipe(Vec2 from, Vec2 by, int steps) {
        w.Pointer().Press(from);
        for (int i = 1; i <= steps; ++i) {
            w.Pointer().Move(from + by * (static_cast<float>(i) / steps));
            Frames(1);
        }
        w.Pointer().Release(from + by);
    }
    // Frames until the content has stopped (at most 10 s of them).
    void Settle() {
        for (int i = 0; i < 600 && (scroll->Velocity() != 0 || Moved()); ++i) Frames(1);
    }
    bool Moved() {
        float before = ContentY();
        Frames(1);
        return ContentY() != before;
    }
};

TEST_F(ScrollList, StartsAtTheTopAndFollowsTheFingerOverAButtonWithoutClickingIt) {
    Build(10);
    EXPECT_FLOAT_EQ(ContentY(), -2.0f);
    EXPECT_FLOAT_EQ(view->scroll->normalizedPosition, 1.0f);
    // Row 3 stands at y 1.5; the finger pulls the list up by 1.5.
    w.Pointer().Press({0, 1.5f});
    for (int i = 1; i <= 6; ++i) {
        w.Pointer().Move({0, 1.5f + 0.25f * i});
        Frames(1);
    }
    EXPECT_FLOAT_EQ(ContentY(), -0.5f) << "the content moves as far as the finger";
    EXPECT_FALSE(view->Find("row3")->button->pressed) << "a drag lets go of the button";
    EXPECT_NEAR(view->scroll->normalizedPosition, 1 - 1.5f / 4, 1e-4);
    // Held still, the list does not fly on when let go.
    Frames(20);
    w.Pointer().Release({0, 3});
    Frames(30);
    EXPECT_FLOAT_EQ(ContentY(), -0.5f);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ScrollList, ATapClicksWhileTheFingerStaysUnderTheThreshold) {
    Build(10);
    struct {
        float travel;
        bool clicks;
    } cases[] = {{0, true}, {0.06f, true}, {0.3f, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.travel);
        clicks.clear();
        scroll->SetNormalizedPosition(1);
        Swipe({0.5f, 0.5f}, {0, c.travel}, 2);  // row 2
        Settle();
        EXPECT_EQ(clicks, c.clicks ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(ContentY() != -2.0f, !c.clicks);
    }
}

TEST_F(ScrollList, AFlingSlowsDownAndStops) {
    Build(200);
    const float top = 3 - 100.0f;
    Swipe({0, 0}, {0, 2.4f}, 6);  // 24 units a second
    float speed = scroll->Velocity();
    EXPECT_GT(speed, 10);
    float at = ContentY();
    int frames = 0;
    while (scroll->Velocity() != 0 && frames < 600) {
        Frames(1);
        ++frames;
        EXPECT_LT(scroll->Velocity(), speed);
        if (scroll->Velocity() > 0) {
            EXPECT_GT(ContentY(), at) << "it keeps going the way it was flung";
        }
        speed = scroll->Velocity();
        at = ContentY();
    }
    EXPECT_EQ(scroll->Velocity(), 0) << "stopped";
    EXPECT_LT(frames, 360);
    // It flew on well past where the finger left it, and stands still now.
    EXPECT_GT(ContentY() - top, 2.4f + 3);
    Frames(30);
    EXPECT_EQ(ContentY(), at);
}

TEST_F(ScrollList, PulledOrFlungPastAnEndItGivesThenComesBackToThatEnd) {
    Build(10);
    // Pulled down from the top while held: it gives less than the finger's way and the viewport.
    w.Pointer().Press({0, 0});
    for (int i = 1; i <= 10; ++i) {
        w.Pointer().Move({0, -0.5f * i});
        Frames(1);
    }
    const float given = -2.0f - ContentY();
    EXPECT_GT(given, 0.5f);
    EXPECT_LT(given, 5.0f / 2);
    w.Pointer().Release({0, -5});
    Frames(60);
    EXPECT_FLOAT_EQ(ContentY(), -2.0f);
    EXPECT_FLOAT_EQ(view->scroll->normalizedPosition, 1.0f);
    // Flung hard toward the bottom: it stops at the bottom.
    Swipe({0, -2}, {0, 4}, 4);
    Settle();
    EXPECT_FLOAT_EQ(ContentY(), 2.0f);
    EXPECT_FLOAT_EQ(view->scroll->normalizedPosition, 0.0f);
}

TEST_F(ScrollList, ThePositionCanBeSetEitherWayAndContentThatFitsRestsAtTheTop) {
    struct {
        int rows;
        float length;  // the content's own size; 0: the extent of its rows
        float top, bottom;
    } cases[] = {{10, 0, -2, 2}, {10, 14, -4, 4}, {4, 0, 1, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.length);
        w.ClearScene();
        Build(c.rows, nlohmann::json::object(), c.length);
        EXPECT_FLOAT_EQ(ContentY(), c.top);
        scroll->SetNormalizedPosition(0.5f);
        EXPECT_FLOAT_EQ(ContentY(), (c.top + c.bottom) / 2);
        // Written into the part, it is taken at the next frame.
        view->scroll->normalizedPosition = 0;
        Frames(1);
        EXPECT_FLOAT_EQ(ContentY(), c.bottom);
        EXPECT_FLOAT_EQ(view->scroll->normalizedPosition, c.top == c.bottom ? 1.0f : 0.0f);
        // Content that fits does not stay where a finger pulls it.
        Swipe({0, 0}, {0, 1}, 4);
        Settle();
        if (c.top == c.bottom) {
            EXPECT_FLOAT_EQ(ContentY(), c.top);
        }
    }
}

TEST_F(ScrollList, TheLayoutSetsTheStartAndAHorizontalList) {
    Build(10, {{"position", 0}});
    EXPECT_FLOAT_EQ(ContentY(), 2.0f);
    w.ClearScene();
    nlohmann::json desc = {{"name", "strip"},
                           {"size", {6, 1}},
                           {"scroll", {{"vertical", false}}},
                           {"children", {{{"name", "content"}, {"size", {12, 1}}}}}};
    Node& strip = w.SceneRoot().AddChild(LayoutLibrary::BuildNode(desc));
    Frames(1);
    EXPECT_TRUE(strip.raycastTarget) << "the viewport takes the finger";
    Node* content = strip.Find("content");
    EXPECT_FLOAT_EQ(content->LocalPosition().x, 3.0f) << "starts at the left";
    w.Pointer().Press({0, 0});
    for (int i = 1; i <= 4; ++i) {
        w.Pointer().Move({-0.5f * i, 0});
        Frames(1);
    }
    w.Pointer().Release({-2, 0});
    EXPECT_FLOAT_EQ(content->LocalPosition().x, 1.0f);
    EXPECT_NEAR(strip.scroll->normalizedPosition, 2.0f / 6, 1e-4);
}

TEST_F(ScrollList, SwitchedOffItNeitherMovesNorFliesOn) {
    Build(200);
    Swipe({0, 0}, {0, 2.4f}, 6);
    Frames(2);
    ASSERT_GT(scroll->Velocity(), 0);
    scroll->SetScrollEnabled(false);
    const float at = ContentY();
    Frames(10);
    EXPECT_EQ(ContentY(), at) << "the fling stops";
    Swipe({0, 0.5f}, {0, 2}, 6);
    Frames(30);
    EXPECT_EQ(ContentY(), at) << "and a drag does nothing";
    EXPECT_TRUE(clicks.empty()) << "a drag over a button is no tap, scrolling or not";
    scroll->SetScrollEnabled(true);
    Swipe({0, 0.5f}, {0, 1}, 4);
    EXPECT_GT(ContentY(), at);
}

TEST_F(ScrollList, AFingerOnAFlyingListHoldsIt) {
    Build(200);
    Swipe({0, 0}, {0, 2.4f}, 6);
    Frames(2);
    ASSERT_GT(scroll->Velocity(), 0);
    w.Pointer().Press({0, 0.5f});
    EXPECT_EQ(scroll->Velocity(), 0);
    const float at = ContentY();
    Frames(10);
    EXPECT_EQ(ContentY(), at);
    w.Pointer().Release({0, 0.5f});
    EXPECT_EQ(clicks.size(), 1u) << "and a tap then is a tap";
}

TEST_F(ScrollList, OnlyWhatTheViewportShowsCanBeTouched) {
    Build(10);
    // Rows 0 to 5 show at the top; row 6 lies just below the viewport, row 0 fills its top.
    Node* hidden = view->Find("row6");
    ASSERT_LT(hidden->WorldPosition().y, -3.0f);
    EXPECT_EQ(w.Pointer().HitTest({0, -3.5f}), nullptr);
    w.Pointer().Press({0, -3.5f});
    w.Pointer().Release({0, -3.5f});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(w.Pointer().HitTest({0, 2.5f}), view->Find("row0"));
    // Scrolled to the bottom, row 6 shows and takes the tap where it now stands.
    scroll->SetNormalizedPosition(0);
    w.Pointer().Press(hidden->WorldPosition());
    w.Pointer().Release(hidden->WorldPosition());
    EXPECT_EQ(clicks, std::vector<int>{6});
}

}  // namespace
}  // namespace bv
