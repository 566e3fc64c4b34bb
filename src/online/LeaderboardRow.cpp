#include "online/LeaderboardRow.h"

#include <charconv>

#include "platform/Node.h"

namespace bv {

namespace {

// The rank as the server writes it; anything that is not a whole number in full is no rank at all.
bool ParseRank(const std::string& text, long long& rank) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, rank);
    return ec == std::errc{} && ptr == end && !text.empty();
}

std::string TextOf(const Node* n) {
    return n && n->text ? n->text->text : std::string();
}

}  // namespace

void LeaderboardRow::FindParts() {
    Node& row = GetNode();
    rowNumber = row.Find("rowNumber");
    playerUsername = row.Find("playerUsername");
    nakamaUsername = row.Find("nakamaUsername");
    level = row.Find("level");
    towersPower = row.Find("towersPower");
    score = row.Find("score");
    rankBG = row.Find("rankBG");
    firstStar = row.Find("firstStar");
    secondStar = row.Find("secondStar");
    thirdStar = row.Find("thirdStar");
}

void LeaderboardRow::Init(const std::string& rowNumberText, const std::string& playerUsernameText,
                          const std::string& nakamaUsernameText, const std::string& levelText,
                          const std::string& towersPowerText, const std::string& scoreText) {
    SetNodeText(rowNumber, rowNumberText);
    SetNodeText(playerUsername, playerUsernameText);
    SetNodeText(nakamaUsername, nakamaUsernameText);
    SetNodeText(level, levelText);
    SetNodeText(towersPower, towersPowerText);
    SetNodeText(score, scoreText);
    long long rank = 0;
    if (!ParseRank(rowNumberText, rank)) return;
    if (rank == 1)
        ShowBadge(firstStar);
    else if (rank == 2)
        ShowBadge(secondStar);
    else if (rank == 3)
        ShowBadge(thirdStar);
    else if (rank == -1)
        // The player's own row below a list they are not in: no rank to show.
        SetNodeText(rowNumber, "--");
}

void LeaderboardRow::ShowBadge(const Node* star) {
    if (!rankBG || !star || !star->image) return;
    if (!rankBG->image) rankBG->image = ImagePart{};
    rankBG->image->sprite = star->image->sprite;
    rankBG->image->nativeSize = true;
    // The badge's own box, not the plain plate's.
    rankBG->size = star->size;
    rankBG->SetActive(true);
    rankBG->Touch();
}

LeaderboardRowText LeaderboardRow::Shown() const {
    return {TextOf(rowNumber),
            TextOf(playerUsername),
            TextOf(nakamaUsername),
            TextOf(level),
            TextOf(towersPower),
            TextOf(score),
            own_};
}

}  // namespace bv
