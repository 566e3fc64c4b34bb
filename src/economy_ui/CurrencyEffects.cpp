/*
 * Plays the effect of currency icons flying to a counter. The constructor looks up the counters
 * and loads one icon template per currency; the Spawn methods pick a start and a target, and
 * SpawnCurrencyEffect replaces the running effect with a new Run routine. Run creates the icons,
 * then launches them, and each icon's CollectableMove calls back into Arrived when it touches the
 * counter. icons_ is shared by the routine and the cleanup code, so the routine is stopped before
 * the list is cleared.
 */
#include "economy_ui/CurrencyEffects.h"

#include <cmath>
#include <exception>
#include <string>

#include "economy_ui/AudioManager.h"
#include "economy_ui/CollectableMove.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace bv {

namespace {

// The icons scatter this far around their start, in reference pixels (100 to the world unit).
constexpr int kScatterFrom = -60, kScatterTo = 40;  // the upper bound is never drawn
constexpr float kPixel = 0.01f;
constexpr double kSpawnGap = 0.05, kGrowSeconds = 0.2, kLaunchGap = 0.1, kShrinkSeconds = 1.0;
constexpr double kPunchSeconds = 0.1;

// Both arrays run gem, coin, energy, like receivers_ and templates_. Index turns a PickupType
// straight into a position in them, so the orders must stay in step.
constexpr const char* kTemplateNames[] = {"gemCollectable", "coinCollectable", "energyCollectable"};
constexpr const char* kTags[] = {CurrencyEffects::kGemTag, CurrencyEffects::kCoinTag,
                                 CurrencyEffects::kEnergyTag};

// Null when the scene has neither name; the effects for that counter are then skipped.
Node* FindFirst(Node& scene, const char* name, const char* otherwise) {
    Node* n = scene.Find(name);
    return n ? n : scene.Find(otherwise);
}

// A copy of a template's look, without components (icons get their own).
std::unique_ptr<Node> Copy(const Node& from) {
    auto n = std::make_unique<Node>(from.name);
    n->tag = from.tag;
    n->z = from.z;
    n->rotation = from.rotation;
    n->size = from.size;
    n->color = from.color;
    n->alpha = from.alpha;
    n->style = from.style;
    n->image = from.image;
    n->text = from.text;
    n->SetLocalPosition(from.LocalPosition());
    n->SetLocalScale(from.LocalScale());
    // The recursion takes the whole subtree and leaves the template untouched, so it can be copied
    // again for the next icon.
    for (const auto& child : from.Children()) n->AddChild(Copy(*child));
    return n;
}

}  // namespace

// The token is read first because the node may already be freed, which makes the pointer unusable.
// IsDestroyed then covers a node marked for removal but still in memory.
bool CurrencyEffects::Icon::Live() const {
    return *alive && !node->IsDestroyed();
}

CurrencyEffects::CurrencyEffects(Node& scene, Node& layer, Random& random, AudioManager& audio,
                                 LayoutLibrary& layouts, Log& log)
    : random_(random),
      audio_(audio),
      log_(log),
      layer_(layer.CreateChild("currencyEffects")),
      cardsButton_(scene.Find("cardsViewButton")) {
    layer_.z = kLayerZ;
    receivers_ = {FindFirst(scene, "shopGemAmountIcon", "gemIcon"),
                  FindFirst(scene, "shopCoinAmountIcon", "coinIcon"),
                  FindFirst(scene, "energyIcon", "energyText")};
    for (std::size_t i = 0; i < receivers_.size(); ++i) {
        if (!receivers_[i]) continue;
        if (receivers_[i]->tag.empty()) receivers_[i]->tag = kTags[i];
        // The resting size is taken once, before any punch has altered it, so Arrived can return
        // to it.
        receiverScales_[i] = receivers_[i]->LocalScale();
    }
    LoadTemplates(layouts);
}

CurrencyEffects::~CurrencyEffects() {
    // Icons that outlive this (their layer kept) must not call back into it.
    for (Icon& icon : icons_)
        if (*icon.alive) icon.move->onArrived = nullptr;
}

// A missing layout or template is logged and leaves its slot in templates_ null, which
// SpawnCurrencyEffect checks before it starts anything.
void CurrencyEffects::LoadTemplates(LayoutLibrary& layouts) {
    std::string error;
    const nlohmann::json* doc = layouts.Document(kLayout, &error);
    if (!doc) {
        log_.Error("CurrencyEffects: " + error);
        return;
    }
    if (auto settings = doc->find("currencyEffects"); settings != doc->end() && settings->is_object()) {
        // The member's current value is the fallback, so a setting absent from the layout keeps
        // its default.
        pickupEffectCount = settings->value("pickupEffectCount", pickupEffectCount);
        speed = settings->value("speed", speed);
    }
    auto templates = doc->find("templates");
    for (std::size_t i = 0; i < templates_.size(); ++i) {
        if (templates == doc->end() || !templates->contains(kTemplateNames[i])) {
            log_.Error(std::string("CurrencyEffects: layout ") + kLayout + " has no template " +
                       kTemplateNames[i]);
            continue;
        }
        // Caught per template, so one that cannot be built does not keep the others from loading.
        try {
            templates_[i] = LayoutLibrary::BuildNode((*templates)[kTemplateNames[i]]);
        } catch (const std::exception& e) {
            log_.Error(std::string("CurrencyEffects: layout ") + kLayout + ": " + e.what());
        }
    }
}

void CurrencyEffects::SpawnGemEffect(Node& from) {
    if (Node* to = Receiver(PickupType::Gem))
        SpawnCurrencyEffect(from, {0, 0}, to->WorldPosition(), PickupType::Gem);
}

