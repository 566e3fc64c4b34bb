/*
 * Owns the node tree and drives everything that happens in a frame, then turns pointer presses
 * into events on nodes. A frame moves the clock, runs as many fixed physics steps as the saved-up
 * time allows, then goes through Start, Update, scheduled routines, LateUpdate, tweens and the
 * removal of destroyed nodes, in that order. Components sit in one list per phase; leaving a list
 * only nulls the entry, and the gaps are closed at the end of the frame. The pointer part keeps a
 * single event from press to release and finds its targets by walking the tree.
 */
#include "platform/World.h"

#include <algorithm>

namespace bv {

World::World(Log& logRef)
    : log(logRef), root_(std::make_unique<Node>("root")), scheduler_(&logRef), pointer_(*this) {
    root_->AttachTo(this);
    // Both are plain pointers into children owned by root_. ClearScene replaces only the scene
    // branch, so the persistent one outlives scene changes.
    persistent_ = &root_->CreateChild("persistent");
    scene_ = &root_->CreateChild("scene");
}

World::~World() {
    // Components may stop routines and remove zones while they go, so the tree goes first.
    root_.reset();
    persistent_ = scene_ = nullptr;
}

void World::ClearScene() {
    std::size_t index = scene_->SiblingIndex();
    auto& kids = root_->children_;
    // Taken out of the child list before it is torn down, so a walk from the root during teardown
    // meets neither a dying node nor an empty slot.
    auto old = std::move(kids[index]);
    kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(index));
    old->MarkDestroyed();
    old.reset();
    scene_ = &root_->CreateChild("scene");
    // Each scene brings its own camera, made for the reference screen; a fit is the scene's own.
    camera_.orthographicSize = Camera{}.orthographicSize;
}

void World::RegisterComponent(Component* c) {
    // A set bit means the component has no use for that phase, so it never enters that list.
    if (!(c->unusedPhases_ & Component::kFixedPhase)) fixedPhase_.push_back(c);
    if (!(c->unusedPhases_ & Component::kUpdatePhase)) updatePhase_.push_back(c);
    if (!(c->unusedPhases_ & Component::kLatePhase)) latePhase_.push_back(c);
    pendingStart_.push_back(c);
    if (!c->awoken_) {
        // Set before the call, so registering again, even from within Awake, does not awaken it
        // twice. Awake comes last, when the component is already in its lists.
        c->awoken_ = true;
        c->Awake();
    }
}

void World::UnregisterComponent(Component* c) {
    // Entries are cleared, not erased, so a loop in progress keeps its place.
    auto clear = [c](std::vector<Component*>& list) {
        for (auto& p : list)
            if (p == c) p = nullptr;
    };
    if (!(c->unusedPhases_ & Component::kFixedPhase)) clear(fixedPhase_);
    if (!(c->unusedPhases_ & Component::kUpdatePhase)) clear(updatePhase_);
    if (!(c->unusedPhases_ & Component::kLatePhase)) clear(latePhase_);
    clear(pendingStart_);
    phaseGaps_ = true;
}

// Drops the plain pointers to a node held by the pointer, zones, tweens and destroy queue. Queue
// entries are nulled to keep the others in place.
void World::ForgetNode(const Node* n) {
    pointer_.Forget(n);
    zones_.RemoveZonesOf(n);
    tweens_.ForgetNode(n);
    for (auto& p : destroyQueue_)
        if (p == n) p = nullptr;
}

template <std::uint8_t phase, class F>
void World::ForEachLive(std::vector<Component*>& list, F&& f) {
    // Components added during the loop run in the same pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Disabled components stay listed and are merely passed over, so enabling one again needs
        // no new registration.
        if (!c || !c->enabled || c->destroyed_) continue;
        bool active = true;
        // One inactive ancestor is enough to silence the whole subtree.
        for (const Node* n = c->node_; n; n = n->parent_)
            if (!n->ActiveSelf()) {
                active = false;
                break;
            }
        if (!active) continue;
        f(c);
        // A component freed by its own call has left the list already.
        if (list[i] == c && (c->unusedPhases_ & phase)) {
            // The call may have shown that the phase is unused. Comparing the slot with c first
            // avoids reading a component that is gone.
            list[i] = nullptr;
            phaseGaps_ = true;
        }
    }
}

void World::Frame(Ticks dt) {
    BeginFrame(dt);
    while (PhysicsStepDue()) PhysicsStep();
    FinishFrame(dt);
}

// The clock moves before the scheduler is told, so routines see the new time. Physics time is only
// saved up here.
void World::BeginFrame(Ticks dt) {
    inFrame_ = true;
    frameTicks_ = dt;
    now_ += dt;
    ++frames_;
    scheduler_.BeginFrame(now_);
    physicsAccumulator_ += dt;
}

bool World::PhysicsStepDue() {
    if (physicsAccumulator_ < kPhysicsStep) return false;
    // A true result has already paid for one step, so the caller must run exactly one PhysicsStep
    // for it. With a step of 20 ticks, 50 saved ticks give two steps and carry 10 over.
    physicsAccumulator_ -= kPhysicsStep;
    return true;
}

