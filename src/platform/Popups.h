#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Layout.h"
#include "platform/Node.h"

namespace bv {

class Log;

// A popup or a view built from its layout (layouts/popups/NAME.json). The layout lists the indexed
// labels, images and buttons the game fills: "labels": ["title", "body"], and so on.
class Popup {
public:
    std::string name;
    std::string category;  // views only ("General")
    Node* root = nullptr;
    std::vector<Node*> labels, images, buttons;

    Node* Label(std::size_t i) const { return i < labels.size() ? labels[i] : nullptr; }
    Node* Image(std::size_t i) const { return i < images.size() ? images[i] : nullptr; }
    Node* Button(std::size_t i) const { return i < buttons.size() ? buttons[i] : nullptr; }
    void SetLabel(std::size_t i, const std::string& text);
    void SetLabelTerm(std::size_t i, const std::string& term);
    void SetImage(std::size_t i, const std::string& sprite);
    void OnButton(std::size_t i, std::function<void()> action);

    // The layout says the game pauses while this is shown ("pausesGame": true).
    bool pausesGame = false;
    std::vector<std::function<void()>> onShown, onHidden;
};

// One popup at a time through the queue; a popup asked for "now" is shown at once. Views are
// addressed by category and name. Also carries the named UI events and the back-button switch.
class PopupManager {
public:
    PopupManager(LayoutLibrary& layouts, Log& log) : layouts_(layouts), log_(log) {}

    // Where popups and views are built: the canvas of the current scene. Changing it forgets the
    // popups built under the previous canvas.
    void SetCanvas(Node* canvas);

    Popup* Get(const std::string& name);
    Popup* GetView(const std::string& category, const std::string& name);

    void Show(const std::string& name);
    void Enqueue(const std::string& name);
    void Hide(const std::string& name);
    bool IsVisible(const std::string& name) const;
    std::vector<std::string> VisiblePopups() const;
    std::vector<std::string> Queue() const { return {queue_.begin(), queue_.end()}; }
    bool QueueEmpty() const { return queue_.empty(); }
    bool IsPopup(const Node* node) const;

    void ShowView(const std::string& category, const std::string& name);
    void HideView(const std::string& category, const std::string& name);
    bool IsViewVisible(const std::string& category, const std::string& name) const;
    // "category/name" of every visible view.
    std::vector<std::string> VisibleViews() const;
    bool IsView(const Node* node) const;
    // The main screen is the scene itself: it shows while no other view covers it.
    bool MainViewVisible() const {
        for (const auto& v : VisibleViews())
            if (v != "General/Main") return false;
        return true;
    }

    // Scene parts subscribe to the named UI events; the subscription ends the handler with them.
    [[nodiscard]] Subscription Subscribe(const std::string& event, std::function<void()> f) {
        return events_[event].Subscribe(std::move(f));
    }
    void Raise(const std::string& event);

    // The back button. Every disable holds it off until an enable of its own, so whoever turns it
    // back on cannot do so under someone else who still needs it off; the force lets go of every
    // hold at once (a lesson of the tutorial ending, whatever it had turned off on the way).
    void DisableBackButton() { ++backButtonHolds_; }
    void EnableBackButton() {
        if (backButtonHolds_ > 0) --backButtonHolds_;
    }
    void ForceEnableBackButton() { backButtonHolds_ = 0; }
    bool BackButtonEnabled() const { return backButtonHolds_ == 0; }
    // Called once for every popup or view built (the game binds its pause and resume here).
    std::function<void(Popup&)> onBuilt;

private:
    Popup* Build(const std::string& key, const std::string& layoutName, const std::string& category);
    void SetVisible(Popup& p, bool visible);
    void ShowNextQueued();

    LayoutLibrary& layouts_;
    Log& log_;
    Node* canvas_ = nullptr;
    std::map<std::string, std::unique_ptr<Popup>> popups_;  // by name; views by "category/name"
    std::deque<std::string> queue_;
    std::map<std::string, Event<>> events_;
    int backButtonHolds_ = 0;
};

}  // namespace bv
