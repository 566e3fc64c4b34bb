#pragma once

#include <array>
#include <memory>
#include <vector>

#include "economy_ui/PickupType.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace bv {

class AudioManager;
class CollectableMove;
class LayoutLibrary;
class Log;
class Node;
class Random;

// The currency icons that fly to the HUD when gems, coins or energy are won. An effect makes
// `pickupEffectCount` icons 0.05 s apart around its start, each growing from nothing to twice or
// three times its size, then launches them one after another 0.1 s apart, shrinking back to their
// size on the way; an icon that reaches its counter ends there with the counter's punch (gems and
// coins) and its sound. A new effect removes the icons of the one before.
//
// The receivers are found by name in the scene once: `shopGemAmountIcon` or else `gemIcon`,
// `shopCoinAmountIcon` or else `coinIcon`, `energyIcon` or else `energyText`; they are tagged
// "CollectableGem", "CollectableCoin" and "CollectableTarget" unless the layout tagged them. The
// icons are made under a layer of their own at the top of `layer` (the scene's canvas), so they fly
// over every view and no scroll view cuts them off.
class CurrencyEffects : public Component {
  public:
    CurrencyEffects(Node& scene, Node& layer, Random& random, AudioManager& audio, LayoutLibrary& layouts,
                    Log& log);
    ~CurrencyEffects() override;

    // The icon templates ("gemCollectable", "coinCollectable", "energyCollectable") and the design
    // settings ("currencyEffects": {"pickupEffectCount", "speed"}) live in this layout.
    static constexpr const char* kLayout = "feedback";
    static constexpr const char* kGemTag = "CollectableGem";
    static constexpr const char* kCoinTag = "CollectableCoin";
    static constexpr const char* kEnergyTag = "CollectableTarget";
    // The drawing order of the icons' layer in the canvas: over the views, under the tutorial.
    static constexpr float kLayerZ = 55;
    // Where the energy icons start, above the cards button.
    static constexpr Vec2 kEnergyStart{0, 1.5f};

    // Icons one effect makes, and how hard each is pushed toward its target (CollectableMove::speed).
    int pickupEffectCount = 10;
    float speed = 40;

    // Gem or coin icons from the object's own origin to the gem or coin counter.
    void SpawnGemEffect(Node& from);
    void SpawnCoinEffect(Node& from);
    // Energy icons from above the cards button to the energy counter.
    void SpawnEnergyEffect();
    // The general form: icons of the type's template around `start` (a point in `parent`'s space)
    // flying to the world point `target`. A type without a template or a receiver makes none.
    void SpawnCurrencyEffect(Node& parent, Vec2 start, Vec2 target, PickupType type);

    // The icons of the running effect still in the game, in the order they were made.
    std::vector<Node*> Icons() const;
    Node* Receiver(PickupType type) const { return receivers_[Index(type)]; }

    void OnDestroy() override;

  private:
    struct Icon {
        Node* node;
        CollectableMove* move;
        std::shared_ptr<const bool> alive;
        bool Live() const;
    };
    static std::size_t Index(PickupType type) { return static_cast<std::size_t>(type); }
    void LoadTemplates(LayoutLibrary& layouts);
    void ClearIcons();
    Routine Run(Vec2 origin, Vec2 parentScale, Vec2 start, Vec2 target, PickupType type);
    void Arrived(CollectableMove& icon);

    Random& random_;
    AudioManager& audio_;
    Log& log_;
    Node& layer_;
    Node* cardsButton_;
    std::array<Node*, 3> receivers_{};
    std::array<Vec2, 3> receiverScales_{};
    std::array<Tweens::Handle, 3> punches_{};
    std::array<std::unique_ptr<Node>, 3> templates_;
    std::vector<Icon> icons_;
    RoutineHandle running_;
};

}  // namespace bv
