#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Geometry.h"

namespace bv {

class Component;
class World;
class Localization;

enum class TextAlign { Left, Center, Right };

// A picture. `sprite` names what the front-end draws ("tower/Poison/2", "ui/panel"); `fill` is the
// filled fraction of bars.
struct ImagePart {
    std::string sprite;
    float fill = 1.0f;
    bool nativeSize = false;
};

// A text: a literal, or a localisation term resolved in the current language.
struct TextPart {
    std::string text;
    std::string term;
    float size = 0.4f;  // line height in world units
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

struct ButtonPart {
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    bool pressed = false;  // held down right now (drawn darker)
};

// A slot that accepts dropped objects while enabled.
struct DropTargetPart {
    bool enabled = true;
};

struct ScrollPart {
    float normalizedPosition = 0;
    bool vertical = true;
};

struct InputFieldPart {
    std::string value;
    std::function<void(const std::string&)> onChanged;
};

struct AnimatorPart {
    std::map<std::string, bool> bools;
    std::vector<std::string> triggers;  // fired, newest last; the front-end consumes them
    void SetTrigger(const std::string& name) {
        // Nothing consumes them without a window: keep the latest ones only.
        if (triggers.size() >= 64) triggers.erase(triggers.begin(), triggers.begin() + 32);
        triggers.push_back(name);
    }
    void SetBool(const std::string& name, bool v) { bools[name] = v; }
};

class Node;

// Something that follows where nodes are (the trigger zones). A node it watches, or a node above
// one, that changes where it stands (position, scale, active, parent, destroyed) lists itself in
// `changed`, once until the watcher has looked (`Node::PlacementSeen`); a node it watches that goes
// tells it.
class PlacementWatcher {
  public:
    std::vector<Node*> changed;
    virtual void NodeGone(Node& node) = 0;

  protected:
    ~PlacementWatcher() = default;
};

// A node of the scene tree. Positions are local to the parent; scale multiplies down the tree.
class Node {
    // What every physics step reads of each node with a zone or a component, and of its ancestors,
    // and what a move writes, comes first so that it shares one cache line.
    Node* parent_ = nullptr;
    PlacementWatcher* watcher_ = nullptr;  // on watched nodes and their ancestors
    Vec2 localPosition_;
    Vec2 localScale_{1, 1};
    std::uint32_t watchSlot_ = 0;
    std::uint32_t watchedBelow_ = 0;  // watched nodes in this subtree, this one included
    bool destroyed_ = false;
    bool activeSelf_ = true;
    bool placementListed_ = false;  // in the watcher's `changed`

  public:
    explicit Node(std::string name = {}) : name(std::move(name)) {}
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    std::string tag;
    float z = 0;         // drawing order among siblings: higher is drawn later (on top)
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 size{0, 0};     // box size in world units before scale
    Color color{1, 1, 1, 1};
    float alpha = 1;
    // Takes pointer input (hit testing). A dragged tower turns this off so the target below it gets
    // the drop.
    bool raycastTarget = false;
    std::string style;  // a drawing hint for the front-end ("panel", "road", "slot")

    std::optional<ImagePart> image;
    std::optional<TextPart> text;
    std::optional<ButtonPart> button;
    std::optional<DropTargetPart> dropTarget;
    std::optional<ScrollPart> scroll;
    std::optional<InputFieldPart> inputField;
    std::optional<AnimatorPart> animator;
    std::vector<Vec2> points;  // a polyline (the road's waypoints), in local coordinates

    const Vec2& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        PlacementChanged();
    }
    const Vec2& LocalScale() const { return localScale_; }
    void SetLocalScale(Vec2 s) {
        if (s == localScale_) return;
        localScale_ = s;
        PlacementChanged();
    }
    bool ActiveSelf() const { return activeSelf_; }
    void SetActive(bool active) {
        if (active == activeSelf_) return;
        activeSelf_ = active;
        PlacementChanged();
    }

    // The watcher hears of this node (under its number `slot`, not 0) and of its ancestors' changes.
    void WatchPlacement(PlacementWatcher& watcher, std::uint32_t slot);
    void UnwatchPlacement();
    std::uint32_t PlacementSlot() const { return watchSlot_; }
    // Some node below this one is watched.
    bool WatchedBelow() const { return watchedBelow_ > (watchSlot_ ? 1u : 0u); }
    void PlacementSeen() { placementListed_ = false; }

    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    World* GetWorld() const { return world_; }

    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(const std::string& childName);
    // Moves this node under newParent. With keepWorldPosition the node stays where it is on screen.
    void SetParent(Node& newParent, bool keepWorldPosition = false);
    // Depth-first search below this node (this node included).
    Node* Find(const std::string& name);
    // Follows a path of names separated by '/' ("HUD/energyText").
    Node* FindPath(const std::string& path);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);

    bool ActiveInHierarchy() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 p);
    Vec2 WorldScale() const;
    float WorldAlpha() const;

    // Marked nodes leave the tree at the end of the frame (Destroy in the game's terms).
    bool IsDestroyed() const { return destroyed_; }
    void Destroy();

    // The text shown now: the localised term, or the literal.
    std::string DisplayText(const Localization* loc) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren();
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Front-end cache key: bumped whenever something that changes the look is set via Touch().
    void Touch() { ++revision; }
    unsigned revision = 0;

  private:
    friend class World;
    void AttachTo(World* world);
    void MarkDestroyed();
    void PlacementChanged() {
        if (watcher_ && !placementListed_) {
            placementListed_ = true;
            watcher_->changed.push_back(this);
        }
    }
    // Adds (or takes away) a subtree's watched nodes to the counts of this node and its ancestors.
    void CountWatched(PlacementWatcher* watcher, std::int64_t delta);
    World* world_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Shows a literal text on a node (giving it a text part when it has none), dropping any term; a node
// that already shows it is left untouched.
void SetNodeText(Node* node, const std::string& text);

// Right-to-left languages read a layout from the right: every node below root changes sides (its
// local x is negated), so a row's parts come in the mirror order.
void MirrorChildrenX(Node& root);

}  // namespace bv

#include "platform/Component.h"

namespace bv {

template <class T, class... Args>
T& Node::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    components_.push_back(std::move(c));
    ref.Bind(this);
    return ref;
}

template <class T>
T* Node::GetComponent() const {
    for (auto& c : components_) {
        // Most lookups name the component's own class: that needs no walk of the class tree, and
        // a class no other may derive from needs nothing else.
        if constexpr (std::is_base_of_v<Component, T>) {
            const Component& component = *c;
            if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
        }
        if constexpr (!std::is_base_of_v<Component, T> || !std::is_final_v<T>)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* Node::GetComponentInChildren() {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace bv
