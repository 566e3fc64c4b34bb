/*
 * Runs the boosters, the free chest countdown, the side menu and the main screen's prompts. Each
 * booster has a slot with its seconds left, while its end time in the preferences survives a
 * restart: Init rebuilds the slots from it, InitLevel decides which buttons show, and Tick counts
 * down once a second. A HUD tap opens the booster popup, which buys through ActivateBooster; that
 * updates slot, effect and stored end together. Init must come before InitLevel, which draws the
 * boosters by the effects Init has set.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "economy_ui/ScrollViewHelper.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Links.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "services/AdManager.h"
#include "services/GameAnalyticsManager.h"
#include "types/NumberFormat.h"
#include "ui/BoosterPopup.h"
#include "ui/PopupButtons.h"

namespace bv {

namespace {

// FindButtons pairs entry i of this list with kStems[i] and boosters_[i], while Remaining indexes
// boosters_ by the enum value. All three orders have to agree, or a button would drive another
// booster's timer.
constexpr std::array<BoosterType, UIManager::kBoosterCount> kBoosters{
    BoosterType::AutoMerge, BoosterType::Attack2x, BoosterType::Energy2x};
// The catalogue's name stem of each booster's five HUD objects.
constexpr std::array<const char*, UIManager::kBoosterCount> kStems{"autoMerge", "attack2x", "energy2x"};

}  // namespace

// These names go into the log and into the item recorded with a gem spend.
const char* BoosterName(BoosterType type) {
    switch (type) {
        case BoosterType::AutoMerge:
            return "AutoMerge";
        case BoosterType::Attack2x:
            return "Attack2x";
        case BoosterType::Energy2x:
            return "Energy2x";
        case BoosterType::ReduceBossHealth:
            return "ReduceBossHealth";
        case BoosterType::LevelFail:
            return "LevelFail";
    }
    return "Unknown";
}

UIManager::UIManager(AppContext& app, AdManager& ads, Links& links) : app_(app), ads_(ads), links_(links) {}

UIManager::~UIManager() = default;

void UIManager::Awake() {
    backKey_ = app_.popups.Subscribe("Back", [this] {
        // The exit prompt belongs to the main screen at rest: not over another popup or view,
        // nor while play is held.
        auto& popups = app_.popups;
        if (!IsBound() || !popups.MainViewVisible() || !popups.QueueEmpty() ||
            !popups.VisiblePopups().empty())
            return;
        // Read only after IsBound has passed above, since the session is reached through the
        // scene.
        if (Scene().session.IsPlayPaused) return;
        ShowExitPopup();
    });
}

void UIManager::Start() {
    // A second Start must not add a second loop: the boosters would then lose two seconds per
    // second.
    if (!timer_) timer_ = StartRoutine(TimerLoop());
}

Routine UIManager::TimerLoop() {
    app_.log.Info("===> _Timer()");
    // Ticks before it waits, so the HUD is brought up to date at once and not a second later.
    for (;;) {
        Tick();
        co_await Wait(1.0);
    }
}

// A type without a slot has no timer and reads as 0 seconds left.
int UIManager::Remaining(BoosterType type) const {
    auto i = static_cast<std::size_t>(type);
    return i < boosters_.size() ? boosters_[i].remaining : 0;
}

bool UIManager::IsRunning(BoosterType type) const {
    auto i = static_cast<std::size_t>(type);
    return i < boosters_.size() && boosters_[i].running;
}

// Ends are UTC seconds; 0 means that none is stored, which is also the answer for a type that has
// no timer.
int UIManager::StoredEnd(BoosterType type) const {
    const auto& prefs = app_.prefs;
    switch (type) {
        case BoosterType::AutoMerge:
            return prefs.AutoMergeEndTimestamp();
        case BoosterType::Attack2x:
            return prefs.Attack2xEndTimestamp();
        case BoosterType::Energy2x:
            return prefs.Energy2xEndTimestamp();
        default:
            return 0;
    }
}

void UIManager::StoreEnd(BoosterType type, int end) {
    auto& prefs = app_.prefs;
    switch (type) {
        case BoosterType::AutoMerge:
            prefs.SetAutoMergeEndTimestamp(end);
            break;
        case BoosterType::Attack2x:
            prefs.SetAttack2xEndTimestamp(end);
            break;
        case BoosterType::Energy2x:
            prefs.SetEnergy2xEndTimestamp(end);
            break;
        default:
            break;
    }
}

// May be called again and again: only nodes still missing are looked up, and a handler is added
// only to an empty click list, so a tap never runs the same action twice.
void UIManager::FindButtons() {
    auto& master = Scene().master;
    for (std::size_t i = 0; i < kBoosters.size(); ++i) {
        Booster& b = boosters_[i];
        std::string stem = kStems[i];
        if (!b.button) b.button = master.Get(stem + "Image");
        if (!b.bubble) b.bubble = master.Get(stem + "BubbleImage");
        if (!b.timerBox) b.timerBox = master.Get(stem + "TimerImage");
        if (!b.timerText) b.timerText = master.Get(stem + "TimerText");
        if (!b.timerProgress) b.timerProgress = master.Get(stem + "TimerProgress");
        if (b.button && b.button->button && b.button->button->onClick.empty()) {
            BoosterType type = kBoosters[i];
            b.button->button->onClick.push_back([this, type] { OnBoosterClicked(type); });
        }
    }
    if (!menuPanel_) {
        menuPanel_ = master.Get("menuPanel");
        // The rest position is taken once, when the panel is first found and before AnimateMenu
        // has moved it. Read later, it could catch the panel halfway through a slide.
        if (menuPanel_) menuRest_ = menuPanel_->LocalPosition();
        openMenu_ = master.Get("openMenu");
        closeMenu_ = master.Get("closeMenu");
        auto bind = [](Node* n, std::function<void()> f) {
            if (n && n->button && n->button->onClick.empty()) n->button->onClick.push_back(std::move(f));
        };
        bind(master.moreButton, [this] { ToggleMenuShow(); });
        // The menu is closed before the popup is queued, so it does not stay open behind it.
        bind(master.settingsButton, [this] {
            CloseMenu();
            ShowSettingsPopup();
        });
        bind(master.leaderboardButton, [this] {
            CloseMenu();
            ShowLeaderboardPopup();
        });
    }
}

// Stored ends are trusted only as far as the game could have set them: a booster never holds more
// than three units plus eight bought with gems, so anything further away is a damaged record. A wall
// clock set back while the game runs cannot make a booster grow either: it keeps at most what it
// had at the last pass of the tick (or the last restore) plus what was bought since. Across a
// restart only the stored end is left, and the damage limit bounds it.
void UIManager::Init() {
    app_.log.Info("===> Init()");
    FindButtons();
    const std::int64_t now = app_.clock.NowUtcSeconds();
    for (BoosterType type : kBoosters) {
        Booster& b = Slot(type);
        const std::int64_t end = StoredEnd(type);
        // Worked out in 64 bits from the stored end, so time spent in the background or with the
        // game closed counts as used up. An end 300 s ahead gives 300; a missing end gives 0.
        std::int64_t left = end > 0 ? end - now : 0;
        if (left > kDamagedAboveSeconds) {
            app_.log.Error(std::string("Booster ") + BoosterName(type) + ": its stored end lies " +
                           std::to_string(left) + " s ahead, more than can be bought; it reads as ended");
            left = 0;
            StoreEnd(type, 0);
        }
        if (left < 0) left = 0;
        // With 500 s at the last tick and the clock then set back 600 s, the stored end seems 1100
        // s ahead; the slot goes back to 500. The end is rewritten to match, or the next Init
        // would find the same surplus again.
        if (b.ceilingKnown && left > b.ceiling) {
            app_.log.Warning(std::string("Booster ") + BoosterName(type) +
                             ": the wall clock went back; it keeps the time it had");
            left = b.ceiling;
            StoreEnd(type, static_cast<int>(now + left));
        }
        b.remaining = static_cast<int>(left);
        b.ceiling = b.remaining;
        b.ceilingKnown = true;
        // Sets the effect both ways: a booster that ran out while the game was away loses it here,
        // without waiting for a tick.
        SetEffect(type, b.remaining > 0);
    }
    ComputeFreeChestTimeRemaining();
    // The lock shows up to area 5 and goes from area 6 on.
    if (Node* lock = Scene().master.BreakTowerLockImage) lock->SetActive(Scene().session.currentArea < 6);
}

// Decides by level which boosters the HUD offers: attack and energy from level 17, auto merge from
// level 25. It reads the effects, not the seconds left, so Init must already have set them.
void UIManager::InitLevel() {
    app_.log.Info("===> InitLevel()");
    FindButtons();
    const int level = Scene().session.currentLevelNumber;
    Booster& attack = Slot(BoosterType::Attack2x);
    Booster& energy = Slot(BoosterType::Energy2x);
    Booster& merge = Slot(BoosterType::AutoMerge);
    // Once the attack button shows, the pair stays on offer even if the level number is 16 or
    // lower. Auto merge has no such exception.
    bool attackShown = attack.button && attack.button->ActiveSelf();
    if (level > 16 || attackShown) {
        for (BoosterType type : {BoosterType::Attack2x, BoosterType::Energy2x}) {
            Booster& b = Slot(type);
            if (b.button) b.button->SetActive(true);
            ShowBoosterRunning(type, EffectOn(type));
            // Set even with no time left: the next tick then takes the ending branch of
            // TickBooster, which clears the effect, shows the bubble and turns the flag off again.
            b.running = true;
        }
    } else {
        for (Booster* b : {&attack, &energy}) {
            if (b->button) b->button->SetActive(false);
            if (b->bubble) b->bubble->SetActive(false);
            // TickBooster passes over a slot that is not running, so its counter stands still
            // while the button is hidden.
            b->running = false;
        }
    }
    if (level > 24) {
        if (merge.button) merge.button->SetActive(true);
        ShowBoosterRunning(BoosterType::AutoMerge, EffectOn(BoosterType::AutoMerge));
        merge.running = true;
    } else {
        if (merge.button) merge.button->SetActive(false);
        if (merge.bubble) merge.bubble->SetActive(false);
        merge.running = false;
    }
    // The menu appears from level 5 on, except in the Test market; nothing here hides it again.
    if (level > 4 && app_.build.MARKET_NAME != MarketName::Test)
        if (Node* menu = Scene().master.menuBox) menu->SetActive(true);
}

void UIManager::OnApplicationPause(bool paused) {
    app_.log.Info(std::string("==> UIManager OnApplicationPause: ") + (paused ? "True" : "False"));
    // Only a return to the foreground matters: the ticks may have stood still meanwhile, so the
    // slots are rebuilt from the stored ends. Without a bound scene there are no buttons or
    // session to work on.
    if (paused || !IsBound()) return;
    Init();
    InitLevel();
}

// Unchanged text returns early, so the node is not touched each second for nothing. The term is
// cleared because the node now holds literal text, not a localized term.
void UIManager::SetText(Node* node, const std::string& text) {
    if (!node || !node->text || node->text->text == text) return;
    node->text->text = text;
    node->text->term.clear();
    node->Touch();
}

// Shows the time first and takes the second off afterwards. A slot with 1 second left is drawn and
// drops to 0 on this pass; the effect ends on the next one.
void UIManager::TickBooster(BoosterType type) {
    Booster& b = Slot(type);
    if (!b.running) return;
    if (b.remaining <= 0) {
        SetEffect(type, false);
        ShowBoosterRunning(type, false);
        b.remaining = 0;
        b.running = false;
    } else {
        SetText(b.timerText, GetTimeString(b.remaining));
        if (b.timerProgress && b.timerProgress->image) {
            float fill = static_cast<float>(b.remaining) / kBarScaleSeconds;
            if (b.timerProgress->image->fill != fill) {
                b.timerProgress->image->fill = fill;
                b.timerProgress->Touch();
            }
        }
        --b.remaining;
    }
    // Init lets a slot grow no further than this after the wall clock has gone back, so it has to
    // follow the countdown on each pass.
    b.ceiling = b.remaining;
}

void UIManager::Tick() {
    // The free chest's own buttons and countdown are the shop's (it hears OneSecondTick); this only
    // counts its seconds down.
    if (freeChestTimeIsRunning) {
        if (freeChestTimeRemaining <= 0) {
            freeChestTimeRemaining = 0;
            freeChestTimeIsRunning = false;
        } else {
            --freeChestTimeRemaining;
        }
    }
    for (BoosterType type : kBoosters) TickBooster(type);
    // Raised last, so listeners find this second's booster and free chest values already in place.
    OneSecondTick.Raise(app_.clock.NowUtcSeconds());
}

// Seconds until the next free chest: last opening plus timeout minus now, held between 0 and the
// timeout. Opened 100 s ago, it leaves the timeout less 100; a stored 0 lies so far back that the
// chest is ready.
void UIManager::ComputeFreeChestTimeRemaining() {
    const std::int64_t left = static_cast<std::int64_t>(app_.prefs.LastOpenFreeChestTimestamp()) -
                              app_.clock.NowUtcSeconds() + PlayerPrefsManager::FreeChestTimeoutSec;
    // A stored opening in the future reads as a chest opened now, not as a longer wait.
    freeChestTimeRemaining =
        static_cast<int>(std::clamp<std::int64_t>(left, 0, PlayerPrefsManager::FreeChestTimeoutSec));
    // Set even when nothing is left; the next Tick then turns it off through its normal ending
    // branch.
    freeChestTimeIsRunning = true;
}

// Formats as HH:MM:SS: 3725 becomes 3726, which is 1 hour, 2 minutes and 6 seconds, so "01:02:06".
// Hours are not wrapped at 24.
std::string UIManager::GetTimeString(double seconds) {
    // One second more than is left: the last second reads 00:00:01, never 00:00:00.
    double t = seconds + 1;
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0.
    if (!(t >= 0)) t = 0;
    const double hours = std::floor(t / 3600);
    const double r = std::fmod(t, 3600);
    const double minutes = std::floor(r / 60);
    // Rounded down before printing, because %.0f rounds to nearest and would turn 59.7 seconds
    // into 60.
    const double secs = std::floor(std::fmod(r, 60));
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02.0f:%02.0f:%02.0f", hours, minutes, secs);
    return buffer;
}

bool UIManager::EffectOn(BoosterType type) const {
    switch (type) {
        case BoosterType::AutoMerge:
            return Scene().session.autoMerge;
        case BoosterType::Attack2x:
            return Is2xAttackSpeedActive();
        case BoosterType::Energy2x:
            return Is2xEnergyActive();
        default:
            return false;
    }
}

// The one switch from a booster to its session value; EffectOn reads the same three values back.
// Each setter also stores what it sets.
void UIManager::SetEffect(BoosterType type, bool on) {
    switch (type) {
        case BoosterType::AutoMerge:
            EnableAutoMerge(on);
            break;
        case BoosterType::Attack2x:
            Enable2xAttackSpeed(on);
            break;
        case BoosterType::Energy2x:
            Enable2xEnergy(on);
            break;
        default:
            break;
    }
}

// The session's multipliers are stored as they change, as the level code restores them from there.
void UIManager::EnableAutoMerge(bool on) {
    Scene().session.autoMerge = on;
    app_.prefs.SetAutoMerge(on);
}

// Off means a multiplier of 1, not 0, so that multiplying by it changes nothing.
void UIManager::Enable2xAttackSpeed(bool on) {
    float v = on ? PlayerPrefsManager::Attack2xFactor : 1.0f;
    Scene().session.speedMultiplier = v;
    app_.prefs.SetSpeedMultiplier(v);
}

void UIManager::Enable2xEnergy(bool on) {
    int v = on ? PlayerPrefsManager::Energy2xFactor : 1;
    Scene().session.energyMultiplier = v;
    app_.prefs.SetEnergyMultiplier(v);
}

// An exact float comparison works here because Enable2xAttackSpeed assigns this very constant; any
// other multiplier reads as off.
bool UIManager::Is2xAttackSpeedActive() const {
    return Scene().session.speedMultiplier == PlayerPrefsManager::Attack2xFactor;
}

bool UIManager::Is2xEnergyActive() const {
    return Scene().session.energyMultiplier == PlayerPrefsManager::Energy2xFactor;
}

// Asked before the popup opens and again before an ad or a gem purchase, as the popup stays open
// while time is added. A slot exactly at the limit is not full yet.
bool UIManager::IsBoosterFull(BoosterType type) const {
    auto i = static_cast<std::size_t>(type);
    return i < boosters_.size() && boosters_[i].remaining > kFullAboveSeconds;
}

// Bubble and timer box are opposites: the bubble shows while the booster is idle, the timer while
// it runs.
void UIManager::ShowBoosterRunning(BoosterType type, bool running) {
    Booster& b = Slot(type);
    if (b.bubble) b.bubble->SetActive(!running);
    if (b.timerBox) b.timerBox->SetActive(running);
    if (b.button && b.button->animator) b.button->animator->SetBool("Active", running);
}

void UIManager::OnBoosterClicked(BoosterType type) {
    if (IsBoosterFull(type)) return;
    // Recorded before the popup is queued, since the popup asks for the current booster when it is
    // shown.
    currentBooster_ = type;
    if (!app_.popups.Get("BoosterPopup")) return;
    app_.popups.Enqueue("BoosterPopup");
}

// Adds multiplier units to a booster and returns whether it did. An unknown type, a multiplier of
// 0 or less, or a failed spend returns false before any slot, effect or stored end has changed.
bool UIManager::ActivateBooster(BoosterType type, bool decreaseGem, Node* gemAmountText, int multiplier) {
    auto i = static_cast<std::size_t>(type);
    if (i >= boosters_.size() || multiplier <= 0) return false;
    if (decreaseGem) {
        // One price covers the whole purchase; it is not multiplied by the number of units.
        const int price = app_.prefs.BoosterGemPrice();
        if (!app_.wallet.TrySpend(Currency::Gem, price, ResourceItem{"Booster", BoosterName(type)}))
            return false;
        SetText(gemAmountText, NumberToDisplayText(app_.wallet.Gems()));
    }
    const std::int64_t now = app_.clock.NowUtcSeconds();
    Booster& b = boosters_[i];
    SetEffect(type, true);
    ShowBoosterRunning(type, true);
    // New time is added to what is left: 100 s plus 8 units gives 8 * kUnitSeconds + 100, cut off
    // at kMostSeconds. The sum is formed in 64 bits, so it cannot overflow before the cap applies.
    b.remaining = static_cast<int>(std::min<std::int64_t>(
        static_cast<std::int64_t>(b.remaining) + static_cast<std::int64_t>(multiplier) * kUnitSeconds,
        kMostSeconds));
    // Raised together with the time left; with the old ceiling the next Init would take the bought
    // time for a clock set back and cut it off.
    b.ceiling = b.remaining;
    b.ceilingKnown = true;
    // Comes after the new remaining time is set, because the stored end is built from it.
    StoreEnd(type, static_cast<int>(now + b.remaining));
    b.running = true;
    return true;
}

// --- prompts ---

void UIManager::ShowBuyGemOfferPopup() {
    Popup* p = app_.popups.Get("YesNoPopup");
    if (!p) return;
    FillYesNo(
        *p, {"Buy gem", "Not enough Gem", "Buy gem", "Cancel"}, [this] { OnBuyGemClicked(); },
        [this] { OnCancelBuyGem(); });
    app_.popups.Show("YesNoPopup");
}

void UIManager::OnBuyGemClicked() {
    auto& master = Scene().master;
    // Acts as a tap on the shop button. The handlers run from a copy, so one that changes the
    // button's click list cannot disturb the loop.
    if (Node* shop = master.shopViewButton; shop && shop->button)
        for (auto copy = shop->button->onClick; auto& f : copy) f();
    if (Node* view = master.shopView)
        if (auto* helper = view->GetComponent<ScrollViewHelper>()) helper->ScrollTo(0);
    // Hides the loot box and special offer sections.
    for (const char* section : {"shopLootBoxSection", "shopSpecialOfferSection"})
        if (Node* n = master.Get(section)) n->SetActive(false);
    app_.popups.Hide("YesNoPopup");
}

void UIManager::OnCancelBuyGem() {
    app_.popups.Hide("YesNoPopup");
}

// Uses the same yes/no popup as the gem offer, so the words and both actions are set again on each
// call. The first button here is "No" and cancels, whereas in the gem offer the first button
// accepts.
void UIManager::ShowExitPopup() {
    Popup* p = app_.popups.Get("YesNoPopup");
    if (!p) return;
    FillYesNo(
        *p, {"Quit", "Are you sure you want to quit", "No", "Yes"}, [this] { OnCancelExitAppClicked(); },
        [this] { OnExitAppClicked(); });
    app_.popups.Enqueue("YesNoPopup");
}

void UIManager::OnExitAppClicked() {
    app_.popups.Hide("YesNoPopup");
    // Quitting is only announced, through the same popup events that deliver "Back"; closing the
    // game is left to whoever listens.
    app_.popups.Raise(kQuitEvent);
}

void UIManager::OnCancelExitAppClicked() {
    app_.popups.Hide("YesNoPopup");
}

// --- the side menu ---

void UIManager::ToggleMenuShow() {
    FindButtons();
    if (Node* box = Scene().master.menuBox; box && box->animator)
        box->animator->SetTrigger(isMenuHide ? "ShowMenu" : "HideMenu");
    AnimateMenu(isMenuHide);
    if (openMenu_) openMenu_->SetActive(!isMenuHide);
    if (closeMenu_) closeMenu_->SetActive(isMenuHide);
    // Flipped last: every line above reads the state from before the tap, where true means the
    // menu is hidden and is about to open.
    isMenuHide = !isMenuHide;
}

void UIManager::CloseMenu() {
    // Without this check, a call with the menu already hidden would fire the HideMenu trigger once
    // more.
    if (isMenuHide) return;
    if (Node* box = Scene().master.menuBox; box && box->animator) box->animator->SetTrigger("HideMenu");
    AnimateMenu(false);
    if (openMenu_) openMenu_->SetActive(true);
    if (closeMenu_) closeMenu_->SetActive(false);
    isMenuHide = true;
}

// The panel comes down out of the menu button. Going, it takes no more taps and leaves the tree
// once faded; a show or hide that comes meanwhile carries on from where the panel stands.
void UIManager::AnimateMenu(bool show) {
    Node* panel = menuPanel_;
    if (!panel) return;
    Tweens& tweens = GetWorld().Tweening();
    // A hide still under way has to be dropped first, or its fade would work against the new one
    // and its ending would take a reopened panel out of the tree.
    tweens.KillAll(*panel);
    const Vec2 away{menuRest_.x, menuRest_.y + kMenuSlide};
    auto setTaps = [panel](bool on) {
        for (const char* name : {"settingsButton", "leaderboardButton"})
            if (Node* b = panel->Find(name); b && b->button) b->button->interactable = on;
    };
    if (show) {
        // Only a panel outside the tree starts raised and transparent; one caught while hiding
        // keeps its place and alpha, so it does not jump.
        if (!panel->ActiveSelf()) {
            panel->SetLocalPosition(away);
            panel->alpha = 0;
            panel->SetActive(true);
        }
        setTaps(true);
        tweens.MoveLocalTo(*panel, menuRest_, kMenuShowSeconds).SetEase(Ease::OutBack);
        tweens.FadeTo(*panel, 1, kMenuShowSeconds).SetEase(Ease::OutQuad);
        return;
    }
    if (!panel->ActiveSelf()) return;
    setTaps(false);
    tweens.MoveLocalTo(*panel, away, kMenuHideSeconds).SetEase(Ease::InQuad);
    // Once the panel is out of sight, position and alpha go back to their rest values, so it is
    // not left raised and transparent.
    tweens.FadeTo(*panel, 0, kMenuHideSeconds).SetEase(Ease::InQuad).OnComplete([this, panel] {
        panel->SetActive(false);
        panel->SetLocalPosition(menuRest_);
        panel->alpha = 1;
    });
}

void UIManager::ShowSettingsPopup() {
    if (!app_.popups.Get("SettingsPopup")) return;
    app_.popups.Enqueue("SettingsPopup");
}

void UIManager::ShowLeaderboardPopup() {
    // Built first, so a popup that cannot be built is logged (the framework names the file) and
    // nothing waits in the queue for it.
    if (!app_.popups.Get("LeaderboardPopup")) return;
    app_.popups.Enqueue("LeaderboardPopup");
}

void UIManager::ShowChangeNamePopup() {
    if (!app_.popups.Get("ChangeNamePopup")) return;
    app_.popups.Show("ChangeNamePopup");
}

// Renaming starts from a button on the settings popup, so its label is changed directly and does
// not wait for the next time that popup is shown.
void UIManager::ChangeUsernameInSettingsPopup(const std::string& name) {
    if (Popup* p = app_.popups.Get("SettingsPopup")) SetText(p->Label(SettingsParts::kUsername), name);
}

void UIManager::FillSettingsPopup(Popup& p) {
    const auto& prefs = app_.prefs;
    ShowSwitch(p, SettingsParts::kMusicOn, SettingsParts::kMusicOff, prefs.IsMusicOn());
    ShowSwitch(p, SettingsParts::kSoundOn, SettingsParts::kSoundOff, prefs.IsSoundOn());
    SetText(p.Label(SettingsParts::kUsername), prefs.PlayerUsername());
}

// Changes the sound at once, then the switch in the popup, then the stored choice from which
// FillSettingsPopup sets the switch at the next showing.
void UIManager::MusicToggle(bool on) {
    app_.audio.MusicToggle(on);
    if (Popup* p = app_.popups.Get("SettingsPopup"))
        ShowSwitch(*p, SettingsParts::kMusicOn, SettingsParts::kMusicOff, on);
    app_.prefs.SetIsMusicOn(on);
}

void UIManager::SoundToggle(bool on) {
    app_.audio.SFXToggle(on);
    if (Popup* p = app_.popups.Get("SettingsPopup"))
        ShowSwitch(*p, SettingsParts::kSoundOn, SettingsParts::kSoundOff, on);
    app_.prefs.SetIsSoundOn(on);
}

// The name is taken as typed: the player's own choice, shown and stored unchanged.
void UIManager::ChangeName(const std::string& name) {
    app_.log.Info("ChangeName: " + name);
    app_.prefs.SetPlayerUsername(name);
    ChangeUsernameInSettingsPopup(name);
    app_.popups.Hide("ChangeNamePopup");
}

// Two markets have their own link to the rating page. In any other market no link is opened, yet
// the player is still marked as having rated and the event is sent.
void UIManager::OnRateUsYes() {
    const std::string& id = app_.build.PACKAGE_NAME;
    if (app_.build.MARKET_NAME == MarketName::Bazaar)
        links_.CafeIntent("ACTION_EDIT", "bazaar://details?id=" + id);
    else if (app_.build.MARKET_NAME == MarketName::Myket)
        links_.Open("myket://comment?id=" + id);
    app_.prefs.SetIsUserRatedUs(true);
    app_.gameAnalytics.NewDesignEvent("RateUs:Yes", Scene().session.currentLevelNumber);
}

void UIManager::OnRateUsNo() {
    // The rated flag stays as it was; only the answer is reported, with the current level.
    app_.gameAnalytics.NewDesignEvent("RateUs:No", Scene().session.currentLevelNumber);
}

// Dispatches on the popup's name and binds what it needs; a name not listed here is left with what
// its layout provides.
void UIManager::OnPopupBuilt(Popup& p) {
    if (p.name == "BoosterPopup") {
        p.root->AddComponent<BoosterPopup>(app_, *this, ads_, p);
    } else if (p.name == "SettingsPopup") {
        // Each button shows the present state, so a tap asks for the opposite: the "on" button is
        // visible while music plays and switches it off.
        BindButton(p, SettingsParts::kMusicOn, [this] { MusicToggle(false); });
        BindButton(p, SettingsParts::kMusicOff, [this] { MusicToggle(true); });
        BindButton(p, SettingsParts::kSoundOn, [this] { SoundToggle(false); });
        BindButton(p, SettingsParts::kSoundOff, [this] { SoundToggle(true); });
        BindButton(p, SettingsParts::kChangeName, [this] { ShowChangeNamePopup(); });
        // Refilled at each showing from the preferences. The handler holds a reference to p, so
        // the popup must stay at the same address while its list is in use.
        p.onShown.push_back([this, &p] { FillSettingsPopup(p); });
    } else if (p.name == "ChangeNamePopup") {
        Node* field = p.root->FindPath("field");
        Node* placeHolder = p.root->FindPath("field/placeHolder");
        // The field shows what was typed; the hint shows while it is empty.
        auto showPlaceHolder = [field, placeHolder](const std::string& value) {
            if (placeHolder) placeHolder->SetActive(value.empty());
            SetText(field, value);
        };
        if (field) {
            // A layout without an input part gets an empty one, which lets the onShown handler
            // below use it after checking only the field itself.
            if (!field->inputField) field->inputField = InputFieldPart{};
            field->inputField->onChanged = showPlaceHolder;
        }
        p.onShown.push_back([this, field, showPlaceHolder] {
            if (!field) return;
            field->inputField->value = app_.prefs.PlayerUsername();
            field->Touch();
            // Called directly after the value is set in code, so that the text and the hint match
            // the stored name from the start.
            showPlaceHolder(field->inputField->value);
        });
        // The value is read at the moment of the tap, so it is the text as last typed.
        BindButton(p, 0,
                   [this, field] { ChangeName(field && field->inputField ? field->inputField->value : ""); });
    } else if (p.name == "RateUsPopup") {
        // Neither rating handler hides the popup, so the layout's own click action must stay
        // bound; replacing it would leave the popup open after an answer.
        BindButton(
            p, 0, [this] { OnRateUsYes(); }, false);
        BindButton(
            p, 1, [this] { OnRateUsNo(); }, false);
    }
}

}  // namespace bv