void World::PhysicsStep() {
    ForEachLive<Component::kFixedPhase>(fixedPhase_, [](Component* c) { c->FixedUpdate(); });
    // Zones go after FixedUpdate so that overlaps are judged on the positions just set.
    zones_.Step();
}

void World::FinishFrame(Ticks dt) {
    // Start runs once, before a component's first Update.
    std::vector<Component*> starting;
    // Swapped out so that Start may register components; those wait in pendingStart_ for the next
    // frame.
    starting.swap(pendingStart_);
    for (Component* c : starting)
        if (c && !c->started_ && !c->destroyed_) {
            c->started_ = true;
            c->Start();
        }
    ForEachLive<Component::kUpdatePhase>(updatePhase_, [](Component* c) {
        // A component added during this pass is visited too, but has not started, so its Update
        // waits until after its Start.
        if (c->started_) c->Update();
    });
    scheduler_.RunDue(now_);
    ForEachLive<Component::kLatePhase>(latePhase_, [](Component* c) {
        if (c->started_) c->LateUpdate();
    });
    // Tweens move before destroyed nodes are freed; Advance drops those bound to a node already
    // marked as destroyed.
    tweens_.Advance(dt);
    RemoveDestroyedNow();
    // Erasing shifts entries, so it waits until the phase loops of this frame are over.
    if (phaseGaps_) {
        phaseGaps_ = false;
        std::erase(fixedPhase_, nullptr);
        std::erase(updatePhase_, nullptr);
        std::erase(latePhase_, nullptr);
    }
    inFrame_ = false;
    for (auto& f : endOfFrame) f();
}

void World::RemoveDestroyedNow() {
    // Repeats because tearing down one batch may queue more nodes.
    while (!destroyQueue_.empty()) {
        std::vector<Node*> batch;
        batch.swap(destroyQueue_);
        for (Node*& entry : batch) {
            Node* n = entry;
            // A freed entry must not be walked by the later entries' checks below.
            entry = nullptr;
            // Without a parent there is no child list to take the node from, which also spares the
            // root.
            if (!n || !n->parent_) continue;
            // A child of a node that goes in the same batch goes with its parent.
            bool ancestorQueued = false;
            for (Node* a = n->parent_; a; a = a->parent_)
                if (std::find(batch.begin(), batch.end(), a) != batch.end()) ancestorQueued = true;
            // For a batch of child then parent, the child is skipped here and freed along with the
            // parent. In the other order, the loop below nulls the child's entry first.
            if (ancestorQueued) continue;
            auto& siblings = n->parent_->children_;
            auto it = std::find_if(siblings.begin(), siblings.end(), [n](auto& p) { return p.get() == n; });
            if (it == siblings.end()) continue;
            // Ownership is taken before the erase, so the subtree stays alive while the remaining
            // entries are checked against it.
            std::unique_ptr<Node> doomed = std::move(*it);
            siblings.erase(it);
            // Later entries of this batch may point into the subtree being freed.
            for (Node*& other : batch) {
                if (!other || other == n) continue;
                for (Node* a = other; a; a = a->parent_)
                    if (a == doomed.get()) {
                        other = nullptr;
                        break;
                    }
            }
            doomed.reset();
        }
    }
}

// --- pointer ---------------------------------------------------------------------------------------

namespace {

bool Contains(const Node& n, Vec2 p) {
    // A node without a size cannot be hit itself, though its children still can.
    if (n.size.x <= 0 || n.size.y <= 0) return false;
    Vec2 c = n.WorldPosition();
    Vec2 s = n.WorldScale();
    // The absolute value keeps mirrored nodes hittable: width 4 at scale -2 gives a half-width of
    // 4. Points on the edge count as inside.
    float hw = n.size.x * std::abs(s.x) / 2, hh = n.size.y * std::abs(s.y) / 2;
    return p.x >= c.x - hw && p.x <= c.x + hw && p.y >= c.y - hh && p.y <= c.y + hh;
}

// Children in drawing order: by z, then as they stand.
std::vector<Node*> DrawOrder(const Node& n) {
    std::vector<Node*> kids;
    kids.reserve(n.Children().size());
    for (auto& c : n.Children()) kids.push_back(c.get());
    // The stable sort keeps siblings of equal z in their child order.
    std::stable_sort(kids.begin(), kids.end(), [](Node* a, Node* b) { return a->z < b->z; });
    return kids;
}

// Tests in reverse drawing order, children before their parent, so what is drawn last wins.
// Children with z 0, 2, 1 are tried as 2, 1, 0. A child may be hit outside its parent's box unless
// that parent scrolls.
Node* HitFrontToBack(Node& n, Vec2 p) {
    if (!n.ActiveSelf() || n.IsDestroyed()) return nullptr;
    // A scroll view shows its content only inside its box, and only there can it be touched.
    if (n.scroll && !Contains(n, p)) return nullptr;
    auto kids = DrawOrder(n);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Node* h = HitFrontToBack(**it, p)) return h;
    if (n.raycastTarget && Contains(n, p)) return &n;
    return nullptr;
}