void CurrencyEffects::SpawnCoinEffect(Node& from) {
    if (Node* to = Receiver(PickupType::Coin))
        SpawnCurrencyEffect(from, {0, 0}, to->WorldPosition(), PickupType::Coin);
}

void CurrencyEffects::SpawnEnergyEffect() {
    Node* to = Receiver(PickupType::Energy);
    if (to && cardsButton_)
        SpawnCurrencyEffect(*cardsButton_, kEnergyStart, to->WorldPosition(), PickupType::Energy);
}

void CurrencyEffects::SpawnCurrencyEffect(Node& parent, Vec2 start, Vec2 target, PickupType type) {
    // Stopped before the icons are cleared, or the old routine would go on adding to and walking
    // through the emptied list. Both happen before the checks below, so even a type that can make
    // no icons ends the previous effect.
    StopRoutine(running_);
    ClearIcons();
    const std::size_t i = Index(type);
    if (i >= templates_.size() || !templates_[i] || !receivers_[i]) return;
    // Where the parent stands now: the icons keep to it while they appear, also if it moves or goes.
    running_ = StartRoutine(Run(parent.WorldPosition(), parent.WorldScale(), start, target, type));
}

// The parameters are taken by value because the routine outlives the call that started it, and
// references to the caller's temporaries would dangle after the first wait.
Routine CurrencyEffects::Run(Vec2 origin, Vec2 parentScale, Vec2 start, Vec2 target, PickupType type) {
    const std::size_t t = Index(type);
    const Node& receiver = *receivers_[t];
    const Vec2 receiverCentre = receiver.WorldPosition(), receiverScale = receiver.WorldScale();
    // Half sizes are what CollectableMove compares against; the absolute value keeps them positive
    // for a mirrored counter with a negative scale.
    const Vec2 receiverHalf{receiver.size.x * std::abs(receiverScale.x) / 2,
                            receiver.size.y * std::abs(receiverScale.y) / 2};
    Tweens& tweens = GetWorld().Tweening();
    for (int k = 0; k < pickupEffectCount; ++k) {
        const int dx = random_.Range(kScatterFrom, kScatterTo);
        const int dy = random_.Range(kScatterFrom, kScatterTo);
        const float grown = static_cast<float>(random_.Range(2, 4));
        const Vec2 local = start + Vec2{dx * kPixel, dy * kPixel};
        Node& node = layer_.AddChild(Copy(*templates_[t]));
        // The offset is stretched by the parent's scale: a dx of 30 is 0.3 units, which becomes
        // 0.6 from the origin under a parent scaled by 2.
        node.SetWorldPosition(origin + Vec2{local.x * parentScale.x, local.y * parentScale.y});
        node.SetLocalScale({0, 0});
        auto& move = node.AddComponent<CollectableMove>();
        move.speed = speed;
        move.pickupType = type;
        move.targetPosition = target;
        move.receiverCentre = receiverCentre;
        move.receiverHalfSize = receiverHalf;
        // The callback holds a bare pointer to this object, which is why the destructor and
        // ClearIcons take it away from icons that remain.
        move.onArrived = [this](CollectableMove& icon) { Arrived(icon); };
        tweens.ScaleTo(node, {grown, grown}, kGrowSeconds);
        icons_.push_back(Icon{&node, &move, move.AliveToken()});
        co_await Wait(kSpawnGap);
    }
    // Entries stay in icons_ after their icons arrive, so the index holds steady across the waits.
    // With ten icons, creation takes 0.5 s and the last launch comes 0.9 s after the first.
    for (std::size_t k = 0; k < icons_.size(); ++k) {
        if (icons_[k].Live()) {
            icons_[k].move->Launch();
            // Growth may still be running: a lone icon launches after 0.05 s of its 0.2 s. Without
            // this, two tweens would set the same scale.
            tweens.KillAll(*icons_[k].node);
            tweens.ScaleTo(*icons_[k].node, {1, 1}, kShrinkSeconds);
        }
        co_await Wait(kLaunchGap);
    }
    running_ = {};
}

void CurrencyEffects::Arrived(CollectableMove& icon) {
    const PickupType type = icon.pickupType;
    if (type == PickupType::Energy) {
        audio_.PlayOneShot(audio_.midAudioSource, AudioManager::addToEnergy);
    } else if (Node* counter = Receiver(type)) {
        // Each arrival starts the counter's punch again from its resting size.
        const std::size_t t = Index(type);
        punches_[t].Kill();
        counter->SetLocalScale(receiverScales_[t]);
        punches_[t] = GetWorld().Tweening().PunchScale(*counter, {1, 1}, kPunchSeconds, 10, 1);
        audio_.PlayOneShot(audio_.midAudioSource, AudioManager::addToGem);
    }
    // Left until last, since the icon's type is read and the sound is started before its node
    // goes.
    icon.GetNode().Destroy();
}

std::vector<Node*> CurrencyEffects::Icons() const {
    std::vector<Node*> out;
    for (const Icon& icon : icons_)
        if (icon.Live()) out.push_back(icon.node);
    return out;
}

void CurrencyEffects::ClearIcons() {
    for (Icon& icon : icons_)
        if (icon.Live()) {
            // Detached first, so an icon removed by cleanup cannot still report an arrival and set
            // off a punch or a sound.
            icon.move->onArrived = nullptr;
            icon.node->Destroy();
        }
    icons_.clear();
}

void CurrencyEffects::OnDestroy() {
    StopRoutine(running_);
    ClearIcons();
}

}  // namespace bv
