#pragma once

#include <set>
#include <string>
#include <vector>

#include "cards/CardCatalogue.h"
#include "context/SceneBound.h"
#include "platform/Component.h"

namespace bv {

class Card;
class Node;
class Popup;
struct AppContext;

// The screens that show cards outside a chest: the main screen's card list (the view
// "General/Cards"), the card properties popups and the replace-race popup. It makes every card view
// and keeps track of the live ones, so a change of the records refreshes what is on screen.
class CardScreens : public Component, public SceneBound {
  public:
    static constexpr const char* kCategory = "General";
    static constexpr const char* kCardsView = "Cards";

    explicit CardScreens(AppContext& app) : app_(app) {}

    // A card view made from the cards layout's template under `parent`, named `nodeName`.
    Card& MakeCard(const CardDefinition& d, Node& parent, const std::string& nodeName);

    // The cards button and the card list's close button.
    void OpenCardsView();
    void CloseCardsView();
    bool CardsViewVisible() const;
    // The card list's view, built on first use with one card view per card.
    Popup* CardsView();
    // The list's view of a card (null before the list is built).
    Card* ListCard(CardName name) const;
    // The list's scroll position, 1 at the top and 0 at the bottom.
    void ScrollCardList(float position);
    // Scrolls the list so that a card of it stands in the middle of the view (as far as it goes).
    void ScrollCardListTo(const Card& card);

    // Refreshes every card view on screen (after an upgrade, an activation, a claim).
    void RefreshCards();
    void PlayUpgradeEffect();

    // The properties popup's commands act on the card that filled it last.
    void SetPropertiesCard(Card* card);
    Card* PropertiesCard() const { return propertiesCard_; }
    // A card view that goes forgets itself here.
    void Forget(Card& card);

    void ShowReplaceActiveRacePopup(Card& card, TowerRace newTowerRace, TowerType newTowerType);
    // The replace-race popup's slot buttons 0 to 3.
    void Replace(int position);
    // The races in the replace-race popup's slots, in slot order.
    const std::vector<TowerRace>& ReplaceSlots() const { return slotRaces_; }

    // The node name of a card's view in the list (the tutorial points at some of them).
    static std::string ListNodeName(CardName name);

  private:
    void Update() override;
    void BuildCardList(Popup& view);
    void BindPropertiesPopup(Popup& p);
    void ShowBreakLock();

    AppContext& app_;
    std::vector<Card*> cards_;
    std::vector<Card*> listCards_;
    Card* propertiesCard_ = nullptr;
    Card* replaceCard_ = nullptr;
    TowerRace newRace_ = TowerRace::SingleTarget;
    TowerType newType_ = TowerType::Tower1;
    std::vector<TowerRace> slotRaces_;
    std::vector<Card*> slotCards_;
    std::set<std::string> boundPopups_;
    double upgradeFxEnds_ = 0;
};

}  // namespace bv
