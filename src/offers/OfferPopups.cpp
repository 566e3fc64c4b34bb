/*
 * Gives a newly built popup the component that runs it, chosen by the popup's name.
 */
#include "offers/OfferPopups.h"

#include "context/SceneContext.h"
#include "offers/GamePlaySpecialOffer.h"
#include "offers/IdlePopup.h"
#include "offers/SpecialOfferManager.h"
#include "platform/Popups.h"
#include "ui/UIManager.h"

namespace bv {

void FitOfferPopup(Popup& popup, SceneContext& scene, AdManager& ads,
                   const std::function<void()>& fightBoss) {
    // Names not matched here go on to the offer manager, which makes its own name check, so an
    // unrelated popup passes through without a component.
    if (popup.name == IdlePopup::kPopup)
        popup.root->AddComponent<IdlePopup>(scene, ads, popup);
    else if (popup.name == UIManager::kLevelFailPopup || popup.name == UIManager::kReduceBossHealthPopup)
        popup.root->AddComponent<GamePlaySpecialOffer>(scene, ads, popup, fightBoss);
    else
        scene.offers.OnPopupBuilt(popup);
}

}  // namespace bv
