/*
 * Draws hints for a held tower by listening to the canvas manager's events. Awake builds one slot
 * per board position, and picking up a tower marks the slots by comparing it with what stands
 * there. Dragging moves the range circle, and letting go clears the hints and may shake a locked
 * position's picture. The held tower, its starting position and the holding flag are shared by
 * these steps and reset together in Clear, which LateUpdate also calls when a hold ends without a
 * release event.
 */
#include "board/DropHints.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "board/BoardSide.h"
#include "board/GameCanvasUIManager.h"
#include "board/TowerTemplates.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

namespace {

constexpr const char* kBoardLayout = "board";
constexpr const char* kFreeSprite = "hint/free";
constexpr const char* kMergeSprite = "hint/merge";
// The glow of a merge breathes, so it reads as "here" rather than as a slot's colour.
constexpr float kPulseAlpha = 0.45f;
constexpr double kPulseSeconds = 0.5;
// A short, fading side-to-side "no".
constexpr double kShakeSeconds = 0.4;
constexpr float kShakeAmplitude = 0.14f;
constexpr float kShakeSwings = 4;

float Largest(Vec2 v) {
    // The larger axis is used, by absolute value, so a mirrored scale of -2 counts as 2.
    return std::max(std::abs(v.x), std::abs(v.y));
}

// A position without a drop target counts as closed, the same as one whose target is disabled.
bool Open(const Node* position) {
    return position->dropTarget && position->dropTarget->enabled;
}

}  // namespace

DropHints::DropHints(GameCanvasUIManager& canvas, const TowerTemplates& templates, LayoutLibrary& layouts,
                     Log& log)
    : canvas_(canvas), templates_(templates), layouts_(layouts), log_(log) {
    subscriptions_.push_back(canvas_.TowerPicked.Subscribe([this](UITower& tower) { Hold(tower); }));
    subscriptions_.push_back(canvas_.HeldTowerMoved.Subscribe([this](Vec2 at) { FollowTo(at); }));
    subscriptions_.push_back(canvas_.TowerLetGo.Subscribe([this](Vec2 at) { LetGo(at); }));
    subscriptions_.push_back(canvas_.BoardChanged.Subscribe([this] {
        // The board also changes while nothing is held; marks are worked out again only during a
        // hold, when a merge or an unlock may alter them.
        if (holding_) MarkPositions();
    }));
}

void DropHints::Awake() {
    Node& board = canvas_.GetNode();
    Node* layer = board.Find("dropHints");
    if (!layer) log_.Warning("DropHints: the board has no dropHints layer; a held tower shows no hints");
    for (const BoardSide* side : canvas_.Sides()) {
        Node* hints = layer ? layer->Find(side->IsFire() ? "fireHints" : "mergeHints") : nullptr;
        for (int i = 0; i < side->Count(); ++i) {
            Node* position = side->positions[static_cast<std::size_t>(i)];
            Node* hint = nullptr;
            std::string error;
            if (hints) {
                if (auto made = layouts_.InstantiateTemplate(kBoardLayout, "dropHint", &error)) {
                    made->name = std::to_string(i);
                    hint = &hints->AddChild(std::move(made));
                    // The mark covers the position as the finger sees it.
                    Vec2 layerScale = hints->WorldScale(), scale = position->WorldScale();
                    // Dividing by the layer's scale keeps the size right on screen: a width of 2
                    // at position scale 1.5 under a layer of scale 0.5 becomes 2 * 1.5 / 0.5 = 6.
                    hint->size = {position->size.x * scale.x / layerScale.x,
                                  position->size.y * scale.y / layerScale.y};
                    hint->SetWorldPosition(position->WorldPosition());
                } else {
                    log_.Error("DropHints: " + error);
                }
            }
            // The slot is added even when its hint is null, because SlotAt, the range circle and
            // the shake need it without a mark. SlotAt hands out pointers into this vector, so it
            // must not grow while one is in use.
            slots_.push_back(Slot{position, hint, side->ImageAt(i), side, i, Mark::None, {}, {}});
        }
    }
    if (layer) {
        std::string error;
        if (auto made = layouts_.InstantiateTemplate(kBoardLayout, "rangeHint", &error)) {
            made->name = "rangeHint";
            range_ = &layer->AddChild(std::move(made));
        } else {
            log_.Error("DropHints: " + error);
        }
    }
}

const Node* DropHints::HintOf(const Node* position) const {
    for (const Slot& s : slots_)
        if (s.position == position) return s.hint;
    return nullptr;
}

void DropHints::Hold(UITower& tower) {
    held_ = tower.Ref();
    heldFrom_ = tower.GetNode().Parent();
    holding_ = true;
    MarkPositions();
    // A tower pressed where it fires shows its range at once.
    FollowTo(tower.GetNode().WorldPosition());
}

void DropHints::MarkPositions() {
    // When the held tower is gone this is null, and the loop takes every mark away.
    const UITower* held = held_.Get();
    for (Slot& s : slots_) {
        Mark mark = Mark::None;
        // Its own place is where it goes back to anyway.
        if (held && s.position != heldFrom_ && Open(s.position)) {
            const UITower* there = GameCanvasUIManager::TowerIn(s.position);
            if (!there)
                mark = Mark::Free;
            else if (there != held && !there->IsMerging && there->towerID == held->towerID &&
                     there->mergeLevel == held->mergeLevel)
                mark = Mark::Merge;
        }
        SetMark(s, mark);
    }
}

