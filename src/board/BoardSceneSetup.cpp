/*
 * Assembles the board's components and gives the session callbacks into them, so that GameManager
 * can drive the managers through plain function hooks. A scene without a Board node is logged, and
 * the three managers are still created and hooked up.
 */
#include "board/BoardSceneSetup.h"

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "session/GameManager.h"

namespace bv {

void SetUpBoard(Node& scene, Node& managers, GameManager& game) {
    if (Node* board = scene.Find("Board"))
        board->AddComponent<GameCanvasUIManager>();
    else if (scene.GetWorld())
        scene.GetWorld()->log.Error("SetUpBoard: the scene has no Board node");
    auto& cards = managers.CreateChild("CardManager").AddComponent<CardManager>();
    auto& positions = managers.CreateChild("PositionManager").AddComponent<PositionManager>();
    auto& towers = managers.CreateChild("TowerManager").AddComponent<TowerManager>();
    // The hooks capture references to the components themselves, so they stay usable after this
    // function returns, but they must not be called once the managers' nodes are gone.
    game.initCardManager = [&cards] { cards.Init(); };
    game.initPositionManager = [&positions] { positions.Init(); };
    game.initTowerManager = [&towers] { towers.Init(); };
    game.positionInitLevelStart = [&positions] { positions.InitLevelStart(); };
    game.replaceTowersWithActiveOnes = [&towers] {
        towers.ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    };
    game.getTowerSpawnerLevel = [&cards] { return cards.GetTowerSpawnerLevel(); };
    game.getUpgradableCardNum = [&cards] { return cards.GetUpgradableCardNum(); };
}

}  // namespace bv
