/*
 * Runs the leaderboard popup from its shown event to its hidden one. AfterShow starts a single
 * routine, Fill, which awaits the service's answers one after another and passes the two lists to
 * FillList; that reads each record's metadata and has AddRow build the row. AfterHide stops the
 * routine, cancels the requests and clears the rows. The row nodes belong to the list contents
 * while areaRows_ and topsRows_ hold plain pointers to them, so ClearRows destroys the nodes and
 * empties the lists together. Switching tabs loads nothing, it only changes which list is visible.
 */
#include "online/LeaderboardPopup.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "context/AppContext.h"
#include "context/SessionState.h"
#include "online/ScrollCulling.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/JsonInput.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/ScrollRect.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr float kRowStep = 1.16f;    // from one row's centre to the next
constexpr float kListMargin = 0.1f;  // above the first row and below the last
constexpr Color kWhite{1, 1, 1, 1};


// A node without a text part is left alone, and an unchanged colour does not touch the node.
void SetColor(Node* n, Color c) {
    if (!n || !n->text) return;
    if (n->text->color == c) return;
    n->text->color = c;
    n->Touch();
}

void SetSprite(Node* n, const std::string& sprite) {
    if (!n) return;
    // Unlike SetColor, which skips a node lacking its part, this adds the image part when there is
    // none.
    if (!n->image) n->image = ImagePart{};
    if (n->image->sprite == sprite) return;
    n->image->sprite = sprite;
    n->Touch();
}

// What a record's metadata holds for the screen: the towers' power and the player's chosen name.
struct RecordMeta {
    enum class Outcome { Ok, NotJson, Empty } outcome = Outcome::Ok;
    int towersPower = 0;
    std::optional<std::string> name;
};

// Sorts the text into three outcomes. Blank text and a JSON null are Empty; unparsable text and
// JSON that is neither object nor null, such as [1], are NotJson; an object is Ok even without the
// two fields, so {} gives power 0 and no name.
RecordMeta ReadMeta(const std::string& text) {
    RecordMeta meta;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        meta.outcome = RecordMeta::Outcome::Empty;
        return meta;
    }
    std::optional<nlohmann::json> doc = ParseJsonInput(text);
    if (!doc || !(doc->is_object() || doc->is_null())) {
        meta.outcome = RecordMeta::Outcome::NotJson;
        return meta;
    }
    if (doc->is_null()) {
        meta.outcome = RecordMeta::Outcome::Empty;
        return meta;
    }
    if (auto it = doc->find("TowersPower"); it != doc->end()) {
        // Written as a number; a number in text is read as one too, anything else counts as none.
        if (it->is_number()) {
            meta.towersPower = JsonWhole<int>(*it).value_or(0);
        } else if (it->is_string()) {
            const std::string& s = it->get_ref<const std::string&>();
            int v = 0;
            auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // The whole string has to be a number that fits an int: "250" gives 250, while "250x",
            // " 250" and an overflowing value all leave 0.
            if (ec == std::errc{} && ptr == s.data() + s.size()) meta.towersPower = v;
        }
    }
    // A missing or null name stays unset, which FillList shows as the localized "Guest". A name
    // that is not a string is shown as its JSON text, so 42 becomes "42".
    if (auto it = doc->find("PlayerUsername"); it != doc->end() && !it->is_null())
        meta.name = it->is_string() ? it->get<std::string>() : it->dump();
    return meta;
}

}  // namespace

