#pragma once

#include <deque>
#include <string>
#include <vector>

#include "cards/Chest.h"
#include "context/SceneBound.h"
#include "platform/Component.h"
#include "platform/Event.h"

namespace bv {

class Card;
class Node;
struct AppContext;

// Opens, presents and claims chests. Opening draws the chest and grants everything at once, and
// stores the pending chest with the same commit; the player then opens it on the chest view (the
// chest shakes and bursts), sees each card in its rarity's popup, finds them all in the result grid
// and claims them, which unlocks the new cards. A chest opened and not yet claimed is shown again
// after a restart, without granting anything twice.
class ChestManager : public Component, public SceneBound {
  public:
    static constexpr const char* kCategory = "General";
    static constexpr const char* kOpenView = "ChestOpen";
    static constexpr const char* kResultView = "ChestResult";
    static constexpr const char* kStoreKey = "ChestCards";

    explicit ChestManager(AppContext& app) : app_(app) {}

    ChestContents pending;
    bool shouldCheckOnHidePopup = false;
    bool goToMainPageAfterClaimChest = false;

    ChestType CurrentChest() const;
    void SetCurrentChest(ChestType type);

    // Session start-up: the UI events, and the pending chest from the store.
    void Init();
    // The UI has started: a pending chest is shown again once no popup waits.
    void OnUiStarted();

    void FreeChest();
    void BasicChest();
    void PowerChest();
    void UltraChest();
    void BossChest();
    void AreaStartChest();
    void OpenDevChest();

    void OpenChestViewOnClick();
    void ExecuteOpenChestButtonClick();
    // The end of the opening animation.
    void OpenChestViewPostProcessAndShowChest();
    void ShowChest();
    void ShowCard(Rarity rarity, int cardNum, int value, Card& card);
    void ClaimChest();

    void SaveChest();
    void LoadChest();

    static std::string GetOpenChestSprite(ChestType type);
    static std::string GetClosedChestSprite(ChestType type);

    ChestServices Services();
    // What the driver reports: "none", "closed", "opening", "presenting" or "result".
    std::string StateName() const;

    void Start() override;
    void OnDestroy() override;

  private:
    enum class Stage { None, Closed, Opening, Presenting, Result };
    void OpenChestViewPreProcess();
    void Open(ChestType shownType, const Chest& chest);
    void StoreContents(const Chest& chest);
    void SendChestOpen();
    bool ShopChest(ChestType type, int price, const char* itemId);
    void PresentNext();
    void OnCardPopupHide(const std::string& popupName);
    Node* OpenButton();
    Node* ResultGrid();
    Routine IdleLoop(Node& button);
    Routine OpeningAnimation(Node& button);
    Routine ResumeWhenQueueEmpty();

    AppContext& app_;
    Stage stage_ = Stage::None;
    struct Presented {
        Rarity rarity;
        Card* card;
    };
    std::deque<Presented> toPresent_;
    Presented current_{Rarity::Common, nullptr};
    std::vector<Subscription> subscriptions_;
    std::vector<std::string> boundPopups_;
    RoutineHandle idle_, opening_, resume_;
};

}  // namespace bv