// Returns a separate list of plain pointers, so a handler that adds components does not disturb
// the caller's loop.
template <class H>
std::vector<H*> HandlersOn(Node& n) {
    std::vector<H*> out;
    for (auto& c : n.Components())
        if (c->enabled)
            if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    return out;
}

}  // namespace

Node* PointerInput::HitTest(Vec2 p) const {
    return HitFrontToBack(world_.Root(), p);
}

// Climbs from the hit node to the first one that can react. A button stops the climb even when it
// is not interactable, so the press does not fall through to an ancestor.
Node* PointerInput::HandlerFor(Node* hit) const {
    for (Node* n = hit; n; n = n->Parent())
        if (!HandlersOn<PointerHandler>(*n).empty() || n->button) return n;
    return nullptr;
}

// Lets a drag that starts on a plain button go to the nearest ancestor with a handler, such as a
// list around it. If there is none, the pressed node is kept.
Node* PointerInput::DragTargetFor(Node* pressed) const {
    if (!pressed || !HandlersOn<PointerHandler>(*pressed).empty()) return pressed;
    for (Node* n = pressed->Parent(); n; n = n->Parent())
        if (!HandlersOn<PointerHandler>(*n).empty()) return n;
    return pressed;
}

void PointerInput::Press(Vec2 p) {
    // A second press first ends the running one, so the earlier target still gets its release
    // events.
    if (down_) Release(p);
    down_ = true;
    ev_ = PointerEvent{};
    ev_.position = ev_.pressPosition = p;
    ev_.pressed = HandlerFor(HitTest(p));
    if (!ev_.pressed) return;
    if (ev_.pressed->button && ev_.pressed->button->interactable) ev_.pressed->button->pressed = true;
    for (auto* h : HandlersOn<PointerHandler>(*ev_.pressed)) h->OnPointerDown(ev_);
    if (Node* target = DragTargetFor(ev_.pressed); target && !target->IsDestroyed())
        for (auto* h : HandlersOn<PointerHandler>(*target)) h->OnInitializePotentialDrag(ev_);
}

void PointerInput::Move(Vec2 p) {
    if (!down_) return;
    ev_.position = p;
    if (ev_.pressed && ev_.pressed->IsDestroyed()) ev_.pressed = nullptr;
    // Once past the threshold, the press remains a drag until release, even if the pointer comes
    // back, and can no longer click.
    if (!ev_.dragging && ev_.pressed && Distance(p, ev_.pressPosition) > kDragThreshold) {
        ev_.dragging = true;
        ev_.dragged = DragTargetFor(ev_.pressed);
        // The button stops looking pressed, since a drag will not click it.
        if (ev_.pressed->button) ev_.pressed->button->pressed = false;
        for (auto* h : HandlersOn<PointerHandler>(*ev_.dragged)) h->OnBeginDrag(ev_);
    }
    if (ev_.dragging && ev_.dragged && !ev_.dragged->IsDestroyed())
        for (auto* h : HandlersOn<PointerHandler>(*ev_.dragged)) h->OnDrag(ev_);
}

void PointerInput::Release(Vec2 p) {
    if (!down_) return;
    // A release elsewhere counts as a last move, which may itself start the drag. It must come
    // before down_ is cleared, as Move ignores a raised pointer.
    if (Distance(p, ev_.position) > 0) Move(p);
    down_ = false;
    ev_.position = p;
    if (ev_.dragging) {
        // The drop reaches the target under the pointer before the dragged object's end of drag.
        for (Node* n = HitTest(p); n; n = n->Parent()) {
            // A switched-off drop target is passed over and the search goes on to its ancestors;
            // the first node with drop handlers takes the drop alone.
            if (n->dropTarget && !n->dropTarget->enabled) continue;
            auto drops = HandlersOn<DropHandler>(*n);
            if (drops.empty()) continue;
            for (auto* d : drops) d->OnDrop(ev_);
            break;
        }
        if (ev_.dragged && !ev_.dragged->IsDestroyed())
            for (auto* h : HandlersOn<PointerHandler>(*ev_.dragged)) h->OnEndDrag(ev_);
    }
    Node* pressed = ev_.pressed;
    if (pressed && !pressed->IsDestroyed()) {
        if (pressed->button) pressed->button->pressed = false;
        for (auto* h : HandlersOn<PointerHandler>(*pressed)) h->OnPointerUp(ev_);
        // Compares the reacting nodes rather than the raw hits, so pressing a button's label and
        // releasing on its icon still counts as over.
        bool over = HandlerFor(HitTest(p)) == pressed;
        if (!ev_.dragging && over && !pressed->IsDestroyed()) {
            for (auto* h : HandlersOn<PointerHandler>(*pressed)) h->OnPointerClick(ev_);
            // Checked again after the click handlers, which may have disabled or hidden the
            // button.
            if (pressed->button && pressed->button->interactable && pressed->ActiveInHierarchy()) {
                auto actions = pressed->button->onClick;  // a click may rebuild the button
                for (auto& a : actions) a();
            }
        }
    }
    // Cleared last, because the callbacks above receive this same event.
    ev_ = PointerEvent{};
}

}  // namespace bv