LeaderboardPopup::LeaderboardPopup(AppContext& app, SessionState& session, Popup& popup)
    : app_(app), session_(session), popup_(popup) {
    // The popup's root must exist by now. The parts are looked up once here, and one the layout
    // lacks stays null, which is why the methods below test the pointers before use.
    Node& root = *popup.root;
    loadingImage = root.Find("loadingImage");
    connectFailedText = root.Find("connectFailedText");
    currentAreaTitle = root.Find("currentAreaTitle");
    globalTitle = root.Find("globalTitle");
    tab1 = root.Find("tab1");
    tab2 = root.Find("tab2");
    tabTitle1 = root.Find("tabTitle1");
    tabTitle2 = root.Find("tabTitle2");
    currentListScrollRect = root.Find("currentListScrollRect");
    globallistScrollRect = root.Find("globallistScrollRect");
    if (currentListScrollRect)
        currentAreaListTransform = currentListScrollRect->Find(ScrollRect::kContentName);
    if (globallistScrollRect) globalListTransform = globallistScrollRect->Find(ScrollRect::kContentName);
    // Culling is only attached here; it starts in Cull, once rows exist.
    for (Node* viewport : {currentListScrollRect, globallistScrollRect})
        if (viewport) viewport->AddComponent<ScrollCulling>();
    auto bind = [](Node* n, std::function<void()> f) {
        if (!n) return;
        if (!n->button) n->button = ButtonPart{};
        n->button->onClick.push_back(std::move(f));
    };
    bind(tabTitle1, [this] { ActiveTab1(); });
    bind(tabTitle2, [this] { ActiveTab2(); });
    loadingSpinner_ = root.Find("loadingSpinner");
    // Right-to-left languages swap the fixed tab bar and column heads once here; AddRow mirrors
    // each row as it is built, so columns and heads stay in line.
    if (app_.localization.IsRightToLeft())
        for (const char* bar : {"tabBar", "columnHeads"})
            if (Node* n = root.Find(bar)) MirrorChildrenX(*n);
    popup.onShown.push_back([this] { AfterShow(); });
    popup.onHidden.push_back([this] { AfterHide(); });
}

void LeaderboardPopup::Start() {
    SetNodeText(currentAreaTitle, app_.localization.Get("Area") + " " + std::to_string(session_.currentArea));
    ActiveTab1();
}

// The title in front gets kActiveTitleColor and the other one white: with first true,
// currentAreaTitle is coloured and globalTitle is white. Both lists keep their rows, since only
// the active flags of tab1 and tab2 change.
void LeaderboardPopup::ShowTab(bool first) {
    activeTab_ = first ? 1 : 2;
    SetSprite(tabTitle1, first ? activeTabButtonSprite : inactiveTabButtonSprite);
    SetSprite(tabTitle2, first ? inactiveTabButtonSprite : activeTabButtonSprite);
    SetColor(first ? globalTitle : currentAreaTitle, kWhite);
    SetColor(first ? currentAreaTitle : globalTitle, kActiveTitleColor);
    if (tab1) tab1->SetActive(first);
    if (tab2) tab2->SetActive(!first);
}

void LeaderboardPopup::ActiveTab1() {
    ShowTab(true);
}

void LeaderboardPopup::ActiveTab2() {
    ShowTab(false);
}

bool LeaderboardPopup::Loading() const {
    return loadingImage && loadingImage->ActiveSelf();
}

bool LeaderboardPopup::Failed() const {
    return connectFailedText && connectFailedText->ActiveSelf();
}

void LeaderboardPopup::AfterShow() {
    // A fill still running would go on adding rows to the lists being cleared, so it is stopped
    // first.
    StopRoutine(filling_);
    ClearRows();
    filling_ = StartRoutine(Fill());
}

void LeaderboardPopup::AfterHide() {
    // Whatever is still on its way is dropped: the routine waits no more, and the service drops
    // the requests, so a closed popup is never written by a late answer.
    const bool inFlight = static_cast<bool>(filling_) && GetWorld().Routines().IsRunning(filling_);
    // The running state had to be read before this stop, because afterwards the routine no longer
    // counts as running. It decides only about the log line; the requests are cancelled either
    // way.
    StopRoutine(filling_);
    if (inFlight) app_.log.Info("Leaderboard closed while loading; its requests are dropped");
    app_.leaderboard.CancelAll();
    ClearRows();
    session_.CleanMemory();
}

void LeaderboardPopup::OnDestroy() {
    // The scene goes with the popup open: nothing may answer into it.
    if (filling_ && HasWorld() && GetWorld().Routines().IsRunning(filling_)) app_.leaderboard.CancelAll();
}

void LeaderboardPopup::Update() {
    // The loading picture turns in twelve steps a second, as a spinner does.
    if (!Loading() || !loadingSpinner_) return;
    // Whole steps make the picture jump instead of glide: at 2.3 seconds, 27.6 becomes step 27, 27
    // modulo 12 is 3, and the rotation is -90 degrees. One turn takes a second.
    const double steps = std::floor(GetWorld().TimeSeconds() * 12);
    loadingSpinner_->rotation = -static_cast<float>(std::fmod(steps, 12.0) * 30.0);
}

