#include "session/GameScene.h"

#include "platform/Node.h"
#include "session/GameActions.h"
#include "session/GameApp.h"
#include "session/GameManager.h"

namespace bv {

bool BuildGameScene(GameApp& app, const std::string& sceneName, std::string* error) {
    World& world = app.GetWorld();
    auto root = app.Layouts().Instantiate(sceneName, error);
    if (!root) return false;
    root->name = sceneName;
    Node& scene = world.SceneRoot().AddChild(std::move(root));
    Node* canvas = scene.Find("Canvas");
    app.Popups().SetCanvas(canvas ? canvas : &scene);
    app.Popups().onBuilt = [](Popup& p) {
        if (!p.pausesGame) return;
        auto& actions = p.root->AddComponent<GameActions>();
        actions.thisObject = p.root;
        p.onShown.push_back([&actions] { actions.PauseGamePlay(); });
        p.onHidden.push_back([&actions] { actions.ResumeGamePlay(); });
    };

    Node& managers = scene.CreateChild("Managers");
    auto& game = managers.CreateChild("GameManager").AddComponent<GameManager>();
    game.FirstActivation();
    return true;
}

}  // namespace bv
