/*
 * Builds the loader and map scenes: each layout's root goes under the world's scene root, then a
 * child node is added to carry the manager component.
 */
#include "session/StartScenes.h"

#include "context/AppContext.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/World.h"
#include "session/LoaderManager.h"
#include "session/MapManager.h"

namespace bv {

namespace {

// The world takes ownership of the root, so the returned pointer is a borrowed one. Without a node
// named "Canvas" the scene's root itself serves as the popups' canvas.
Node* AttachScene(AppContext& app, const std::string& name, std::unique_ptr<Node> root, std::string* error) {
    if (!root) root = app.layouts.Instantiate(name, error);
    if (!root) return nullptr;
    root->name = name;
    Node& scene = app.world.SceneRoot().AddChild(std::move(root));
    Node* canvas = scene.Find("Canvas");
    app.popups.SetCanvas(canvas ? canvas : &scene);
    return &scene;
}

}  // namespace

LoaderManager* BuildLoaderScene(AppContext& app, FirebaseService& firebase, std::unique_ptr<Node> root,
                                std::string* error) {
    Node* scene = AttachScene(app, "Loader", std::move(root), error);
    if (!scene) return nullptr;
    return &scene->CreateChild("LoaderManager").AddComponent<LoaderManager>(app, firebase);
}

MapManager* BuildMapScene(AppContext& app, std::unique_ptr<Node> root, std::string* error) {
    // The layout document is needed even when a ready root is passed in, as the lock template is
    // read from it. Reading it first means a failure here leaves nothing attached to the world.
    const nlohmann::json* doc = app.layouts.Document("_Map", error);
    if (!doc) return nullptr;
    nlohmann::json lock = doc->value("lockTemplate", nlohmann::json());
    Node* scene = AttachScene(app, "_Map", std::move(root), error);
    if (!scene) return nullptr;
    return &scene->CreateChild("MapManager").AddComponent<MapManager>(app, *scene, std::move(lock));
}

}  // namespace bv
