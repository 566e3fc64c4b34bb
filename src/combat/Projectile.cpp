/*
 * Creates a shot, flies it to its target and lands it. Launch builds the node from a template,
 * places it in the target's layer and gives it the target and the hit; Awake records the start,
 * and each FixedUpdate moves it, then tests for contact. Land shows the effect, applies the hit
 * and removes the node. Once done_ is set, the shot does nothing more.
 */
#include "combat/Projectile.h"

#include <algorithm>
#include <cmath>

#include "combat/ITower.h"
#include "enemies/Enemy.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr double kHitParticleSeconds = 0.4;

// Names match exactly; an unknown or absent one counts as a single shot.
ProjectileType ProjectileTypeFromName(const std::string& name) {
    if (name == "Poison") return ProjectileType::Poison;
    if (name == "Ice") return ProjectileType::Ice;
    if (name == "Splash") return ProjectileType::Splash;
    return ProjectileType::SingleShot;
}

}  // namespace

Projectile* Projectile::Launch(LayoutLibrary& layouts, World& world, const std::string& templateName,
                               Vec2 from, Enemy& target, ITower& tower) {
    Node* layer = target.GetNode().Parent();
    std::string error;
    const nlohmann::json* doc = layouts.Document(kLayout, &error);
    auto node = doc ? layouts.InstantiateTemplate(kLayout, templateName, &error) : nullptr;
    if (!node || !layer) {
        world.log.Error("Projectile: " + error);
        return nullptr;
    }
    // The template's "projectile" object holds what the game reads of a shot.
    const nlohmann::json settings =
        (*doc)["templates"][templateName].value("projectile", nlohmann::json::object());
    auto& projectile = node->AddComponent<Projectile>();
    projectile.layouts_ = &layouts;
    projectile.hitParticle = settings.value("hitParticle", std::string());
    projectile.projectileType = ProjectileTypeFromName(settings.value("projectileType", std::string()));
    projectile.radius_ = settings.value("radius", projectile.radius_);
    // Placed before it joins the world, so it starts where the tower stands.
    Vec2 origin = layer->WorldPosition();
    // Converts the world position to the layer's own coordinates: with the layer at x 1 and scale
    // 2, a shot from x 5 gets local x 2. A zero scale gives 0 instead of a division by zero.
    Vec2 scale = layer->WorldScale();
    node->SetLocalPosition(
        {scale.x != 0 ? (from.x - origin.x) / scale.x : 0, scale.y != 0 ? (from.y - origin.y) / scale.y : 0});
    layer->AddChild(std::move(node));
    // Target and hit must both be set before the first FixedUpdate, which destroys a shot that has
    // no target.
    projectile.SetTarget(target);
    projectile.hit_ = tower.Shot();
    return &projectile;
}

void Projectile::SetTarget(Enemy& enemy) {
    target_ = enemy.Ref();
}

void Projectile::Awake() {
    startTime = GetWorld().TimeSeconds();
    startPosition = GetNode().WorldPosition();
}

// Circle against circle, each radius scaled by the larger axis of its node. Radius 0.12 at scale 1
// and hitRadius 0.3 at scale 2 reach 0.72; comparing squares avoids a root.
bool Projectile::Touches(const Enemy& target) const {
    World& world = GetWorld();
    // While the hit area is inactive the shot cannot land, but it keeps following the enemy.
    if (!world.Zones().IsActive(target.HitArea())) return false;
    const Node& node = GetNode();
    Vec2 ownScale = node.WorldScale(), targetScale = target.GetNode().WorldScale();
    float reach = radius_ * std::max(std::abs(ownScale.x), std::abs(ownScale.y)) +
                  target.hitRadius * std::max(std::abs(targetScale.x), std::abs(targetScale.y));
    Vec2 d = node.WorldPosition() - target.GetNode().WorldPosition();
    return d.x * d.x + d.y * d.y <= reach * reach;
}

void Projectile::FixedUpdate() {
    if (done_) return;
    Enemy* target = Target();
    if (!target) {
        done_ = true;
        GetNode().Destroy();
        return;
    }
    Vec2 to = target->GetNode().WorldPosition();
    // speed is a share of the path per second, not a distance: after 0.05 s t is 0.35, and from
    // 1/7 s on it stays 1, which holds the shot on the target's current position.
    float t = std::clamp(static_cast<float>((GetWorld().TimeSeconds() - startTime) * speed), 0.0f, 1.0f);
    Node& node = GetNode();
    node.SetWorldPosition(
        {startPosition.x + (to.x - startPosition.x) * t, startPosition.y + (to.y - startPosition.y) * t});
    // Points along the line from the start to the target, in degrees. With both at the same spot
    // there is no direction, so the rotation is left alone.
    Vec2 heading = to - startPosition;
    if (heading.x != 0 || heading.y != 0)
        node.rotation = static_cast<float>(std::atan2(heading.y, heading.x) * 180.0 / 3.14159265358979323846);
    if (Touches(*target)) Land(*target);
}

// done_ is set first so that a further step cannot land the shot twice. The effect comes before
// the hit, which may kill the enemy, and the node goes last because its parent is needed for the
// effect.
void Projectile::Land(Enemy& target) {
    done_ = true;
    if (!hitParticle.empty()) ShowHitParticle(target.GetNode().WorldPosition());
    if (layouts_) LandShot(hit_, target, *layouts_);
    GetNode().Destroy();
}

void Projectile::ShowHitParticle(Vec2 at) {
    World& world = GetWorld();
    Node* layer = GetNode().Parent();
    std::string error;
    auto effect = layouts_ && layer ? layouts_->InstantiateTemplate(kLayout, hitParticle, &error) : nullptr;
    if (!effect) {
        world.log.Error("Projectile: " + error);
        return;
    }
    // The effect hangs on the layer, not on the shot, so it outlives the shot and removes itself
    // when the fade ends.
    Node& shown = layer->AddChild(std::move(effect));
    shown.SetWorldPosition(at);
    world.Tweening().FadeTo(shown, 0, kHitParticleSeconds).OnComplete([&shown] { shown.Destroy(); });
}

}  // namespace bv