void DropHints::SetMark(Slot& slot, Mark mark) {
    // An unchanged mark returns early, so repeated board changes do not restart a running pulse.
    if (slot.mark == mark) return;
    slot.mark = mark;
    Node* hint = slot.hint;
    if (!hint) return;
    // The old pulse loops without end and would go on writing alpha, so it is stopped before alpha
    // is reset.
    slot.pulse.Kill();
    hint->alpha = 1;
    hint->SetActive(mark != Mark::None);
    // Fire positions are round.
    if (hint->image)
        hint->image->sprite = std::string(mark == Mark::Merge ? kMergeSprite : kFreeSprite) +
                              (slot.side->IsFire() ? "/round" : "");
    if (mark == Mark::Merge)
        slot.pulse = GetWorld()
                         .Tweening()
                         .FadeTo(*hint, kPulseAlpha, kPulseSeconds)
                         .SetEase(Ease::InOutSine)
                         .SetLoops(-1, LoopType::Yoyo);
    hint->Touch();
}

DropHints::Slot* DropHints::SlotAt(Vec2 at) {
    // The hit may be a tower or another child inside a position, so the search climbs the parents
    // until one of them is a slot's position.
    for (Node* n = GetWorld().Pointer().HitTest(at); n; n = n->Parent())
        for (Slot& s : slots_)
            if (s.position == n) return &s;
    return nullptr;
}

void DropHints::FollowTo(Vec2 at) {
    if (!holding_) return;
    Slot* s = SlotAt(at);
    // Passing null hides the circle, which happens over merge positions, closed fire positions and
    // empty ground.
    ShowRangeAt(s && s->side->IsFire() && Open(s->position) ? s : nullptr);
}

float DropHints::RangeRadius(const UITower& tower) const {
    // Stays 0 when no template has the tower's ID, which gives a circle of no size.
    float range = 0;
    for (const TowerTemplate& kind : templates_.All())
        if (kind.towerID == tower.towerID) range = kind.range;
    // The range zone grows with the tower's scale, which a fire position sets.
    return range * Largest(tower.OriginalScale) * UITower::TowerFireScaleConst;
}

void DropHints::ShowRangeAt(const Slot* slot) {
    if (!range_) return;
    const UITower* held = slot ? held_.Get() : nullptr;
    if (!held) {
        if (range_->ActiveSelf()) {
            range_->SetActive(false);
            range_->Touch();
        }
        return;
    }
    const Node& position = *slot->position;
    // The radius is in world units here. The diameter below is in the layer's units: a radius of 3
    // under a layer of scale 2 gives 2 * 3 / 2 = 3.
    float radius = RangeRadius(*held) * Largest(position.WorldScale());
    Node* layer = range_->Parent();
    float diameter = 2 * radius / (layer ? Largest(layer->WorldScale()) : 1.0f);
    // Moves within the same position end here, without touching the node again.
    if (range_->ActiveSelf() && range_->size == Vec2{diameter, diameter} &&
        range_->WorldPosition() == position.WorldPosition())
        return;
    range_->size = {diameter, diameter};
    range_->SetWorldPosition(position.WorldPosition());
    range_->SetActive(true);
    range_->Touch();
}

void DropHints::LetGo(Vec2 at) {
    Clear();
    Slot* s = SlotAt(at);
    if (!s) return;
    // The picture shakes only for a position that has a state which is both visible and locked; a
    // hidden one gives no sign.
    auto state = s->side->states.find(s->index);
    if (state != s->side->states.end() && state->second.Visible && state->second.IsLocked) Shake(*s);
}

void DropHints::Clear() {
    holding_ = false;
    held_ = TowerRef();
    heldFrom_ = nullptr;
    for (Slot& s : slots_) SetMark(s, Mark::None);
    ShowRangeAt(nullptr);
}

void DropHints::Shake(Slot& slot) {
    Node* image = slot.image;
    // A second shake during the first would take a displaced position as its rest point and leave
    // the picture off its place.
    if (!image || slot.shake.IsActive()) return;
    const Vec2 rest = image->LocalPosition();
    slot.shake = GetWorld()
                     .Tweening()
                     .Custom(
                         kShakeSeconds,
                         [image, rest](float t) {
                             float swing = std::sin(t * kShakeSwings * 2 * std::numbers::pi_v<float>);
                             // The factor (1 - t) fades the swing. At t = 1/16 the sine is 1, so
                             // the offset is 0.14 * 15/16, about 0.13; at t = 1 it is 0.
                             image->SetLocalPosition({rest.x + kShakeAmplitude * swing * (1 - t), rest.y});
                             image->Touch();
                         },
                         image)
                     .OnComplete([image, rest] {
                         // Puts back the exact rest position, free of any rounding left by the
                         // sine.
                         image->SetLocalPosition(rest);
                         image->Touch();
                     });
}

void DropHints::LateUpdate() {
    // After an ordinary release LetGo has already cleared holding_, so this does nothing then.
    if (holding_ && (!held_ || !GetWorld().Pointer().IsDown())) Clear();
}

}  // namespace bv
