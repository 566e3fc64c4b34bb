#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Assets.h"
#include "platform/Node.h"

namespace bv {

// Screens come from layout files (assets/layouts/NAME.json): a root node, and templates that the
// game instantiates (towers, enemies, floating texts). A node is an object with the keys
// name, pos [x,y], z, scale (number or [x,y]), rot, size [w,h], color ("#rrggbb[aa]"), alpha, active,
// input (takes pointer input), tag, style, image {sprite, fill}, text {text|term, size, color,
// align, bold}, button {interactable}, drop {enabled}, scroll {position, vertical}, field {value},
// animator {}, points [[x,y],...] and children [...]. A node with "scroll" is a scroll view's
// viewport and gets a ScrollRect moving its child "content" (see ScrollRect.h). A node
// {"include": "hud"} stands for the root of layouts/hud.json, so the area scenes share their HUD and
// board.
class LayoutLibrary {
public:
    explicit LayoutLibrary(const AssetSource& assets) : assets_(assets) {}

    // Parses (once) and returns the layout document, or null with the reason in *error.
    const nlohmann::json* Document(const std::string& layoutName, std::string* error = nullptr);
    // Builds the layout's root node tree; null with the reason when the file is missing or wrong.
    std::unique_ptr<Node> Instantiate(const std::string& layoutName, std::string* error = nullptr);
    // Builds a template of a layout (its "templates" object).
    std::unique_ptr<Node> InstantiateTemplate(const std::string& layoutName, const std::string& templateName,
                                              std::string* error = nullptr);
    static std::unique_ptr<Node> BuildNode(const nlohmann::json& desc);
    // Forgets the parsed documents; the next use parses its file again.
    void ReleaseCached() { cache_.clear(); }
    static Color ParseColor(const nlohmann::json& value, Color fallback = {});

private:
    // Replaces every {"include": "other"} node by the root of layouts/other.json (its own keys, such
    // as "name" or "pos", override the included root's).
    bool ExpandIncludes(nlohmann::json& node, int depth, std::string* error);
    const AssetSource& assets_;
    std::map<std::string, nlohmann::json> cache_;
};

}  // namespace bv