void LeaderboardPopup::ShowConnectFailed() {
    if (loadingImage) loadingImage->SetActive(false);
    if (connectFailedText) connectFailedText->SetActive(true);
}

// Runs strictly in order: session, score upload, area list, top list, block check. A failure in
// the first four logs the error, swaps the loading picture for the failure text and ends the
// routine, so no row is drawn unless both lists have arrived.
Routine LeaderboardPopup::Fill() {
    LeaderboardService& server = app_.leaderboard;
    if (loadingImage) loadingImage->SetActive(true);
    if (connectFailedText) connectFailedText->SetActive(false);

    // Each step is awaited; the routine stops with the popup, so an answer after the popup closed
    // never arrives here.
    OnlineResult<bool> session = co_await server.CheckSessionExpiration();
    if (!session.ok) {
        app_.log.Info("Leaderboard: " + session.error);
        ShowConnectFailed();
        co_return;
    }
    // The score goes up before the lists are requested, so they are asked for only after the
    // server has accepted the player's latest result.
    OnlineResult<LeaderboardRecord> sent = co_await server.SendLeaderboardScore();
    if (!sent.ok) {
        app_.log.Info("Leaderboard: " + sent.error);
        ShowConnectFailed();
        co_return;
    }
    OnlineResult<std::vector<LeaderboardRecord>> area = co_await server.GetLeaderboardCurrentAreaList();
    if (!area.ok) {
        app_.log.Info("Leaderboard: " + area.error);
        ShowConnectFailed();
        co_return;
    }
    OnlineResult<std::vector<LeaderboardRecord>> tops = co_await server.GetLeaderboardTopList();
    if (!tops.ok) {
        app_.log.Info("Leaderboard: " + tops.error);
        ShowConnectFailed();
        co_return;
    }

    int score = 0, towersPower = 0;
    // These two values are used only for the extra row FillList adds when the player is not among
    // the drawn records.
    server.GetUserScore(score, towersPower);
    if (!FillList(area.value, currentAreaListTransform, areaRows_, true, score, towersPower)) co_return;
    if (!FillList(tops.value, globalListTransform, topsRows_, false, score, towersPower)) co_return;
    // Culling starts after both lists are complete, when no more rows are added or moved. A list
    // the server sent empty gets none, even though it still shows the player's extra row.
    Cull(globallistScrollRect, globalListTransform, !tops.value.empty());
    Cull(currentListScrollRect, currentAreaListTransform, !area.value.empty());
    if (loadingImage) loadingImage->SetActive(false);
    if (connectFailedText) connectFailedText->SetActive(false);

    // The block check comes last and shows nothing: the lists are already up.
    OnlineResult<bool> blocked = co_await server.IsUserBlocked();
    if (!blocked.ok) {
        app_.log.Info("vornhalt: Exception: Check user block status failed.");
        co_return;
    }
    if (!blocked.value) co_return;
    // The flag is stored before the reset is requested, so the block is remembered even if the
    // reset fails or the popup closes meanwhile.
    app_.prefs.SetIsUserBlocked(true);
    OnlineResult<LeaderboardRecord> reset = co_await server.ResetLeaderboardScore();
    if (!reset.ok) app_.log.Info("vornhalt: Exception: Check user block status failed.");
}

