#pragma once

#include <functional>

namespace bv {

class AdManager;
class Popup;
struct SceneContext;

// Fits the popups of the offers and the idle reward with their components as the popup framework
// builds them. fightBoss starts the failed boss level again (the level loop's).
void FitOfferPopup(Popup& popup, SceneContext& scene, AdManager& ads, const std::function<void()>& fightBoss);

}  // namespace bv
