#include "online/ScrollCulling.h"

#include <cmath>

#include "platform/Node.h"

namespace bv {

void ScrollCulling::Init(Node& content) {
    content_ = &content;
    Pass();
}

void ScrollCulling::Stop() {
    if (content_)
        for (const auto& row : content_->Children()) row->SetActive(true);
    content_ = nullptr;
}

void ScrollCulling::LateUpdate() {
    // Runs after the scroll view's own LateUpdate (added later to the same kind of list), so it sees
    // where the content came to rest this frame.
    if (content_) Pass();
}

void ScrollCulling::Pass() {
    const Node& viewport = GetNode();
    const float viewHalf = viewport.size.y * std::abs(viewport.WorldScale().y) / 2;
    const float viewY = viewport.WorldPosition().y;
    std::size_t shown = 0;
    for (const auto& child : content_->Children()) {
        Node& row = *child;
        if (row.IsDestroyed()) continue;
        const float half = row.size.y * std::abs(row.WorldScale().y) / 2;
        // WorldPosition reads the node's own place even while it is hidden.
        const float y = row.WorldPosition().y;
        const bool inside = y + half > viewY - viewHalf && y - half < viewY + viewHalf;
        row.SetActive(inside);
        shown += inside;
    }
    shown_ = shown;
}

}  // namespace bv
