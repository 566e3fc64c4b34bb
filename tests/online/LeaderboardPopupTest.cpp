/*
 * Drives the leaderboard popup against a scripted server whose requests stay open until a test
 * answers them. Opening the popup starts a chain: session check, sending the own score, area list,
 * top list, then the block check once both lists are filled. Tests answer a request with Succeed
 * or Fail and run a frame, so that the popup can react and send the next one. The server object
 * lives as long as the test and keeps its call log and cancel count through repeated boots, which
 * is why some tests clear the log. The rest covers row contents, failures, closing, tabs, culling,
 * the state report, Persian layout and the tutorial.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/StateReport.h"
#include "cards/CardManager.h"
#include "online/LeaderboardPopup.h"
#include "online/ScriptedLeaderboard.h"
#include "online/ScrollCulling.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Localization.h"
#include "platform/ScrollRect.h"
#include "tutorial/TutorialManager.h"
#include "ui/UiFixture.h"

namespace bv::testing {
namespace {

using List = ScriptedLeaderboard::List;
using Texts = std::vector<std::string>;

// Puts the texts of a row in one vector so that a single comparison covers them all. The own flag
// is left out and checked separately.
Texts Fields(const LeaderboardRowText& r) {
    return {r.rank, r.name, r.nakamaName, r.level, r.towersPower, r.score};
}

// Builds the metadata string of a record. The name goes in unescaped, so it must not contain
// quotes or backslashes. LevelNumber is fixed at 40, which differs from the levels in the records
// and shows which of the two a row uses.
std::string Meta(int towersPower, const std::string& name) {
    return "{\"TowersPower\":" + std::to_string(towersPower) + ", \"PlayerUsername\":\"" + name +
           "\", \"LevelNumber\":\"40\", \"GemAmount\":\"5\", \"CoinAmount\":\"10\", \"EnergyAmount\":\"96\"}";
}

class LeaderboardTest : public UiFixture, public ::testing::Test {
  protected:
    // Both settings must be in place before Boot: the server pointer for the game to talk to, and
    // the player name that the own row shows.
    LeaderboardTest() {
        leaderboard = &server;
        storage.prefs.SetString("PUN", "Rowan");
    }
    // The game goes before the server it talks to, as in the programs.
    ~LeaderboardTest() override { app.reset(); }
    void Frame() { Advance(1.0 / 60); }
    void Open() {
        Ui().ShowLeaderboardPopup();
        Frame();
    }
    bool Shown() { return app->Popups().IsVisible(LeaderboardPopup::kName); }
    LeaderboardPopup& Board() {
        // Looked up at each call instead of being stored, because several tests boot more than
        // once. The popup must have been opened before.
        return *app->Popups().Get(LeaderboardPopup::kName)->root->GetComponent<LeaderboardPopup>();
    }
    // Answers the four steps before the lists are filled, each in its own frame as a server would.
    void AnswerLists(const List& area, const List& tops) {
        // The order is fixed: the handle for a step is there to answer only after the frame in
        // which the popup handled the step before.
        ScriptedLeaderboard::Succeed(server.session, true);
        Frame();
        ScriptedLeaderboard::Succeed(server.send, LeaderboardRecord{});
        Frame();
        ScriptedLeaderboard::Succeed(server.area, area);
        Frame();
        ScriptedLeaderboard::Succeed(server.tops, tops);
        Frame();
    }
    bool Logged(LogLevel level, const std::string& text) const {
        for (const auto& line : log.Lines())
            if (line.level == level && line.text == text) return true;
        return false;
    }
    // A tap through the pointer on a part of the popup (by its path below the popup).
    bool TapPart(const std::string& path) {
        Node* n = app->Popups().Get(LeaderboardPopup::kName)->root->FindPath(path);
        // A part that is missing, or hidden by itself or by a parent, gives false, so a test
        // cannot tap something the player could not see.
        if (!n || !n->ActiveInHierarchy()) return false;
        GetWorld().Pointer().Press(n->WorldPosition());
        GetWorld().Pointer().Release(n->WorldPosition());
        return true;
    }
    int Power() { return Get<CardManager>()->GetAllCardsPower(); }

    // A member of this class is destroyed before the base class and its app, which is why the
    // destructor above ends the app first.
    ScriptedLeaderboard server;
};

// The player ranked 2nd in the area: the own template with the second badge and no extra row. Absent
// from the tops: an extra own row without rank. A record without members: "Guest" and 0.
TEST_F(LeaderboardTest, FillsBothListsWithTheOwnRowInItsTemplateAndTheBadges) {
    ASSERT_TRUE(Boot()) << bootError;
    // Goes through the real buttons, unlike Open(), so the way from the side menu to the popup is
    // covered too.
    ASSERT_TRUE(Tap("moreButton"));
    ASSERT_TRUE(Tap("leaderboardButton"));
    Frame();
    ASSERT_TRUE(Shown()) << "the side menu opens the popup";
    EXPECT_TRUE(Board().Loading());
    EXPECT_FALSE(Board().Failed());
    EXPECT_EQ(server.calls, (std::vector<std::string>{"CheckSessionExpiration"}))
        << "nothing is asked before the session is there";

    // The third record has an empty metadata object, which is readable but lacks a name and a
    // power. The player's own record sits second, so the own template and the second badge meet in
    // one row.
    List area{Record(1, "ash-9", 2600, 90, Meta(1700, "Mira")),
              Record(2, server.username, 2390, 87, Meta(1520, "Rowan")), Record(3, "oak-2", 2000, 60, "{}"),
              Record(4, "elm-4", 1500, 50, Meta(1000, "Tal"))};
    List tops{Record(1, "ash-9", 5000, 120, Meta(3800, "Mira")), Record(2, "oak-2", 4000, 100, "{}")};
    AnswerLists(area, tops);
    EXPECT_FALSE(Board().Loading());
    EXPECT_FALSE(Board().Failed());

    auto rows = Board().AreaRows();
    ASSERT_EQ(rows.size(), 4u) << "the player is listed: no extra row";
    EXPECT_FALSE(rows[0].own);
    EXPECT_TRUE(rows[1].own);
    // Level 87 and score 2390 come from the record, not from the 40 in the metadata; name and
    // power 1520 come from the metadata.
    EXPECT_EQ(Fields(rows[1]), (Texts{"2", "Rowan", server.username, "87", "1520", "2390"}));
    EXPECT_EQ(rows[2].name, app->Loc().Get("Guest"));
    EXPECT_EQ(rows[2].towersPower, "0");
    EXPECT_EQ(rows[2].nakamaName, "oak-2");

    // The badges of the first three take the star's picture and box; the fourth keeps its plate.
    Node* content = Board().currentAreaListTransform;
    ASSERT_EQ(content->Children().size(), 4u);
    auto badge = [&](std::size_t i) { return content->Children()[i]->Find("rankBG"); };
    // The star nodes inside a row serve as models: the badge must have taken over their picture
    // and size.
    for (auto [i, star] :
         {std::pair<std::size_t, const char*>{0, "firstStar"}, {1, "secondStar"}, {2, "thirdStar"}}) {
        Node* bg = badge(i);
        Node* model = content->Children()[i]->Find(star);
        EXPECT_EQ(bg->image->sprite, model->image->sprite) << i;
        EXPECT_EQ(bg->size, model->size) << i;
    }
    EXPECT_EQ(badge(3)->image->sprite, "leaderboard/rankPlate");

    auto top = Board().TopsRows();
    ASSERT_EQ(top.size(), 3u) << "the player is not in the tops: an own row is appended";
    EXPECT_FALSE(top[0].own || top[1].own);
    const auto& own = top[2];
    EXPECT_TRUE(own.own);
    // Built from the game's own state, as the server sent no record for it: level 30, the current
    // card power, and a score of power plus 300. The sample records fit the same sum, for example
    // 1520 + 10 × 87 = 2390.
    EXPECT_EQ(Fields(own), (Texts{"--", "Rowan", server.username, "30", std::to_string(Power()),
                                  std::to_string(Power() + 300)}));

    // Then the block check, which a player who is not blocked ends.
    ASSERT_EQ(server.calls.size(), 5u);
    EXPECT_EQ(server.calls.back(), "IsUserBlocked");
    ScriptedLeaderboard::Succeed(server.blocked, false);
    Frame();
    // Still five calls: an account that is not blocked causes no reset request.
    EXPECT_EQ(server.calls.size(), 5u);
    EXPECT_FALSE(Prefs().IsUserBlocked());
}

TEST_F(LeaderboardTest, AnyStepFailingShowsTheFailureTextAndNoRowsAndChecksNoBlock) {
    // The index of the step that fails. With 2, session and send succeed, the area request fails,
    // and three calls have been made in all.
    for (int failing = 0; failing < 4; ++failing) {
        ASSERT_TRUE(Boot()) << bootError;
        // The server outlives the boot, so calls from the previous round would spoil the count
        // below.
        server.calls.clear();
        Open();
        // The lambdas read the server's handles when they run, not when the vector is built,
        // because later requests do not exist yet at this point.
        const std::vector<std::function<void(bool)>> steps{
            [&](bool ok) {
                // Succeeds with false here, while AnswerLists passes true. The chain goes on in
                // both cases; what stops it is a failed request.
                ok ? ScriptedLeaderboard::Succeed(server.session, false)
                   : ScriptedLeaderboard::Fail(server.session);
            },
            [&](bool ok) {
                ok ? ScriptedLeaderboard::Succeed(server.send, LeaderboardRecord{})
                   : ScriptedLeaderboard::Fail(server.send);
            },
            [&](bool ok) {
                ok ? ScriptedLeaderboard::Succeed(server.area, List{Record(1, "ash-9", 9, 1, "{}")})
                   : ScriptedLeaderboard::Fail(server.area);
            },
            [&](bool ok) {
                ok ? ScriptedLeaderboard::Succeed(server.tops, List{Record(1, "ash-9", 9, 1, "{}")})
                   : ScriptedLeaderboard::Fail(server.tops);
            }};
        for (int i = 0; i <= failing; ++i) {
            steps[static_cast<std::size_t>(i)](i < failing);
            Frame();
        }
        EXPECT_TRUE(Board().Failed()) << failing;
        EXPECT_FALSE(Board().Loading()) << failing;
        // When the top list fails, the area list has already arrived, yet it shows no rows:
        // filling waits for both lists.
        EXPECT_TRUE(Board().AreaRows().empty() && Board().TopsRows().empty()) << failing;
        EXPECT_EQ(server.calls.size(), static_cast<std::size_t>(failing + 1)) << "nothing asked after it";
        EXPECT_FALSE(Prefs().IsUserBlocked()) << failing;
    }
}

// Metadata that cannot be read stops the filling where it stands, the loading picture still up:
// logged as an error in the area list and as an ordinary line in the tops.
TEST_F(LeaderboardTest, UnreadableMetadataStopsTheFillingWithTheLoadingPictureShown) {
    struct Case {
        bool inTops;
        std::string metadata;
        // Two kinds of message: text that is cut off, is no JSON or holds an array counts as a
        // parsing exception, while null and empty text count as a missing config.
        std::string logged;
    } cases[] = {{false, "{\"TowersPower\":", "Vornhalt: Exception on parsing json"},
                 {false, "[1, 2]", "Vornhalt: Exception on parsing json"},
                 {false, "null", "Vornhalt: config is Null"},
                 {false, "", "Vornhalt: config is Null"},
                 {true, "not json", "Vornhalt: Exception on parsing json"},
                 {true, "null", "Vornhalt: config is Null"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Boot()) << bootError;
        // Cleared after the boot so that a message from an earlier case cannot satisfy the check.
        log.Clear();
        Open();
        List good{Record(1, "ash-9", 2600, 90, Meta(1700, "Mira"))};
        // The bad record stands in the middle, which shows both that the row before it is complete
        // and that the one after it is never made.
        List bad{Record(1, "ash-9", 2600, 90, Meta(1700, "Mira")), Record(2, "oak-2", 2000, 60, c.metadata),
                 Record(3, "elm-4", 1500, 50, Meta(1000, "Tal"))};
        AnswerLists(c.inTops ? good : bad, c.inTops ? bad : good);
        EXPECT_TRUE(Board().Loading()) << c.metadata;
        EXPECT_FALSE(Board().Failed()) << c.metadata;
        EXPECT_TRUE(Logged(c.inTops ? LogLevel::Info : LogLevel::Error, c.logged)) << c.metadata;
        auto stopped = c.inTops ? Board().TopsRows() : Board().AreaRows();
        // Mira's row and the row of the bad record itself, which was added before its metadata was
        // read.
        ASSERT_EQ(stopped.size(), 2u) << "no row after the bad record, no extra own row";
        EXPECT_EQ(stopped[0].name, "Mira");
        if (c.inTops) {
            // The one good record plus the player's extra row. The area list is filled first, so
            // an error in the tops leaves it complete.
            EXPECT_EQ(Board().AreaRows().size(), 2u) << "the area list was filled before";
        } else {
            EXPECT_TRUE(Board().TopsRows().empty());
        }
        // Both lists had been fetched before filling began, so the top list remains the last
        // request.
        EXPECT_EQ(server.calls.back(), "GetLeaderboardTopList") << "no block check";
    }
}

TEST_F(LeaderboardTest, ABlockedAccountIsStoredAndItsEntriesResetAfterTheListsShow) {
    ASSERT_TRUE(Boot()) << bootError;
    Open();
    AnswerLists({Record(1, server.username, 2390, 87, Meta(1520, "Rowan"))}, {});
    ASSERT_FALSE(Board().Loading());
    ScriptedLeaderboard::Succeed(server.blocked, true);
    Frame();
    EXPECT_TRUE(Prefs().IsUserBlocked());
    EXPECT_EQ(server.calls.back(), "ResetLeaderboardScore");
    EXPECT_EQ(Board().AreaRows().size(), 1u);
    EXPECT_EQ(Board().TopsRows().size(), 1u) << "an empty tops list still shows the player's row";

    // A failing check or reset is only logged.
    for (int failing : {0, 1}) {
        ASSERT_TRUE(Boot()) << bootError;
        // The first part of the test stored a block, and stored preferences survive a boot.
        // Without this, pass 0 would find the old value.
        Prefs().SetIsUserBlocked(false);
        log.Clear();
        Open();
        AnswerLists({}, {});
        if (failing == 0) {
            ScriptedLeaderboard::Fail(server.blocked);
        } else {
            ScriptedLeaderboard::Succeed(server.blocked, true);
            // Gives the popup a frame to store the block and send the reset, so that there is a
            // reset request to fail.
            Frame();
            ScriptedLeaderboard::Fail(server.reset);
        }
        Frame();
        EXPECT_TRUE(Logged(LogLevel::Info, "vornhalt: Exception: Check user block status failed."))
            << failing;
        EXPECT_FALSE(Board().Failed()) << failing;
        // The block is stored before the reset is asked for, so it stays even if the reset fails.
        // A failed check stores nothing.
        EXPECT_EQ(Prefs().IsUserBlocked(), failing == 1);
    }
}

// What the popup's nodes look like: a late answer must not change any of it.
std::vector<std::tuple<std::string, bool, unsigned, float>> Snapshot(const Node& n) {
    // Lists a node before its children, depth first, so that a node added, removed or moved
    // changes the result as well as an altered one.
    std::vector<std::tuple<std::string, bool, unsigned, float>> out{
        {n.name, n.ActiveSelf(), n.revision, n.size.y}};
    for (const auto& c : n.Children()) {
        auto below = Snapshot(*c);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

TEST_F(LeaderboardTest, ClosingWhileLoadingDropsTheRequestsAndShowingAgainStartsAfresh) {
    ASSERT_TRUE(Boot()) << bootError;
    Open();
    ScriptedLeaderboard::Succeed(server.session, true);
    Frame();
    ASSERT_EQ(server.calls.back(), "SendLeaderboardScore");
    // Keeps a handle on the open request, so that it can still be answered after the popup has let
    // go of it.
    auto lateSend = server.send;
    ASSERT_TRUE(TapPart("closeButton"));
    Frame();
    ASSERT_FALSE(Shown());
    EXPECT_EQ(server.cancels, 1) << "no request stays in flight once the popup is closed";

    // Closing hides the popup but keeps its nodes, so this reference stays usable for the
    // comparison below.
    Node& root = *app->Popups().Get(LeaderboardPopup::kName)->root;
    auto before = Snapshot(root);
    ScriptedLeaderboard::Succeed(lateSend, LeaderboardRecord{});
    // Half a second instead of one frame gives a wrongly handled answer time to show an effect.
    Advance(0.5);
    // The two calls are the session check and the score from before closing; a third would mean
    // that the chain had gone on.
    EXPECT_EQ(server.calls.size(), 2u) << "the late answer goes nowhere";
    EXPECT_EQ(Snapshot(root), before);

    // Open again: a new round from the session on, with rows made anew.
    server.calls.clear();
    Open();
    EXPECT_TRUE(Board().Loading());
    // The player is in neither list, so each gets one record and one extra own row, two in all.
    AnswerLists({Record(5, "ash-9", 10, 1, Meta(3, "Mira"))}, {Record(7, "ash-9", 10, 1, Meta(3, "Mira"))});
    EXPECT_EQ(server.calls, (std::vector<std::string>{"CheckSessionExpiration", "SendLeaderboardScore",
                                                      "GetLeaderboardCurrentAreaList",
                                                      "GetLeaderboardTopList", "IsUserBlocked"}));
    EXPECT_EQ(Board().AreaRows().size(), 2u);
    Frame();
    EXPECT_EQ(Board().currentAreaListTransform->Children().size(), 2u) << "the earlier rows are gone";

    // Closed with the lists up, the rows are freed.
    app->Popups().Hide(LeaderboardPopup::kName);
    Frame();
    EXPECT_TRUE(Board().AreaRows().empty());
    EXPECT_TRUE(Board().currentAreaListTransform->Children().empty());
    // The block check was still unanswered when the popup closed, so this closing cancels as well,
    // after the one during loading.
    EXPECT_EQ(server.cancels, 2);
}

TEST_F(LeaderboardTest, TheTabsSwapPicturesTitleColoursAndPages) {
    ASSERT_TRUE(Boot()) << bootError;
    Open();
    LeaderboardPopup& b = Board();
    // The default level of 30 lies in area 1; area 2 begins at level 51.
    EXPECT_EQ(b.currentAreaTitle->text->text, app->Loc().Get("Area") + " 1");
    const Color gold = LeaderboardPopup::kActiveTitleColor;
    const Color white{1, 1, 1, 1};
    // Derives both tabs from one flag, so a state in which both or neither are active fails the
    // check.
    auto check = [&](int tab) {
        const bool first = tab == 1;
        EXPECT_EQ(b.ActiveTab(), tab);
        EXPECT_EQ(b.tabTitle1->image->sprite, first ? "leaderboard/tabActive" : "leaderboard/tabInactive");
        EXPECT_EQ(b.tabTitle2->image->sprite, first ? "leaderboard/tabInactive" : "leaderboard/tabActive");
        EXPECT_EQ(b.currentAreaTitle->text->color, first ? gold : white);
        EXPECT_EQ(b.globalTitle->text->color, first ? white : gold);
        EXPECT_EQ(b.tab1->ActiveSelf(), first);
        EXPECT_EQ(b.tab2->ActiveSelf(), !first);
    };
    check(1);
    ASSERT_TRUE(TapPart("tabBar/tabTitle2"));
    check(2);
    // Going back shows that the first tab regains its picture, colour and page, not just that the
    // second one gets them.
    ASSERT_TRUE(TapPart("tabBar/tabTitle1"));
    check(1);
}

TEST_F(LeaderboardTest, FullListsDrawOnlyTheRowsInsideTheViewport) {
    ASSERT_TRUE(Boot()) << bootError;
    Open();
    List full;
    for (int i = 1; i <= 50; ++i)
        full.push_back(Record(i, "p" + std::to_string(i), 5000 - i, 10, Meta(i, "P")));
    AnswerLists(full, full);
    // Fifty records and the player's extra row, which is last at index 50.
    ASSERT_EQ(Board().AreaRows().size(), 51u);
    // Another frame after filling, so that the culling has worked on the finished list before it
    // is inspected.
    Frame();
    Node* viewport = Board().currentListScrollRect;
    auto& culling = *viewport->GetComponent<ScrollCulling>();
    ASSERT_TRUE(culling.Culling());
    // A reference to the live children, so the lambda below sees the present state each time, also
    // after scrolling.
    const auto& rows = Board().currentAreaListTransform->Children();
    auto shown = [&] {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->ActiveSelf()) out.push_back(i);
        return out;
    };
    auto top = shown();
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), 0u);
    EXPECT_LT(top.size(), 15u) << "about a viewport's worth of rows";
    // First and last index must span exactly as many rows as are active: rows 0 to 8 give 8 - 0 +
    // 1 = 9. A gap would make the span larger.
    EXPECT_EQ(top.back() - top.front() + 1, top.size()) << "one run of rows";

    // Position 0 is the bottom end of the list.
    viewport->GetComponent<ScrollRect>()->SetNormalizedPosition(0);
    Frame();
    auto bottom = shown();
    ASSERT_FALSE(bottom.empty());
    EXPECT_EQ(bottom.back(), 50u) << "the player's extra row at the end shows";
    // The two runs must not overlap, so rows shown at the top have been switched off again.
    EXPECT_GT(bottom.front(), top.back());
    // The component's own count has to agree with the nodes that are really active.
    EXPECT_EQ(culling.ShownRows(), bottom.size());
}

TEST_F(LeaderboardTest, TheDriverReportsThePopupAsShown) {
    ASSERT_TRUE(Boot()) << bootError;
    // The entry is null until the popup is up, so a reader of the report can tell a closed popup
    // from an empty one.
    EXPECT_TRUE(BuildStateReport(*app)["leaderboard"].is_null());
    Open();
    auto loading = BuildStateReport(*app)["leaderboard"];
    EXPECT_EQ(loading["tab"], 1);
    EXPECT_EQ(loading["loading"], true);
    EXPECT_EQ(loading["failed"], false);
    EXPECT_TRUE(loading["area"].empty());
    AnswerLists({Record(2, server.username, 2390, 87, Meta(1520, "Rowan"))}, {});
    ASSERT_TRUE(TapPart("tabBar/tabTitle2"));
    auto s = BuildStateReport(*app)["leaderboard"];
    EXPECT_EQ(s["tab"], 2);
    EXPECT_EQ(s["loading"], false);
    // The whole object is compared, so an added or missing key fails too. The area rows are
    // reported although the second tab is open, and the numbers are texts as displayed.
    EXPECT_EQ(s["area"][0], (nlohmann::ordered_json{{"rank", "2"},
                                                    {"name", "Rowan"},
                                                    {"nakamaName", server.username},
                                                    {"level", "87"},
                                                    {"towersPower", "1520"},
                                                    {"score", "2390"},
                                                    {"own", true}}));
    // The server's top list was empty, so the player's unranked row comes first.
    EXPECT_EQ(s["tops"][0]["rank"], "--");
}

// In Persian the rows and the tab bar read from the right.
TEST_F(LeaderboardTest, PersianRowsAndTabsAreMirrored) {
    // The language has to be set before Boot, so that texts and layout are built for it.
    settings.Set("LANGUAGE", "fa");
    ASSERT_TRUE(Boot()) << bootError;
    Open();
    AnswerLists({Record(1, "ash-9", 2600, 90, "{}")}, {});
    // The record has empty metadata, so the name falls back to the translated word for a guest.
    EXPECT_EQ(Board().AreaRows()[0].name, "مهمان");
    Node* row = Board().currentAreaListTransform->Children()[0].get();
    // The signs are relative to the row's own origin: the rank sits right of it and the score
    // left.
    EXPECT_GT(row->Find("rowNumber")->LocalPosition().x, 0);
    EXPECT_LT(row->Find("score")->LocalPosition().x, 0);
    EXPECT_GT(Board().tabTitle1->LocalPosition().x, Board().tabTitle2->LocalPosition().x);
}

// The menu lesson's last step points at the leaderboard button and opens the popup.
TEST_F(LeaderboardTest, TheLessonsLeaderboardStepOpensThePopup) {
    // Stored before Boot, so the game starts in the middle of the tutorial.
    storage.prefs.SetInt("TutStep", 32);
    ASSERT_TRUE(Boot()) << bootError;
    Advance(1.1);
    ASSERT_EQ(app->Scene()->tutorial.tutorialStep, 32);
    ASSERT_TRUE(Tap("highlightButton"));
    Frame();
    EXPECT_TRUE(Shown());
    // If the value is missing, -1 makes the comparison fail plainly.
    EXPECT_EQ(storage.prefs.GetInt("TutStep").value_or(-1), 40) << "stored as 33, which goes on at once";
    // The tutorial's way in starts the same request chain as the menu button.
    EXPECT_EQ(server.calls.front(), "CheckSessionExpiration");
}

}  // namespace
}  // namespace bv::testing
