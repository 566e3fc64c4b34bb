#pragma once

#include <memory>
#include <string>

namespace bv {

class Node;
struct AppContext;
struct SceneContext;

// Builds a game scene ("Area1" ... "Area8") from its layout under the world's scene root: the
// scene's managers, in the order the game initialises them, each handed the scene's context once
// all exist. The caller runs GameManager's first activation. Null, with the reason, when the
// layout is missing or broken (no board, a road of fewer than three waypoints). `root` is the layout
// already made into objects (a load in steps), or null to make it here.
std::unique_ptr<SceneContext> BuildGameScene(AppContext& app, const std::string& sceneName,
                                             std::string* error, std::unique_ptr<Node> root = nullptr);

}  // namespace bv
