/*
 * Keeps a tree of scene nodes in which a parent owns its children, and works out world position,
 * scale and alpha by walking up the parent links on each call. A subtree enters through AddChild,
 * which gives it the world and adds its watched nodes to the counts of the new ancestors;
 * SetParent therefore takes those counts off the old ancestors first. Changes of placement are
 * only listed with the watcher, once per node until it has looked. Destroy marks a whole subtree
 * at once and leaves the removal to the world's queue.
 */
#include "platform/Node.h"

#include <algorithm>

#include "platform/Localization.h"
#include "platform/World.h"

namespace bv {

Node::~Node() {
    // Children first, so a parent's components outlive its children's OnDestroy.
    children_.clear();
    if (watchSlot_ && watcher_) watcher_->NodeGone(*this);
    if (placementListed_ && watcher_) std::erase(watcher_->changed, this);
    // The OnDestroy calls are finished before components_.clear() frees the first component, so a
    // handler can still reach its siblings.
    for (auto& c : components_) {
        if (!c->destroyed_) {
            c->destroyed_ = true;
            c->OnDestroy();
        }
    }
    if (world_) world_->ForgetNode(this);
    components_.clear();
}

Node& Node::AddChild(std::unique_ptr<Node> child) {
    child->parent_ = this;
    Node& ref = *child;
    children_.push_back(std::move(child));
    if (world_ && ref.world_ != world_) ref.AttachTo(world_);
    if (ref.watchedBelow_) {
        CountWatched(ref.watcher_, ref.watchedBelow_);
        ref.PlacementChanged();
    }
    return ref;
}

void Node::CountWatched(PlacementWatcher* watcher, std::int64_t delta) {
    for (Node* n = this; n; n = n->parent_) {
        // The sum is signed and 64 bits wide so that a negative delta can lower the unsigned
        // count: 3 watched nodes with a delta of -2 leave 1.
        n->watchedBelow_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(n->watchedBelow_) + delta);
        if (n->watchedBelow_) {
            n->watcher_ = watcher;
        } else {
            // No longer watched: it leaves the list of changes it may be in.
            if (n->placementListed_ && n->watcher_) std::erase(n->watcher_->changed, n);
            n->placementListed_ = false;
            n->watcher_ = nullptr;
        }
    }
}

void Node::WatchPlacement(PlacementWatcher& watcher, std::uint32_t slot) {
    // A new slot first undoes the old watch, or this node would count twice in itself and its
    // ancestors.
    if (watchSlot_) UnwatchPlacement();
    watchSlot_ = slot;
    CountWatched(&watcher, 1);
}

void Node::UnwatchPlacement() {
    if (!watchSlot_) return;
    watchSlot_ = 0;
    CountWatched(watcher_, -1);
}

Node& Node::CreateChild(const std::string& childName) {
    return AddChild(std::make_unique<Node>(childName));
}

void Node::AttachTo(World* world) {
    world_ = world;
    for (auto& c : components_) world->RegisterComponent(c.get());
    for (auto& ch : children_) ch->AttachTo(world);
}

void Node::SetParent(Node& newParent, bool keepWorldPosition) {
    if (!parent_ || parent_ == &newParent) {
        if (parent_ == &newParent) {
            // Already there: moving to the end keeps the game's "last set parent draws on top".
            SetSiblingIndex(parent_->children_.size() - 1);
        }
        return;
    }
    // Read before the move: afterwards the same local position is measured from another parent.
    Vec2 world = WorldPosition();
    if (watchedBelow_) parent_->CountWatched(watcher_, -static_cast<std::int64_t>(watchedBelow_));
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase, which would otherwise delete this node inside its
    // own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    newParent.AddChild(std::move(self));
    if (keepWorldPosition) SetWorldPosition(world);
}

Node* Node::Find(const std::string& n) {
    if (name == n && !destroyed_) return this;
    for (auto& ch : children_)
        if (auto* f = ch->Find(n)) return f;
    return nullptr;
}

Node* Node::FindPath(const std::string& path) {
    Node* cur = this;
    std::size_t start = 0;
    // The <= gives a path ending in '/' one more round: "HUD/" has size 4 and start becomes 4, so
    // a child with an empty name is looked for.
    while (cur && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Node* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part && !ch->destroyed_) {
                next = ch.get();
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

std::size_t Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return i;
    return 0;
}

void Node::SetSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::size_t cur = SiblingIndex();
    // The index counts places after this node has been taken out. Among 3 siblings an index of 5
    // becomes 2, which is the end of the 2 that remain.
    index = std::min(index, s.size() - 1);
    auto self = std::move(s[cur]);
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(cur));
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return true;
}

// A parent at x 10 with world scale 2 puts a child with local x 3 at 16. Rotation plays no part.
Vec2 Node::WorldPosition() const {
    if (!parent_) return localPosition_;
    Vec2 ps = parent_->WorldScale();
    Vec2 pp = parent_->WorldPosition();
    return {pp.x + localPosition_.x * ps.x, pp.y + localPosition_.y * ps.y};
}

void Node::SetWorldPosition(Vec2 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    Vec2 ps = parent_->WorldScale();
    Vec2 pp = parent_->WorldPosition();
    // Under a zero scale no local value could reach p, so that axis falls back to 0 instead of
    // dividing by zero.
    SetLocalPosition({ps.x != 0 ? (p.x - pp.x) / ps.x : 0, ps.y != 0 ? (p.y - pp.y) / ps.y : 0});
}

Vec2 Node::WorldScale() const {
    Vec2 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) s = {s.x * n->localScale_.x, s.y * n->localScale_.y};
    return s;
}

float Node::WorldAlpha() const {
    // Only the node's own colour alpha counts; from the ancestors just `alpha` is inherited.
    float a = alpha * color.a;
    for (const Node* n = parent_; n; n = n->parent_) a *= n->alpha;
    return a;
}

void Node::MarkDestroyed() {
    destroyed_ = true;
    PlacementChanged();
    for (auto& ch : children_) ch->MarkDestroyed();
}

void Node::Destroy() {
    if (destroyed_) return;
    // The descendants are marked too, so a later Destroy on one of them returns early and is not
    // queued separately.
    MarkDestroyed();
    if (world_) world_->QueueDestroy(this);
}

std::string Node::DisplayText(const Localization* loc) const {
    if (!text) return {};
    if (!text->term.empty() && loc) return loc->Get(text->term);
    if (!text->term.empty()) return text->term;
    return text->text;
}

void SetNodeText(Node* node, const std::string& text) {
    if (!node) return;
    if (!node->text) node->text = TextPart{};
    if (node->text->text == text && node->text->term.empty()) return;
    node->text->term.clear();
    node->text->text = text;
    node->Touch();
}

void MirrorChildrenX(Node& root) {
    for (const auto& child : root.Children()) {
        const Vec2 p = child->LocalPosition();
        child->SetLocalPosition({-p.x, p.y});
        MirrorChildrenX(*child);
    }
}

}  // namespace bv
