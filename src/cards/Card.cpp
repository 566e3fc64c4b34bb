/*
 * Shows one card and runs its upgrade and set-active commands. The card stores no copies, level or
 * lock state: its getters ask the card and tower managers by card name, so each repaint shows
 * their current records. Awake paints the fixed parts once, subscribes to changes of the active
 * cards and calls UpdateUI, so a display mode set later needs another UpdateUI. A tap fetches the
 * properties popup and remembers it in propertiesPopup, which lets the commands refill it
 * afterwards.
 */
#include "cards/Card.h"

#include <algorithm>
#include <cmath>

#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "economy_ui/AudioManager.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "types/NumberFormat.h"

namespace bv {

namespace {

constexpr Color kRed{1.0f, 0.27f, 0.27f, 1};
constexpr Color kYellow{1.0f, 0.84f, 0.25f, 1};
constexpr Color kGreen{113 / 255.0f, 210 / 255.0f, 34 / 255.0f, 1};

// Like the other helpers here, does nothing on a null node, so the result of a lookup by name can
// be passed straight in.
void Show(Node* n, bool visible) {
    if (n) n->SetActive(visible);
}

void SetTerm(Node* n, const std::string& term) {
    if (!n) return;
    if (!n->text) n->text = TextPart{};
    n->text->term = term;
    n->Touch();
}

// Unlike SetTerm, this does not create a missing text part; the colour is then dropped. Callers
// therefore write the text first and colour it afterwards.
void SetColor(Node* n, Color c) {
    if (!n || !n->text) return;
    n->text->color = c;
    n->Touch();
}

void SetFill(Node* n, float fill) {
    if (!n) return;
    if (!n->image) n->image = ImagePart{};
    // Progress is not capped by ProgressValue: 15 copies where 10 are needed give 1.5, drawn as a
    // full bar.
    n->image->fill = std::clamp(fill, 0.0f, 1.0f);
    n->Touch();
}

void SetSprite(Node* n, const std::string& sprite) {
    if (!n) return;
    if (!n->image) n->image = ImagePart{};
    n->image->sprite = sprite;
    n->Touch();
}

}  // namespace

// A tower picture needs both race and type. Its number is the type's value plus one, so value 0
// ends in "/1". Cards without their own icon fall back to the general one.
std::string CardSprite(const CardDefinition& d) {
    if (d.towerRace && d.towerType)
        return std::string("tower/") + TowerRaceName(*d.towerRace) + "/" +
               std::to_string(static_cast<int>(*d.towerType) + 1);
    switch (d.cardName) {
        case CardName::Energy:
            return "icon/energy";
        case CardName::Coin:
            return "icon/coin";
        case CardName::Gem5:
            return "icon/gem5";
        case CardName::Gem20:
            return "icon/gem20";
        case CardName::Gem50:
            return "icon/gem50";
        case CardName::TowerSpawner:
            return "icon/towerSpawner";
        case CardName::TowerSpot:
            return "icon/towerSpot";
        default:
            return "icon/cards";
    }
}

Color RarityColor(Rarity rarity) {
    switch (rarity) {
        case Rarity::Common:
            return {208 / 255.0f, 215 / 255.0f, 225 / 255.0f, 1};
        case Rarity::Rare:
            return {219 / 255.0f, 231 / 255.0f, 239 / 255.0f, 1};
        case Rarity::Epic:
            return {228 / 255.0f, 213 / 255.0f, 236 / 255.0f, 1};
        case Rarity::Legendary:
            return {238 / 255.0f, 228 / 255.0f, 209 / 255.0f, 1};
    }
    return {1, 1, 1, 1};
}

// The definition is kept by reference and must outlive the card, as the catalogue's static entries
// do. Both commands capture this, so a copy of them must not be called once the card is gone.
Card::Card(const CardDefinition& d, SceneContext& scene, CardScreens& screens)
    : definition(d),
      cardName(d.cardName),
      cardType(d.cardType),
      cardRarity(d.cardRarity),
      nameTerm(d.nameTerm),
      descriptionTerm(d.descriptionTerm),
      scene_(scene),
      screens_(screens) {
    // Other cards keep the default race and type, which look like a real tower. Code that reads
    // these two fields has to check isTowerCard first.
    if (d.towerRace) towerRace = *d.towerRace;
    if (d.towerType) towerType = *d.towerType;
    isTowerCard = IsTowerCardType(cardType);
    upgradeCommand = [this] { OnUpgradeButtonClicked(); };
    setActiveCommand = [this] { OnSetCardActive(); };
}

void Card::Awake() {
    // The template's button makes the card a tap target; UpdateUI gives it its click when it takes taps.
    GetNode().button.reset();
    SetSprite(Part("Image"), CardSprite(definition));
    SetSprite(Part("MainBG"), std::string("card/back/") + RarityText(cardRarity));
    SetTerm(Part("Title"), nameTerm);
    activeChanged_ = scene_.cards.ActiveCardChangedAction.Subscribe([this] { UpdateUI(); });
    UpdateUI();
}

// The subscription's callback captures this, so it has to end before the card does.
void Card::OnDestroy() {
    activeChanged_.Cancel();
    screens_.Forget(*this);
}

Node* Card::Part(const char* name) const {
    return GetNode().Find(name);
}

int Card::GetGainedCards() const {
    return scene_.cards.State(cardName).gainedCards;
}
int Card::GetUpgradeRequiredCard() const {
    return scene_.cards.GetUpgradeRequiredCard(cardName);
}
int Card::GetUpgradeRequiredCard(int level) const {
    return scene_.cards.GetUpgradeRequiredCard(cardName, level);
}
int Card::GetUpgradeRequiredCoin() const {
    return scene_.cards.GetUpgradeRequiredCoin(cardName);
}

// A card that is never upgraded (energy, coins, gems) needs no copies; its bar stays empty rather
// than reading as full and inviting an upgrade it cannot have.
float Card::ProgressValue() const {
    int required = GetUpgradeRequiredCard();
    // The casts keep the fraction: 3 of 4 copies give 0.75, where integer division would give 0.
    return required > 0 ? static_cast<float>(GetGainedCards()) / static_cast<float>(required) : 0.0f;
}

std::string Card::ProgressTextValue() const {
    return std::to_string(GetGainedCards()) + "/" + std::to_string(GetUpgradeRequiredCard());
}

int Card::GetPowerValue() const {
    return scene_.towers.GetPower(cardName);
}
int Card::GetCardTotalUpgradeLevel() const {
    return scene_.cards.GetCardTotalUpgradeLevel(cardName, cardRarity);
}
int Card::GetTotalUpgradePowerValue() const {
    return scene_.towers.GetPower(cardName, GetCardTotalUpgradeLevel());
}

// The rarity's factor times the level minus one. With a factor of 2, level 4 gives "x6"; level 1
// gives 0, which is shown as "x1".
std::string Card::GetCurrentPowerX() const {
    long product = static_cast<long>(scene_.cards.GetPowerX(cardRarity)) *
                   (scene_.cards.GetCardUpgradeLevel(cardName) - 1);
    return product == 0 ? "x1" : "x" + std::to_string(product);
}

// The same product for one level further, so a factor of 2 at level 4 gives "x8". It needs no case
// for zero as long as levels start at 1.
std::string Card::GetNextPowerX() const {
    long product =
        static_cast<long>(scene_.cards.GetPowerX(cardRarity)) * scene_.cards.GetCardUpgradeLevel(cardName);
    return "x" + std::to_string(product);
}

int Card::GetRemainingRequiredCardsToMax() const {
    return scene_.cards.GetRemainingRequiredCardsToMax(cardName);
}
bool Card::IsCardLocked() const {
    return scene_.cards.State(cardName).isLocked;
}
bool Card::IsCardActive() const {
    return scene_.cards.State(cardName).isActive;
}
bool Card::IsTowerActive() const {
    return isTowerCard && scene_.towers.IsTowerActive(towerRace, towerType);
}
bool Card::IsMaxUpgrade() const {
    return scene_.cards.State(cardName).isMaxUpgrade;
}

// The popup and the card list are redrawn only after the manager has accepted the upgrade, so both
// read the new record. A refusal returns before the sound and the effect.
bool Card::DoUpgrade() {
    if (!scene_.cards.DoUpgrade(cardName)) return false;
    UpdatePropertiesPopupUI();
    screens_.RefreshCards();
    scene_.app.audio.PlayOneShot(scene_.app.audio.midAudioSource, AudioManager::cardUpgrade);
    screens_.PlayUpgradeEffect();
    return true;
}

void Card::OnUpgradeButtonClicked() {
    DoUpgrade();
    // Comes after DoUpgrade so that the damage is computed from the level the upgrade left behind.
    scene_.towers.ComputeTowerDamage(cardName);
}

void Card::OnSetCardActive() {
    if (!isTowerCard) return;
    TowerManager& towers = scene_.towers;
    // With four towers active, a new race has to replace one of them, so the choice goes to the
    // popup and nothing changes yet. Another tower of a race that is already active passes
    // straight through.
    if (!towers.IsActiveRace(towerRace) && towers.GetActiveTowers().size() >= 4) {
        screens_.ShowReplaceActiveRacePopup(*this, towerRace, towerType);
        return;
    }
    towers.ChangeActiveTower(towerRace, towerType);
    UpdatePropertiesPopupUI();
    UpdateUI();
    // Raised after the change, because each subscribed card repaints its active mark from the
    // tower manager at this moment.
    scene_.cards.ActiveCardChangedAction.Raise();
    towers.ComputeTowerDamage(cardName);
}

void Card::UpdateUI() {
    Node& self = GetNode();
    // A card counts as being in the list when none of the three special modes is set.
    const bool inList = !chestOpenCardUI && !chestResultCardUI && !RaceReplacementCardUI;
    const bool locked = IsCardLocked();
    const bool chestMode = chestOpenCardUI || chestResultCardUI;
    // A card that takes no taps has no button at all, so a tap on it reaches what lies behind: the
    // chest popup it is presented in, or the replace-race slot that holds it.
    const bool tappable = ((inList && !locked) || chestResultCardUI) && !RaceReplacementCardUI;
    // UpdateUI runs many times, so the click is added only when the button is created. Adding it
    // on each repaint would open the popup several times for one tap.
    if (tappable && !self.button) {
        self.button = ButtonPart{};
        self.button->onClick.push_back([this] { ShowPropertiesPopup(); });
    } else if (!tappable && self.button) {
        self.button.reset();
    }
    self.raycastTarget = tappable;
    Show(Part("ImageFade"), inList && locked);
    Show(Part("CardNum"), chestMode);

    const float progress = ProgressValue();
    const bool max = IsMaxUpgrade();
    const bool upgradable = GetUpgradeRequiredCard() > 0;
    // Energy, coin and gem cards are never upgraded: no bar and no level on them.
    Show(Part("Bar"), upgradable || max);
    // Testing max as well keeps the bar and level visible on a finished card even if its required
    // copies are 0.
    Show(Part("TextBar"), upgradable || max);
    Show(Part("TextLevel"), upgradable || max);
    SetFill(Part("Bar"), progress);
    SetFill(Part("BarGreen"), progress);
    SetNodeText(Part("TextBar"), ProgressTextValue());
    Show(Part("BarGreen"), progress >= 1 && !max);
    // The arrow depends on copies alone, not on coins, and stays hidden in both chest modes even
    // when the green bar shows.
    Show(Part("UpgradeArrow"), progress >= 1 && !max && !chestMode);

    Node* level = Part("TextLevel");
    const auto& loc = scene_.app.localization;
    // Tower cards show power where the others show a level. With 7 of 10 copies it is the present
    // power in the rarity's colour; with 10 of 10 it is the power at the total upgrade level, in
    // green.
    if (!isTowerCard) {
        SetNodeText(level,
                    loc.Get("Level abb") + " " + std::to_string(scene_.cards.GetCardUpgradeLevel(cardName)));
        SetColor(level, RarityColor(cardRarity));
    } else if (GetGainedCards() < GetUpgradeRequiredCard()) {
        SetNodeText(level, NumberToDisplayText(GetPowerValue()));
        SetColor(level, RarityColor(cardRarity));
    } else {
        SetNodeText(level, NumberToDisplayText(GetTotalUpgradePowerValue()));
        SetColor(level, kGreen);
    }
    Show(Part("BarYellow"), max);
    // Follows the progress text written above to the same node, so that a finished card ends up
    // with the term and not the count.
    if (max) SetTerm(Part("TextBar"), "Max");

    const bool activeMark = isTowerCard && inList && IsTowerActive();
    Show(Part("ActiveBorder"), activeMark);
    Show(Part("TextActive"), activeMark);
}

void Card::ShowPropertiesPopup() {
    Popup* p = scene_.app.popups.Get(isTowerCard ? "TowerCardPropertiesPopup" : "OtherCardPropertiesPopup");
    if (!p) return;
    propertiesPopup = p;
    screens_.SetPropertiesCard(this);
    UpdatePropertiesPopupUI();
    // Has to follow the refill, which shows the upgrade button again below max level and the use
    // button on an inactive tower card.
    if (chestModePropertiesUI) PrepareChestPropertiesUI();
    scene_.app.popups.Show(p->name);
}

// Labels 0 to 5 mean the same on both popups; from 6 on, each popup has its own numbering, so
// coins are label 8 for towers and 7 for others. The progress text goes to two labels because they
// are treated differently later: 3 can turn into "Max", 4 is coloured.
void Card::FillCommonLabels(Popup& p) {
    p.SetLabelTerm(0, RarityText(cardRarity));
    p.SetLabelTerm(1, nameTerm);
    p.SetLabel(2, std::to_string(scene_.cards.GetCardUpgradeLevel(cardName)));
    p.SetLabel(3, ProgressTextValue());
    p.SetLabel(4, ProgressTextValue());
    p.SetLabel(5, std::to_string(GetUpgradeRequiredCoin()));
}

void Card::UpdatePropertiesPopupUI() {
    Popup* p = propertiesPopup;
    // The commands call this whether or not a popup was opened, and its nodes may have been
    // destroyed since.
    if (!p || !p->root || p->root->IsDestroyed()) return;
    FillCommonLabels(*p);
    if (isTowerCard)
        FillTowerPopup(*p);
    else
        FillOtherPopup(*p);

    const int held = GetGainedCards(), required = GetUpgradeRequiredCard();
    const int coins = scene_.wallet.Coins(), cost = GetUpgradeRequiredCoin();
    SetSprite(p->Image(0), CardSprite(definition));
    SetFill(p->Image(1), ProgressValue());
    // Red marks what is short: 7 of 10 copies is red, while exactly 10 of 10 is yellow. Coins
    // follow the same rule on label 5.
    SetColor(p->Label(4), held < required ? kRed : kYellow);
    SetColor(p->Label(5), coins < cost ? kRed : kYellow);
    const bool max = IsMaxUpgrade();
    // Coins are left out here, so the upgrade arrow can show while label 5 is red.
    const bool ready = ProgressValue() >= 1 && !max;
    Show(p->Image(2), ready);
    Show(p->root->Find("UpgradeArrow"), ready);
    Show(p->Button(0), !max);
    Show(p->root->Find("ButtonUpgrade"), !max);
    Show(p->Image(3), max);
    Show(p->Image(4), max);
    // Must come after FillCommonLabels, which writes the copy count to this label.
    if (max) p->SetLabelTerm(3, "Max");
}

void Card::FillTowerPopup(Popup& p) {
    const auto& loc = scene_.app.localization;
    p.SetLabel(6, NumberToDisplayText(GetPowerValue()));
    p.SetLabelTerm(7, descriptionTerm);
    p.SetLabel(8, NumberToDisplayText(scene_.wallet.Coins()));
    p.SetLabel(9, loc.Get("Level abb") + " " + std::to_string(scene_.cards.GetCardUpgradeLevel(cardName)));
    p.SetLabel(10, loc.Get("Level abb") + " " + std::to_string(GetCardTotalUpgradeLevel()));
    p.SetLabel(11, NumberToDisplayText(GetTotalUpgradePowerValue()));
    // The second test matters when no copies are needed: 0 >= 0 would otherwise count as enough.
    const bool enough = GetGainedCards() >= GetUpgradeRequiredCard() && GetUpgradeRequiredCard() > 0;
    Show(p.Image(5), enough);
    Show(p.Image(6), enough);
    const bool active = IsTowerActive();
    Show(p.root->Find("TextIsActive"), active);
    Show(p.root->Find("ButtonUse"), !active);
}

void Card::FillOtherPopup(Popup& p) {
    p.SetLabelTerm(6, descriptionTerm);
    p.SetLabel(7, NumberToDisplayText(scene_.wallet.Coins()));
}

void Card::PrepareChestPropertiesUI() {
    Popup* p = propertiesPopup;
    if (!p || !p->root) return;
    // Only FillTowerPopup works with these two parts, so other cards skip them.
    if (isTowerCard) {
        Show(p->root->Find("TextIsActive"), false);
        Show(p->root->Find("ButtonUse"), false);
    }
    Show(p->root->Find("ButtonUpgrade"), false);
}

}  // namespace bv
