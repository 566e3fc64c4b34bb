#include "session/GameScene.h"

#include "board/BoardSceneSetup.h"
#include "combat/CombatSceneSetup.h"
#include "economy_ui/UIHelper.h"
#include "enemies/EnemySceneSetup.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "session/CameraShake.h"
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
    managers.CreateChild("UIHelper").AddComponent<UIHelper>().Init();
    managers.CreateChild("CameraShake").AddComponent<CameraShake>();
    SetUpBoard(scene, managers, game);
    SetUpCombat(world);
    EnemySpawner* spawner = SetUpEnemySide(scene, managers, sceneName, error);
    if (!spawner) return false;
    game.initEnemySpawner = [spawner] { spawner->Init(); };
    if (Node* fight = scene.Find("fightBossButton"); fight && fight->button)
        fight->button->onClick.push_back([&game] { game.FightBoss(); });
    game.FirstActivation();
    return true;
}

}  // namespace bv
