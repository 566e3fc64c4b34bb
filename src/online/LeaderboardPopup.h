#pragma once

#include <string>
#include <vector>

#include "online/LeaderboardRow.h"
#include "online/LeaderboardService.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Routine.h"

namespace bv {

class Node;
class Popup;
class ScrollCulling;
class SessionState;
struct AppContext;

// The leaderboard popup: two tabs, the area being played and all areas. Every time it shows it
// signs in, uploads the player's score, loads both lists and fills them, the player's own row in a
// template of its own (an extra one without rank when the player is not listed); then it asks the
// server whether the account is blocked and, if so, remembers it and resets the player's entries.
// Closing it stops all of that: nothing that answers later reaches the popup.
class LeaderboardPopup : public Component {
  public:
    static constexpr const char* kName = "LeaderboardPopup";
    static constexpr const char* kLayout = "popups/LeaderboardPopup";
    // The area tab's title colour when its tab is in front (and the other tab's when that one is).
    static constexpr Color kActiveTitleColor{0.9529412f, 0.8431373f, 0.6352941f, 1};
    static constexpr int kMaxRows = 50;

    LeaderboardPopup(AppContext& app, SessionState& session, Popup& popup);

    // The tab buttons.
    void ActiveTab1();
    void ActiveTab2();
    // The popup's shown and hidden events.
    void AfterShow();
    void AfterHide();

    int ActiveTab() const { return activeTab_; }
    bool Loading() const;
    bool Failed() const;
    std::vector<LeaderboardRowText> AreaRows() const { return Texts(areaRows_); }
    std::vector<LeaderboardRowText> TopsRows() const { return Texts(topsRows_); }

    // The nodes the popup works with, found by name in its layout.
    std::string normalRowTemplate = "normalRow", userRowTemplate = "userRow";
    std::string activeTabButtonSprite = "leaderboard/tabActive";
    std::string inactiveTabButtonSprite = "leaderboard/tabInactive";
    Node *loadingImage = nullptr, *connectFailedText = nullptr;
    Node *currentAreaListTransform = nullptr, *globalListTransform = nullptr;
    Node *currentAreaTitle = nullptr, *globalTitle = nullptr;
    Node *tab1 = nullptr, *tab2 = nullptr, *tabTitle1 = nullptr, *tabTitle2 = nullptr;
    Node *currentListScrollRect = nullptr, *globallistScrollRect = nullptr;

    void Start() override;
    void OnDestroy() override;

  private:
    void Update() override;
    Routine Fill();
    void ShowConnectFailed();
    // Fills one list; false when a record's metadata stopped the filling.
    bool FillList(const std::vector<LeaderboardRecord>& records, Node* content,
                  std::vector<LeaderboardRow*>& rows, bool logAsError, int score, int towersPower);
    LeaderboardRow* AddRow(Node* content, std::vector<LeaderboardRow*>& rows, bool own);
    void ClearRows();
    void Cull(Node* viewport, Node* content, bool on);
    void ShowTab(bool first);
    static std::vector<LeaderboardRowText> Texts(const std::vector<LeaderboardRow*>& rows);

    AppContext& app_;
    SessionState& session_;
    Popup& popup_;
    Node* loadingSpinner_ = nullptr;  // the turning part of the loading picture
    RoutineHandle filling_;
    std::vector<LeaderboardRow*> areaRows_, topsRows_;
    int activeTab_ = 1;
};

}  // namespace bv
