#pragma once

#include <string>

#include "platform/Component.h"

namespace bv {

class Node;

// What one row of the leaderboard shows, as text (the driver reports it).
struct LeaderboardRowText {
    std::string rank, name, nakamaName, level, towersPower, score;
    bool own = false;
};

// One row of a leaderboard list: the rank (over a badge for the first three), the player's chosen
// name, the server's name for the account, the level, the towers' power and the score. The row's
// nodes are found by name in the row template.
class LeaderboardRow : public Component {
  public:
    explicit LeaderboardRow(bool own) : own_(own) {}

    // Finds the row's parts below its node; call once the component is on its row.
    void FindParts();

    void Init(const std::string& rowNumber, const std::string& playerUsername,
              const std::string& nakamaUsername, const std::string& level, const std::string& towersPower,
              const std::string& score);

    // Made from the player's own template.
    bool Own() const { return own_; }
    LeaderboardRowText Shown() const;

    Node *rowNumber = nullptr, *playerUsername = nullptr, *nakamaUsername = nullptr, *level = nullptr,
         *towersPower = nullptr, *score = nullptr;
    Node* rankBG = nullptr;
    // The three badges; hidden pictures in the template whose sprite and box the badge takes.
    Node *firstStar = nullptr, *secondStar = nullptr, *thirdStar = nullptr;

  private:
    void ShowBadge(const Node* star);
    bool own_;
};

}  // namespace bv
