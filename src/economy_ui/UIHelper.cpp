/*
 * Makes short-lived text nodes by copying templates that Init builds from a layout. Create copies
 * a template, adds the popup component and puts the node under the canvas; Notify and FloatingAt
 * then fill in mode, text and timing or colour. These settings must be in place before the
 * component's Start runs, because Start reads them to build the animation that ends by destroying
 * the node.
 */
#include "economy_ui/UIHelper.h"

#include <algorithm>
#include <exception>

#include "economy_ui/PopupShieldText.h"
#include "economy_ui/PopupText.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace bv {

namespace {

// A copy of a template's look: the parts a text template has, and its children.
std::unique_ptr<Node> Copy(const Node& from) {
    // The name is copied too, and the shield variant depends on it: its Awake looks up the child
    // called "shield". Components are not copied; Create adds the one that is needed.
    auto n = std::make_unique<Node>(from.name);
    n->tag = from.tag;
    n->SetLocalPosition(from.LocalPosition());
    n->z = from.z;
    n->SetLocalScale(from.LocalScale());
    n->rotation = from.rotation;
    n->size = from.size;
    n->color = from.color;
    n->alpha = from.alpha;
    n->SetActive(from.ActiveSelf());
    n->raycastTarget = from.raycastTarget;
    n->style = from.style;
    n->image = from.image;
    n->text = from.text;
    for (const auto& child : from.Children()) n->AddChild(Copy(*child));
    return n;
}

// A line height this much larger is not worth a resize.
constexpr float kUnweighed = 0.004f;

float Weighed(float size, float weight) {
    // Written as a negated test so that a NaN weight also returns the plain size. Otherwise the
    // size moves linearly towards kBigTextSize: 0.5 at weight 0.5 gives 0.56, and weights above 1
    // count as 1.
    if (!(weight > 0)) return size;
    return size + (UIHelper::kBigTextSize - size) * std::min(weight, 1.0f);
}

// A heavier text is drawn larger, its box and its picture with it, and over the lighter ones.
void Weigh(Node& n, float weight) {
    if (!(weight > 0) || !n.text || n.text->size <= 0) return;
    // A template already taller than kBigTextSize gives a smaller result here, and the check below
    // then leaves it unshrunk.
    const float to = Weighed(n.text->size, weight);
    // Most hits are scratches: they keep the template as it is.
    if (to - n.text->size < kUnweighed) return;
    n.z += std::min(weight, 1.0f);
    const float k = to / n.text->size;
    n.text->size = to;
    n.size = n.size * k;
    // Offsets are scaled along with sizes so that the picture stays lined up with the text. Only
    // direct children are scaled.
    for (const auto& child : n.Children()) {
        child->size = child->size * k;
        child->SetLocalPosition(child->LocalPosition() * k);
    }
}

}  // namespace

bool UIHelper::Init() {
    // Cleared first, so a reload that fails turns the texts off even if an earlier load had
    // worked.
    loaded_ = false;
    std::string error;
    const nlohmann::json* doc = layouts_.Document(kLayout, &error);
    if (!doc) {
        log_.Error("UIHelper: " + error);
        return false;
    }
    auto templates = doc->find("templates");
    // All three names are checked before any template is built, so the log can say which one is
    // missing.
    for (const char* name : {"notice", "floatingText", "shieldFloatingText"}) {
        if (templates == doc->end() || !templates->contains(name)) {
            log_.Error(std::string("UIHelper: layout ") + kLayout + " has no template " + name);
            return false;
        }
    }
    try {
        notice_ = LayoutLibrary::BuildNode((*templates)["notice"]);
        floating_ = LayoutLibrary::BuildNode((*templates)["floatingText"]);
        shieldFloating_ = LayoutLibrary::BuildNode((*templates)["shieldFloatingText"]);
    } catch (const std::exception& e) {
        log_.Error(std::string("UIHelper: layout ") + kLayout + ": " + e.what());
        return false;
    }
    loaded_ = true;
    return true;
}

Node* UIHelper::Create(const Node& prototype, bool shield) {
    auto node = Copy(prototype);
    // The text part must exist before Weigh runs, which skips nodes that have none.
    if (!node->text) node->text = TextPart{};
    if (shield)
        node->AddComponent<bv::PopupShieldText>();
    else
        node->AddComponent<bv::PopupText>();
    // The canvas owns the node from here on. The returned pointer is good only until the popup
    // destroys itself.
    return &canvas_.AddChild(std::move(node));
}

Node* UIHelper::Notify(const std::string& text, PopupMode mode) {
    if (!loaded_) return nullptr;
    Node* n = Create(*notice_, false);
    auto* popup = n->GetComponent<bv::PopupText>();
    popup->SetMode(mode);
    popup->SetText(text);
    // Replaces the default delay of 0.3 s. With the default fade of 0.2 s a notice lives 1 s,
    // except in ZoomOutIn, whose length is fixed.
    popup->SetDelay(0.8f);
    return n;
}

Node* UIHelper::FloatingAt(const Node& prototype, bool shield, const std::string& text, Vec2 position,
                           std::optional<Color> color, PopupMode mode, float weight) {
    if (!loaded_) return nullptr;
    Node* n = Create(prototype, shield);
    Weigh(*n, weight);
    n->SetWorldPosition(position);
    auto* popup = n->GetComponent<bv::PopupText>();
    popup->SetMode(mode);
    popup->SetText(text);
    // The alpha given here is the level from which the text's fade starts.
    Color c = color.value_or(Color{0, 0, 0, 1});
    popup->SetColor(c.r, c.g, c.b, c.a);
    return n;
}

Node* UIHelper::PopupText(const std::string& text, Vec2 position, std::optional<Color> color, PopupMode mode,
                          float weight) {
    return FloatingAt(*floating_, false, text, position, color, mode, weight);
}

float UIHelper::FloatingTextSize(float weight) const {
    // Without a loaded template or its text part, the size is that of a default TextPart, which is
    // also what Create would add.
    const float size = floating_ && floating_->text ? floating_->text->size : TextPart{}.size;
    return Weighed(size, weight);
}

Node* UIHelper::PopupShieldText(const std::string& text, Vec2 position, std::optional<Color> color,
                                PopupMode mode, float weight) {
    return FloatingAt(*shieldFloating_, true, text, position, color, mode, weight);
}

}  // namespace bv
