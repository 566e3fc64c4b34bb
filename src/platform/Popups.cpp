/*
 * Builds popups and views from layouts on first request, keeps them under one map of keys, and
 * shows or hides them by switching their root node. An empty category marks a popup, and views
 * take no part in the queue. Show, Hide and their view counterparts all end in SetVisible, which
 * also runs the callbacks; Hide then lets the next queued popup in. A canvas must be set before
 * anything can be built.
 */
#include "platform/Popups.h"

#include "platform/Log.h"

namespace bv {

void Popup::SetLabel(std::size_t i, const std::string& value) {
    if (Node* n = Label(i)) {
        if (!n->text) n->text = TextPart{};
        // A term wins over the literal when the text is displayed, so it has to go for the value
        // to appear.
        n->text->term.clear();
        n->text->text = value;
        n->Touch();
    }
}

void Popup::SetLabelTerm(std::size_t i, const std::string& term) {
    if (Node* n = Label(i)) {
        if (!n->text) n->text = TextPart{};
        // The old literal may stay, as a non-empty term hides it.
        n->text->term = term;
        n->Touch();
    }
}

void Popup::SetImage(std::size_t i, const std::string& sprite) {
    if (Node* n = Image(i)) {
        if (!n->image) n->image = ImagePart{};
        n->image->sprite = sprite;
        n->Touch();
    }
}

void Popup::OnButton(std::size_t i, std::function<void()> action) {
    if (Node* n = Button(i)) {
        if (!n->button) n->button = ButtonPart{};
        // Actions add up: a close action attached while the popup was built stays in place beside
        // this one.
        n->button->onClick.push_back(std::move(action));
    }
}

void PopupManager::SetCanvas(Node* canvas) {
    // The Popup records only point at nodes, which the tree owns. Named event subscriptions are
    // kept across the change.
    canvas_ = canvas;
    popups_.clear();
    queue_.clear();
}

Popup* PopupManager::Build(const std::string& key, const std::string& layoutName,
                           const std::string& category) {
    if (auto it = popups_.find(key); it != popups_.end()) {
        if (it->second->root && !it->second->root->IsDestroyed()) return it->second.get();
        popups_.erase(it);
    }
    if (!canvas_) {
        log_.Error("Popup " + key + " asked for before a canvas exists");
        return nullptr;
    }
    std::string error;
    const auto* doc = layouts_.Document(layoutName, &error);
    auto node = doc ? layouts_.Instantiate(layoutName, &error) : nullptr;
    if (!node) {
        log_.Error("Popup " + key + ": " + error);
        return nullptr;
    }
    auto p = std::make_unique<Popup>();
    p->name = key;
    p->category = category;
    // Starts hidden, so the first SetVisible(true) is a real change and runs onShown.
    node->SetActive(false);
    if (node->name.empty()) node->name = category.empty() ? key : category + "/" + key;
    p->root = &canvas_->AddChild(std::move(node));
    auto collect = [&](const char* field, std::vector<Node*>& into) {
        if (!doc->contains(field)) return;
        for (auto& path : (*doc)[field]) {
            Node* n = path.is_string() ? p->root->FindPath(path.get<std::string>()) : nullptr;
            if (!n && path.is_string())
                log_.Warning("Popup " + key + " has no part " + path.get<std::string>());
            // A part that is not found still takes its place as null, so later indexes match the
            // layout: with the second of three labels absent, the third is still Label(2). The
            // accessors' callers skip null.
            into.push_back(n);
        }
    };
    collect("labels", p->labels);
    collect("images", p->images);
    collect("buttons", p->buttons);
    p->pausesGame = doc->value("pausesGame", false);
    // Buttons that just close the popup ("close": ["okButton"]).
    std::vector<Node*> closers;
    collect("close", closers);
    bool isView = !category.empty();
    for (Node* c : closers) {
        if (!c) continue;
        if (!c->button) c->button = ButtonPart{};
        // Holds the key, not the Popup, so a press looks up whatever is registered under it then.
        // For a view the category and slash are cut off: "General/Main" with "General" drops 8
        // characters and leaves "Main".
        c->button->onClick.push_back([this, key, category, isView] {
            if (isView)
                HideView(category, key.substr(category.size() + 1));
            else
                Hide(key);
        });
    }
    // Registered before onBuilt runs, so a handler that asks for the same key gets this popup and
    // does not build a second one.
    Popup* built = popups_.emplace(key, std::move(p)).first->second.get();
    if (onBuilt) onBuilt(*built);
    return built;
}

Popup* PopupManager::Get(const std::string& name) {
    return Build(name, "popups/" + name, "");
}

Popup* PopupManager::GetView(const std::string& category, const std::string& name) {
    // The key and the layout name differ: General and Main give the key "General/Main" but the
    // layout "views/General_Main".
    return Build(category + "/" + name, "views/" + category + "_" + name, category);
}

void PopupManager::SetVisible(Popup& p, bool visible) {
    // Without a change there is no reordering and no callback, so showing a visible popup again
    // does not raise it.
    if (p.root->ActiveSelf() == visible) return;
    p.root->SetActive(visible);
    // Newest on top.
    if (visible) p.root->SetSiblingIndex(p.root->Parent()->Children().size() - 1);
    auto& callbacks = visible ? p.onShown : p.onHidden;
    // A callback may add handlers to this very list, which would upset a loop running over the
    // original.
    auto copy = callbacks;
    for (auto& f : copy) f();
}

void PopupManager::Show(const std::string& name) {
    if (Popup* p = Get(name)) SetVisible(*p, true);
}

void PopupManager::Enqueue(const std::string& name) {
    // Shown at once only if no popup is visible and none waits. With A visible, B and C queue up;
    // hiding A brings B, and hiding B brings C.
    if (VisiblePopups().empty() && queue_.empty()) {
        Show(name);
        return;
    }
    queue_.push_back(name);
}

void PopupManager::Hide(const std::string& name) {
    auto it = popups_.find(name);
    if (it == popups_.end() || !it->second->root) return;
    SetVisible(*it->second, false);
    // Comes after the onHidden callbacks: if one of them showed another popup, the queue keeps
    // waiting.
    ShowNextQueued();
}

void PopupManager::ShowNextQueued() {
    if (!VisiblePopups().empty() || queue_.empty()) return;
    // Copied and removed before Show, whose callbacks may use the queue themselves.
    std::string next = queue_.front();
    queue_.pop_front();
    Show(next);
}

bool PopupManager::IsVisible(const std::string& name) const {
    auto it = popups_.find(name);
    return it != popups_.end() && it->second->category.empty() && it->second->root &&
           !it->second->root->IsDestroyed() && it->second->root->ActiveSelf();
}

// Names come in the map's key order, not in drawing order, and only the root's own active flag is
// tested, not its ancestors'.
std::vector<std::string> PopupManager::VisiblePopups() const {
    std::vector<std::string> out;
    for (auto& [key, p] : popups_)
        if (p->category.empty() && p->root && !p->root->IsDestroyed() && p->root->ActiveSelf())
            out.push_back(key);
    return out;
}

// True for a hidden popup as well, but only for its root, not for nodes inside it.
bool PopupManager::IsPopup(const Node* node) const {
    for (auto& [key, p] : popups_)
        if (p->root == node && p->category.empty()) return true;
    return false;
}

void PopupManager::ShowView(const std::string& category, const std::string& name) {
    if (Popup* p = GetView(category, name)) SetVisible(*p, true);
}

void PopupManager::HideView(const std::string& category, const std::string& name) {
    // Looks the view up without building it, so hiding one never asked for does nothing.
    auto it = popups_.find(category + "/" + name);
    if (it != popups_.end() && it->second->root) SetVisible(*it->second, false);
}

bool PopupManager::IsViewVisible(const std::string& category, const std::string& name) const {
    auto it = popups_.find(category + "/" + name);
    return it != popups_.end() && it->second->root && !it->second->root->IsDestroyed() &&
           it->second->root->ActiveSelf();
}

std::vector<std::string> PopupManager::VisibleViews() const {
    std::vector<std::string> out;
    for (auto& [key, p] : popups_)
        if (!p->category.empty() && p->root && !p->root->IsDestroyed() && p->root->ActiveSelf())
            out.push_back(key);
    return out;
}

bool PopupManager::IsView(const Node* node) const {
    for (auto& [key, p] : popups_)
        if (p->root == node && !p->category.empty()) return true;
    return false;
}

void PopupManager::Raise(const std::string& event) {
    // find, unlike operator[], adds no empty entry for an event without subscribers.
    auto it = events_.find(event);
    if (it != events_.end()) it->second.Raise();
}

}  // namespace bv
