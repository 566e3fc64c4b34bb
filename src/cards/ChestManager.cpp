/*
 * Takes a chest from its draw through the tap, the card-by-card presentation and the claim, and
 * resumes it after a restart. The entry methods store the drawn contents in pending and raise
 * ChestOpen. A tap runs the opening animation; ShowChest then queues the cards, and PresentNext
 * and OnCardPopupHide pass them through the rarity popups into the result grid. ClaimChest finally
 * clears the state. Rewards are granted during the draw, so presenting a stored chest again pays
 * nothing more. Init must run before Start, because it loads pending.
 */
#include "cards/ChestManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "board/TowerManager.h"
#include "cards/Card.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "economy_ui/UIHelper.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/JsonInput.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/Stores.h"
#include "platform/World.h"
#include "types/NumberFormat.h"

namespace bv {

namespace {

const char* CardSound(Rarity rarity) {
    switch (rarity) {
        case Rarity::Common:
            return AudioManager::commonCard;
        case Rarity::Rare:
            return AudioManager::rareCard;
        case Rarity::Epic:
            return AudioManager::epicCard;
        case Rarity::Legendary:
            return AudioManager::legendaryCard;
    }
    return AudioManager::commonCard;
}

// The result must equal the name of a popup: Init uses it to hook the popups, PresentNext to show
// them, and OnCardPopupHide to tell which one closed.
std::string CardPopupName(Rarity rarity) {
    return std::string(RarityText(rarity)) + "CardPopup";
}

// The result grid: five cards a row, smaller when the chest is large enough to overflow it.
constexpr int kGridColumns = 5;
// These hold for a grid that fits; OnCardPopupHide multiplies all three by the same factor when it
// does not.
constexpr float kGridColumnStep = 1.95f, kGridRowStep = 2.5f, kGridScale = 0.78f;

}  // namespace

ChestServices ChestManager::Services() {
    SceneContext& s = Scene();
    return ChestServices{app_.random, s.cards, s.session, app_.gameAnalytics, app_.clock};
}

ChestType ChestManager::CurrentChest() const {
    // The type is kept as a number in the preferences, so a resumed chest finds its sprite again.
    // A number that is no chest type falls back to Free.
    return ChestTypeFromValue(app_.prefs.CurrentChestType()).value_or(ChestType::Free);
}

void ChestManager::SetCurrentChest(ChestType type) {
    app_.prefs.SetCurrentChestType(static_cast<int>(type));
}

std::string ChestManager::GetOpenChestSprite(ChestType type) {
    return std::string("chest/") + ChestTypeText(type) + "/open";
}

std::string ChestManager::GetClosedChestSprite(ChestType type) {
    return std::string("chest/") + ChestTypeText(type) + "/closed";
}

void ChestManager::Init() {
    auto& popups = app_.popups;
    subscriptions_.push_back(popups.Subscribe("ChestOpen", [this] {
        Scene().cardScreens.CloseCardsView();
        app_.popups.ShowView(kCategory, kOpenView);
    }));
    subscriptions_.push_back(popups.Subscribe("OpenChestResult", [this] {
        // Result is set nowhere else, and ClaimChest asks for it, so a claim cannot go through
        // while cards are still being presented.
        stage_ = Stage::Result;
        app_.popups.ShowView(kCategory, kResultView);
        app_.popups.HideView(kCategory, kOpenView);
    }));
    auto leaveResult = [this] {
        app_.popups.HideView(kCategory, kResultView);
        app_.popups.HideView(kCategory, kOpenView);
    };
    subscriptions_.push_back(popups.Subscribe("GoToMain", leaveResult));
    // The shop follows "GoToShop" itself; the chest's views just close.
    subscriptions_.push_back(popups.Subscribe("GoToShop", leaveResult));
    if (Popup* open = popups.GetView(kCategory, kOpenView))
        if (Node* button = open->root->Find("openChestButton")) {
            // The node may come without a button part, and the handler needs one to attach to.
            if (!button->button) button->button = ButtonPart{};
            button->button->onClick.push_back([this] { OpenChestViewOnClick(); });
        }
    if (Popup* result = popups.GetView(kCategory, kResultView))
        if (Node* claim = result->root->Find("claimChestBtn")) {
            if (!claim->button) claim->button = ButtonPart{};
            claim->button->onClick.push_back([this] { ClaimChest(); });
        }
    for (Rarity r : {Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary})
        if (Popup* p = popups.Get(CardPopupName(r))) {
            // The name is copied into the handler, which hands it to OnCardPopupHide so that the
            // four rarity popups can be told apart.
            std::string name = p->name;
            p->onHidden.push_back([this, name] { OnCardPopupHide(name); });
            p->onShown.push_back(
                [this, r] { app_.audio.PlayOneShot(app_.audio.midAudioSource, CardSound(r)); });
        }
    LoadChest();
}

void ChestManager::Start() {
    OnUiStarted();
}

void ChestManager::OnDestroy() {
    subscriptions_.clear();
}

void ChestManager::OnUiStarted() {
    // Both checks are needed: the flag can be set while the saved text could not be read, which
    // leaves pending empty.
    if (!app_.prefs.HasActiveChest() || pending.empty()) return;
    goToMainPageAfterClaimChest = true;
    OpenChestViewPreProcess();
    // A second call replaces the waiting routine, so ChestOpen is not raised once for each call.
    StopRoutine(resume_);
    resume_ = StartRoutine(ResumeWhenQueueEmpty());
}

// Looks again every half second, so the resumed chest opens only after the popups already queued
// are through.
Routine ChestManager::ResumeWhenQueueEmpty() {
    while (!app_.popups.QueueEmpty()) co_await Wait(0.5);
    SendChestOpen();
}

Node* ChestManager::OpenButton() {
    app_.popups.GetView(kCategory, kOpenView);
    return Scene().master.Get("openChestButton");
}

Node* ChestManager::ResultGrid() {
    app_.popups.GetView(kCategory, kResultView);
    return Scene().master.Get("chestResultGrid");
}

// The current chest type must be set beforehand, since the sprite is chosen from it. The rest
// undoes what an earlier opening left behind on the same view: the rotation, the 1.1 scale, the
// disabled click and the hidden hint.
void ChestManager::OpenChestViewPreProcess() {
    stage_ = Stage::Closed;
    Node* button = OpenButton();
    if (!button) return;
    if (!button->image) button->image = ImagePart{};
    button->image->sprite = GetClosedChestSprite(CurrentChest());
    button->rotation = 0;
    button->SetLocalScale({1, 1});
    button->Touch();
    if (button->button) button->button->interactable = true;
    if (Popup* open = app_.popups.GetView(kCategory, kOpenView))
        if (Node* hint = open->root->Find("tapToOpenText")) hint->SetActive(true);
    // Both routines write the button's scale, so one left running would fight the new idle loop.
    StopRoutine(opening_);
    StopRoutine(idle_);
    idle_ = StartRoutine(IdleLoop(*button));
}

// The closed chest breathes while it waits for the tap.
Routine ChestManager::IdleLoop(Node& button) {
    double t = 0;
    while (true) {
        co_await NextFrame();
        // Time advances by a fixed sixtieth per frame, so one breath between 0.96 and 1.04 takes
        // about 118 frames. The loop has no end of its own and has to be stopped through idle_.
        t += 1.0 / 60.0;
        float s = 1.0f + 0.04f * static_cast<float>(std::sin(t * 3.2));
        button.SetLocalScale({s, s});
    }
}

void ChestManager::SendChestOpen() {
    app_.popups.Raise("ChestOpen");
}

void ChestManager::StoreContents(const Chest& chest) {
    // Takes the ordered list, so the chest must have been through OrderByRarity. The flag and the
    // saved text together make the chest resumable, and the card records are saved as well because
    // the draw has already changed them.
    pending = chest.orderdCards;
    app_.prefs.SetHasActiveChest(true);
    SaveChest();
    Scene().cards.SaveCardsState();
}

void ChestManager::Open(ChestType shownType, const Chest& chest) {
    StoreContents(chest);
    SetCurrentChest(shownType);
    OpenChestViewPreProcess();
    SendChestOpen();
}

void ChestManager::FreeChest() {
    SetCurrentChest(ChestType::Free);
    OpenChestViewPreProcess();
    // The view opens before the contents exist. That works because pending is not read on this
    // path until ShowChest, after the tap and its animation.
    SendChestOpen();
    StoreContents(Chest::FreeChest(Services()));
    app_.prefs.SetLastOpenFreeChestTimestamp(app_.clock.NowUtcSeconds());
    MasterCanvasUIManager& master = Scene().master;
    if (Node* n = master.Get("buttonFreeChest")) n->SetActive(false);
    if (Node* n = master.Get("freeChestHint")) n->SetActive(false);
    if (Node* n = master.Get("freeChestTimerBox")) n->SetActive(true);
}

bool ChestManager::ShopChest(ChestType type, int price, const char* itemId) {
    Wallet& wallet = Scene().wallet;
    // Checked before the draw, because ExtractCards grants at once. A balance equal to the price
    // is enough.
    if (wallet.Gems() < price) {
        Scene().ui.Notify(app_.localization.Get("Not enough Gem"), PopupMode::WithSlideUp);
        return false;
    }
    SetCurrentChest(type);
    OpenChestViewPreProcess();
    SendChestOpen();
    // No number is passed, so the chest takes the count from its table row, 45 for Ultra.
    Chest chest(Services(), type);
    chest.ExtractCards(chest.cardNumber);
    StoreContents(chest);
    wallet.Spend(Currency::Gem, price, ResourceItem{"Chest", itemId});
    return true;
}

void ChestManager::BasicChest() {
    ShopChest(ChestType::Basic, app_.prefs.BasicChestCost(), "Basic");
}
void ChestManager::PowerChest() {
    ShopChest(ChestType::Power, app_.prefs.PowerChestCost(), "Power");
}
void ChestManager::UltraChest() {
    ShopChest(ChestType::Ultra, app_.prefs.UltraChestCost(), "Ultra");
}

void ChestManager::BossChest() {
    Chest chest = Chest::ForBossLevel(Services(), Scene().session.CurrentLevelNumber());
    // ClaimChest reads and resets this flag; without it the claim would lead to the shop.
    goToMainPageAfterClaimChest = true;
    Open(ChestType::Boss, chest);
}

void ChestManager::AreaStartChest() {
    // The saved flag makes this a single gift, however often the method is called in area 6.
    if (Scene().session.CurrentArea() != 6 || app_.prefs.Area6StartChestOpened()) return;
    Chest chest = Chest::Area6StartChest(Services());
    goToMainPageAfterClaimChest = true;
    // Boss only chooses the sprites here; the contents come from Area6StartChest.
    Open(ChestType::Boss, chest);
    app_.prefs.SetArea6StartChestOpened(true);
    if (Node* lock = Scene().master.Get("BreakTowerLockImage")) lock->SetActive(false);
}

void ChestManager::OpenDevChest() {
    Open(ChestType::Ultra, Chest::DevChest(Services()));
}

void ChestManager::OpenChestViewOnClick() {
    Node* button = OpenButton();
    if (!button) return;
    // A second tap would restart the animation, so the button stays off until
    // OpenChestViewPreProcess readies the next chest.
    if (button->button) button->button->interactable = false;
    StopRoutine(idle_);
    StopRoutine(opening_);
    stage_ = Stage::Opening;
    opening_ = StartRoutine(OpeningAnimation(*button));
    app_.audio.PlayOneShot(app_.audio.midAudioSource, AudioManager::click);
}

// Acts like a tap, but only where a tap would work: while the chest is already opening the button
// is not interactable and nothing happens.
void ChestManager::ExecuteOpenChestButtonClick() {
    Node* button = OpenButton();
    if (button && button->button && button->button->interactable) OpenChestViewOnClick();
}

// The chest shakes harder and harder, swells, and bursts open.
Routine ChestManager::OpeningAnimation(Node& button) {
    if (Popup* open = app_.popups.GetView(kCategory, kOpenView))
        if (Node* hint = open->root->Find("tapToOpenText")) hint->SetActive(false);
    constexpr int kFrames = 54;
    for (int i = 0; i < kFrames; ++i) {
        co_await NextFrame();
        // k runs from 0 to just under 1. Halfway, at frame 27, the swing has grown from 3 to 7.5
        // and the scale to 1.09.
        float k = static_cast<float>(i) / kFrames;
        button.rotation = std::sin(static_cast<float>(i) * 1.9f) * (3 + 9 * k);
        float s = 1.0f + 0.18f * k;
        button.SetLocalScale({s, s});
        button.Touch();
    }
    button.rotation = 0;
    button.SetLocalScale({1.1f, 1.1f});
    OpenChestViewPostProcessAndShowChest();
}

void ChestManager::OpenChestViewPostProcessAndShowChest() {
    if (Node* button = OpenButton()) {
        if (!button->image) button->image = ImagePart{};
        button->image->sprite = GetOpenChestSprite(CurrentChest());
        button->Touch();
        GetWorld().Tweening().PunchScale(*button, {0.25f, 0.25f}, 0.35, 6, 0.6f);
    }
    StopRoutine(idle_);
    ShowChest();
    app_.audio.PlayOneShot(app_.audio.midAudioSource, AudioManager::chestOpen);
}

void ChestManager::ShowChest() {
    // Hide events are ignored until the queue is complete, so none of them can move the
    // presentation on too early.
    shouldCheckOnHidePopup = false;
    stage_ = Stage::Presenting;
    Node* grid = ResultGrid();
    // Cards left from an earlier result would otherwise be counted and laid out with the new ones.
    if (grid)
        for (const auto& child : grid->Children()) child->Destroy();
    Popup* open = app_.popups.GetView(kCategory, kOpenView);
    // Cards are built under this node and wait there; each moves to its popup and then to the
    // grid.
    Node* staging = open ? open->root->Find("cardStaging") : nullptr;
    if (!staging) staging = grid;
    if (!staging) return;
    toPresent_.clear();
    SceneContext& scene = Scene();
    for (const auto& [definition, amount] : pending) {
        Card& card = scene.cardScreens.MakeCard(*definition, *staging, "chestCard");
        card.chestModePropertiesUI = true;
        card.chestOpenCardUI = true;
        Node& node = card.GetNode();
        SetNodeText(node.Find("CardNum"), "");
        SetNodeText(node.Find("Value"), "");
        // The copies are already granted, but UnlockCard is not called until ClaimChest, so a card
        // still locked here is new to the player.
        if (card.IsCardLocked()) {
            if (Node* mark = node.Find("ImageNew")) mark->SetActive(true);
            auto& towers = scene.towers;
            // A new tower is made active when its race has no active tower and at most three
            // towers are active; with four, nothing changes.
            if (card.isTowerCard && towers.IsAllTowersInactive(card.towerRace) &&
                towers.GetActiveTowers().size() <= 3)
                towers.ChangeActiveTower(card.towerRace, card.towerType);
        }
        if (amount > 1) SetNodeText(node.Find("CardNum"), "x" + std::to_string(amount));
        if (definition->cardName == CardName::Energy) {
            // Value shows what one energy card is worth while CardNum keeps the count, so two
            // cards read x2 beside the amount of one.
            SetNodeText(node.Find("Value"), std::to_string(scene.session.EnergyCardAmount()));
        } else if (definition->cardName == CardName::Coin) {
            // For Coin the amount is money and not copies, so the x text set above is cleared and
            // the sum goes into Value.
            SetNodeText(node.Find("CardNum"), "");
            SetNodeText(node.Find("Value"), NumberToDisplayText(amount));
        }
        card.UpdateUI();
        ShowCard(definition->cardRarity, amount, amount, card);
    }
    shouldCheckOnHidePopup = true;
    // Starts the chain only when no card is on show, since PresentNext would overwrite current_
    // and that card would never reach the grid.
    if (current_.card == nullptr) PresentNext();
}

void ChestManager::ShowCard(Rarity rarity, int cardNum, int value, Card& card) {
    (void)cardNum;
    (void)value;
    // Hidden until its turn. The queue keeps a plain pointer, so the card must stay alive until it
    // has been presented.
    card.GetNode().SetActive(false);
    toPresent_.push_back({rarity, &card});
}

// One rarity popup at a time: the next card goes into its popup when the previous one hides.
void ChestManager::PresentNext() {
    // Cleared first, because a null card after this call tells OnCardPopupHide that no card is on
    // show and the result can come.
    current_ = {Rarity::Common, nullptr};
    if (toPresent_.empty()) return;
    Presented next = toPresent_.front();
    toPresent_.pop_front();
    Popup* p = app_.popups.Get(CardPopupName(next.rarity));
    Node* container = p ? p->root->Find("Container") : nullptr;
    if (!container) {
        app_.log.Error("The card popup " + CardPopupName(next.rarity) + " has no Container");
        return;
    }
    current_ = next;
    Node& node = next.card->GetNode();
    node.SetParent(*container);
    // The card flies up out of the chest below and grows to its place.
    node.SetLocalPosition({0, -2.2f});
    node.SetLocalScale({0.25f, 0.25f});
    node.SetActive(true);
    auto& tweens = GetWorld().Tweening();
    // A tween still running on the node would pull against the two started next.
    tweens.KillAll(node);
    tweens.MoveLocalTo(node, {0, 0}, 0.28);
    tweens.ScaleTo(node, {1, 1}, 0.28);
    // The popup is only queued here; its hiding calls OnCardPopupHide, which brings on the next
    // card.
    app_.popups.Enqueue(p->name);
}

void ChestManager::OnCardPopupHide(const std::string& popupName) {
    // Only the popup of the card on show counts. Acting on another one's hiding would move the
    // card to the grid before it was seen.
    if (!shouldCheckOnHidePopup || !current_.card || CardPopupName(current_.rarity) != popupName) return;
    Card& card = *current_.card;
    card.chestOpenCardUI = false;
    card.chestResultCardUI = true;
    Node* grid = ResultGrid();
    if (grid) {
        Node& node = card.GetNode();
        // A quick tap may close the popup while the card still flies in.
        GetWorld().Tweening().KillAll(node);
        node.SetParent(*grid);
        int placed = 0;
        for (const auto& child : grid->Children())
            if (!child->IsDestroyed()) ++placed;
        // Cards still queued are counted in, so each card gets its final place at once. With seven
        // cards the first hide sees 1 placed and 6 queued, the second 2 and 5.
        const int total = placed + static_cast<int>(toPresent_.size());
        // Rounded up: seven cards give (7 + 4) / 5 = 2 rows. The lower limit of 1 keeps the next
        // line from dividing by zero.
        const int rows = std::max(1, (total + kGridColumns - 1) / kGridColumns);
        // Two full-size rows need a height of 5, so a grid 4 high gives 0.8; one with room to
        // spare stays at 1.
        const float fit = std::min(1.0f, grid->size.y / (rows * kGridRowStep));
        // Lay the whole grid out again: its rows shrink together once the chest outgrows it.
        int i = 0;
        for (const auto& child : grid->Children()) {
            if (child->IsDestroyed()) continue;
            const int row = i / kGridColumns, col = i % kGridColumns;
            // The last row may be short and is centred on its own: of seven cards, row 1 holds
            // two, at x -0.975 and 0.975 when fit is 1.
            const int inRow = std::min(kGridColumns, total - row * kGridColumns);
            const float x =
                (static_cast<float>(col) - (static_cast<float>(inRow) - 1) / 2) * kGridColumnStep * fit;
            // Rows run from the top down around zero: two rows lie at 1.25 and -1.25 when fit is
            // 1.
            const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * kGridRowStep * fit;
            child->SetLocalPosition({x, y});
            child->SetLocalScale({kGridScale * fit, kGridScale * fit});
            ++i;
        }
    }
    card.UpdateUI();
    PresentNext();
    if (!current_.card) app_.popups.Raise("OpenChestResult");
}

void ChestManager::ClaimChest() {
    // Only a chest whose result shows can be claimed, and only once.
    if (stage_ != Stage::Result) return;
    SceneContext& scene = Scene();
    // Unlocking waits until the claim so that ShowChest can still mark new cards, even when the
    // chest is presented again after a restart.
    for (const auto& [definition, amount] : pending) scene.cards.UnlockCard(definition->cardName);
    scene.towers.InitReplaceRaceMap();
    scene.cards.SaveCardsState();
    scene.towers.SaveTowersState();
    // Read before it is reset, so that one chest's destination does not carry over to the next.
    const bool toMain = goToMainPageAfterClaimChest;
    goToMainPageAfterClaimChest = false;
    stage_ = Stage::None;
    // The presentation state is cleared before the event below is raised, so a popup hidden by its
    // handlers finds no card to move on.
    shouldCheckOnHidePopup = false;
    pending.clear();
    toPresent_.clear();
    current_ = {Rarity::Common, nullptr};
    // The saved text stays in the store; with the flag off, LoadChest ignores it.
    app_.prefs.SetHasActiveChest(false);
    if (Node* grid = ResultGrid())
        for (const auto& child : grid->Children()) child->Destroy();
    app_.popups.Raise(toMain ? "GoToMain" : "GoToShop");
    scene.cardScreens.RefreshCards();
    scene.session.CleanMemory();
    scene.session.CheckIfNewAreaShouldOpen();
}

void ChestManager::SaveChest() {
    // Written in the chest's order, which is the order it is presented in again after a restart.
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // LoadChest looks the path up again with ByPath, so changing a card's path drops that card
    // from a chest saved earlier.
    for (const auto& [definition, amount] : pending) map[definition->path] = amount;
    app_.store.Set(kStoreKey, map.dump());
}

void ChestManager::LoadChest() {
    pending.clear();
    if (!app_.prefs.HasActiveChest()) return;
    auto text = app_.store.Get(kStoreKey);
    if (!text) return;
    JsonInputError why;
    auto doc = ParseJsonInput<nlohmann::ordered_json>(*text, &why);
    if (!doc || !doc->is_object()) {
        // The message tells text that does not parse from JSON of another kind. Either way pending
        // stays empty and OnUiStarted resumes nothing.
        app_.log.Error(std::string("LoadChest: ") + kStoreKey + " " +
                       NotWhatWasExpected("is not a JSON object", doc.has_value(), why) +
                       "; no chest to resume");
        return;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const CardDefinition* d = CardCatalogue::Instance().ByPath(it.key());
        const auto& amount = it.value();
        // A bad entry costs only itself. Amounts must be whole numbers from 1 to 100000000, so 0
        // and 2.5 are refused and the cast to int below cannot overflow.
        if (!d || !amount.is_number_integer() || amount.get<long long>() < 1 ||
            amount.get<long long>() > 100000000) {
            app_.log.Error("LoadChest: the pending card " + it.key() + " is not a card or amount; left out");
            continue;
        }
        pending.emplace_back(d, static_cast<int>(amount.get<long long>()));
    }
}

std::string ChestManager::StateName() const {
    switch (stage_) {
        case Stage::None:
            return "none";
        case Stage::Closed:
            return "closed";
        case Stage::Opening:
            return "opening";
        case Stage::Presenting:
            return "presenting";
        case Stage::Result:
            return "result";
    }
    return "none";
}

}  // namespace bv