// Draws the records in the order received, which is also their order on screen. logAsError decides
// only whether a metadata problem is logged as an error, as for the area list, or as information,
// as for the top list.
bool LeaderboardPopup::FillList(const std::vector<LeaderboardRecord>& records, Node* content,
                                std::vector<LeaderboardRow*>& rows, bool logAsError, int score,
                                int towersPower) {
    LeaderboardService& server = app_.leaderboard;
    auto fail = [&](const char* message) {
        if (logAsError)
            app_.log.Error(message);
        else
            app_.log.Info(message);
        return false;
    };
    bool found = false;
    // The server lists at most fifty; a longer answer is not drawn past them.
    const std::size_t count = std::min<std::size_t>(records.size(), kMaxRows);
    for (std::size_t i = 0; i < count; ++i) {
        const LeaderboardRecord& record = records[i];
        // Own rows are recognised by the account's username, not by the chosen display name in the
        // metadata.
        const bool own = record.username == server.Username();
        found = found || own;
        LeaderboardRow* row = AddRow(content, rows, own);
        RecordMeta meta = ReadMeta(record.metadata);
        if (meta.outcome == RecordMeta::Outcome::NotJson) return fail("Vornhalt: Exception on parsing json");
        if (meta.outcome == RecordMeta::Outcome::Empty) return fail("Vornhalt: config is Null");
        if (row)
            row->Init(record.rank, meta.name ? *meta.name : app_.localization.Get("Guest"), record.username,
                      record.subscore, std::to_string(meta.towersPower), record.score);
    }
    // Only drawn records count as found. If the player is 55th of 60, the 50 drawn rows do not
    // include them, so a 51st is added with rank "-1" and the locally known name, level, power and
    // score. An empty list gets this row alone.
    if (!found)
        if (LeaderboardRow* row = AddRow(content, rows, true))
            row->Init("-1", app_.prefs.PlayerUsername(), server.Username(),
                      std::to_string(session_.currentLevelNumber), std::to_string(towersPower),
                      std::to_string(score));
    return true;
}

// Returns null when there is no content node or the template cannot be built; FillList then goes
// on without that row.
LeaderboardRow* LeaderboardPopup::AddRow(Node* content, std::vector<LeaderboardRow*>& rows, bool own) {
    if (!content) return nullptr;
    std::string error;
    auto node = app_.layouts.InstantiateTemplate(kLayout, own ? userRowTemplate : normalRowTemplate, &error);
    if (!node) {
        app_.log.Error("Leaderboard row: " + error);
        return nullptr;
    }
    if (app_.localization.IsRightToLeft()) MirrorChildrenX(*node);
    // The content takes over the node here, so the pointer kept in rows is valid only until the
    // node is destroyed.
    Node& placed = content->AddChild(std::move(node));
    auto& row = placed.AddComponent<LeaderboardRow>(own);
    row.FindParts();
    rows.push_back(&row);
    // Top to bottom in a content whose box grows with every row, so the scroll view knows its
    // length also while rows are culled.
    const float height = 2 * kListMargin + kRowStep * static_cast<float>(rows.size());
    content->size = {content->size.x, height};
    // A new row changes the height and with it the top edge, so all rows are placed again,
    // measured from the content's middle. With three rows the height is 0.2 + 3 * 1.16 = 3.68 and
    // the centres lie at 1.16, 0 and -1.16.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = height / 2 - kListMargin - kRowStep * (static_cast<float>(i) + 0.5f);
        rows[i]->GetNode().SetLocalPosition({0, y});
    }
    // The content has just grown, so the scroll position is set again after each row; 1 is the top
    // of the list.
    if (Node* viewport = content->Parent())
        if (auto* scroll = viewport->GetComponent<ScrollRect>()) scroll->SetNormalizedPosition(1);
    return &row;
}

void LeaderboardPopup::Cull(Node* viewport, Node* content, bool on) {
    if (!viewport || !content || !on) return;
    if (auto* culling = viewport->GetComponent<ScrollCulling>()) culling->Init(*content);
}

void LeaderboardPopup::ClearRows() {
    // Culling was started on these contents, so it is stopped before their rows are destroyed.
    for (Node* viewport : {currentListScrollRect, globallistScrollRect})
        if (viewport)
            if (auto* culling = viewport->GetComponent<ScrollCulling>()) culling->Stop();
    for (auto* list : {&areaRows_, &topsRows_}) {
        for (LeaderboardRow* row : *list) row->GetNode().Destroy();
        list->clear();
    }
    // Back to height 0 with the width kept; AddRow sets the height again from the number of rows.
    for (Node* content : {currentAreaListTransform, globalListTransform})
        if (content) content->size = {content->size.x, 0};
}

// Copies out what each row shows, so the result stays usable after ClearRows has destroyed the
// rows.
std::vector<LeaderboardRowText> LeaderboardPopup::Texts(const std::vector<LeaderboardRow*>& rows) {
    std::vector<LeaderboardRowText> out;
    out.reserve(rows.size());
    for (const LeaderboardRow* row : rows) out.push_back(row->Shown());
    return out;
}

}  // namespace bv
