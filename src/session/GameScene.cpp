/*
 * Builds a playable area scene from its layout and wires its parts together. The layout tree is
 * attached to the world first, then the managers and views are added as components, each after the
 * ones its constructor takes. Once they exist, a scene context gathers references to them and is
 * bound to the managers that call each other through it. Last come the callbacks that link popups,
 * purchases, buttons and the leaderboard to this scene's objects. These callbacks hold references,
 * so they are valid only as long as the scene is.
 */
#include "session/GameScene.h"

#include "online/LeaderboardService.h"

#include "board/DropHints.h"
#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "board/TowerSpawnerButtonView.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "cards/ChestManager.h"
#include "combat/CombatSceneSetup.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "economy_ui/CurrencyEffects.h"
#include "economy_ui/HudView.h"
#include "economy_ui/MasterCanvasUIManager.h"
#include "economy_ui/UIHelper.h"
#include "enemies/BossHealthBarView.h"
#include "enemies/EnemySceneSetup.h"
#include "enemies/EnemySpawner.h"
#include "offers/OfferPopups.h"
#include "offers/SpecialOfferManager.h"
#include "online/LeaderboardPopup.h"
#include "online/StandingFeed.h"
#include "persistence/MarketConstants.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/Popups.h"
#include "platform/World.h"
#include "services/IABManager.h"
#include "session/CameraShake.h"
#include "session/GameActions.h"
#include "session/GameManager.h"
#include "session/SceneComponents.h"
#include "shop/ShopManager.h"
#include "tutorial/ShieldEnemyIntroPopup.h"
#include "tutorial/TutorialManager.h"
#include "ui/UIManager.h"

namespace bv {

// Returns null on failure. A root given by the caller replaces loading the layout by name, but it
// still needs a Board node and takes the scene's name. On success the caller owns the context and
// must keep it as long as the managers bound to it.
std::unique_ptr<SceneContext> BuildGameScene(AppContext& app, const std::string& sceneName,
                                             std::string* error, std::unique_ptr<Node> root) {
    World& world = app.world;
    if (!root) root = app.layouts.Instantiate(sceneName, error);
    if (!root) return nullptr;
    root->name = sceneName;
    // Checked while the tree is still held by root, so this exit has nothing to undo in the world;
    // the tree is simply freed.
    Node* board = root->Find("Board");
    if (!board) {
        if (error) *error = "layout file layouts/" + sceneName + ".json has no Board node";
        return nullptr;
    }
    // Root is empty after the move, and the tree is reached through scene from here on.
    Node& scene = world.SceneRoot().AddChild(std::move(root));
    Node* canvas = scene.Find("Canvas");
    // A layout without a Canvas node shows its popups directly under the scene's root.
    Node& popupCanvas = canvas ? *canvas : scene;
    app.popups.SetCanvas(&popupCanvas);

    // The managers in the order the game's start needs them; the canvas manager builds the area's
    // fire positions as it wakes.
    Node& managers = scene.CreateChild("Managers");
    // The camera is fitted to the screen before anything looks through it.
    Node& mainCamera = managers.CreateChild("Main Camera");
    // Two different component types whose names differ by a single letter; only the second one
    // takes the display.
    mainCamera.AddComponent<CameraManager>();
    mainCamera.AddComponent<CameraManger>(app.display);
    // Created early because the HUD, the tower button, the popup hooks and the leaderboard feed
    // below all take a reference to it.
    auto& game = managers.CreateChild("GameManager").AddComponent<GameManager>(app);
    auto& hud = scene.AddComponent<HudView>(scene, game, app.wallet, app.localization);
    auto& ui = managers.CreateChild("UIHelper").AddComponent<UIHelper>(app.layouts, app.log, popupCanvas);
    ui.Init();
    // Has to precede the master canvas manager, which takes the effects in its constructor.
    auto& effects =
        managers.CreateChild("CurrencyEffects")
            .AddComponent<CurrencyEffects>(scene, popupCanvas, app.random, app.audio, app.layouts, app.log);
    auto& master = managers.CreateChild("MasterCanvasUIManager")
                       .AddComponent<MasterCanvasUIManager>(scene, app.popups, effects);
    auto& shake = managers.CreateChild("CameraShake").AddComponent<CameraShake>(app.random);
    // Sits on the board node rather than under Managers, and comes before the position manager,
    // the drop hints and the tower button that use it.
    auto& canvasManager = board->AddComponent<GameCanvasUIManager>(app.layouts, app.log);
    auto& cards = managers.CreateChild("CardManager").AddComponent<CardManager>();
    auto& cardScreens = managers.CreateChild("CardScreens").AddComponent<CardScreens>(app);
    auto& chests = managers.CreateChild("ChestManager").AddComponent<ChestManager>(app);
    if (sceneName == "Area6") managers.CreateChild("Area6Start").AddComponent<Area6Start>(chests);
    managers.CreateChild("TestFunctions").AddComponent<TestFunctions>(app.popups);
    auto& positions = managers.CreateChild("PositionManager").AddComponent<PositionManager>(canvasManager);
    auto& towers = managers.CreateChild("TowerManager").AddComponent<TowerManager>(app);
    SetUpCombat(towers);
    EnemySpawner* spawner = SetUpEnemySide(scene, managers, sceneName, error);
    // The overlay is not loaded when the enemy side has failed, so the error text from that step
    // is not overwritten.
    auto overlay = spawner ? app.layouts.Instantiate("tutorial", error) : nullptr;
    // Unlike the exit for a missing Board, the tree is already in the world here and has to be
    // cleared. The popup canvas was part of it, so the popups' pointer is reset rather than left
    // dangling. The references taken above are dead after this, hence the immediate return.
    if (!spawner || !overlay) {
        world.ClearScene();
        app.popups.SetCanvas(nullptr);
        return nullptr;
    }
    // The views that follow the board and the boss; they only show what the managers do.
    board->AddComponent<DropHints>(canvasManager, towers.templates, app.layouts, app.log);
    board->AddComponent<TowerSpawnerButtonView>(canvasManager, positions, game, app.wallet);
    scene.AddComponent<BossHealthBarView>(scene, *spawner, app.localization);
    // The tutorial's layer lies over the HUD and the popups, so its highlight can point at either.
    Node& tutorialLayer = popupCanvas.AddChild(std::move(overlay));
    auto& tutorial =
        managers.CreateChild("TutorialManager").AddComponent<TutorialManager>(app, tutorialLayer);
    auto& shop = managers.CreateChild("ShopManager").AddComponent<ShopManager>(app, app.iab);

    auto& uiManager = managers.CreateChild("UIManager").AddComponent<UIManager>(app, app.ads, app.links);
    auto& offers =
        managers.CreateChild("SpecialOfferManager").AddComponent<SpecialOfferManager>(app, app.iab);

    // The fields are filled by position, so this list must follow their order in SceneContext. The
    // game and the cards each fill two places.
    auto context = std::make_unique<SceneContext>(
        SceneContext{app,       scene,  game,          game,     app.wallet, hud,         master,
                     ui,        shake,  canvasManager, cards,    cards,      cardScreens, chests,
                     positions, towers, *spawner,      tutorial, uiManager,  shop,        offers});
    // Refers to the object on the heap, not to the pointer, so it stays valid when the context is
    // moved out to the caller.
    SceneContext& bound = *context;
    // Binding waits until the context is complete, because each manager can reach any of the
    // others through it. A new manager that uses the scene needs its own line here, before the
    // calls further down.
    game.BindScene(bound);
    canvasManager.BindScene(bound);
    cards.BindScene(bound);
    cardScreens.BindScene(bound);
    chests.BindScene(bound);
    positions.BindScene(bound);
    towers.BindScene(bound);
    spawner->BindScene(bound);
    tutorial.BindScene(bound);
    uiManager.BindScene(bound);
    shop.BindScene(bound);
    offers.BindScene(bound);

    // Assigning replaces the handler of an earlier scene, whose references would no longer hold.
    // The handler runs for each popup built, and the boss offer's action leads to the same
    // FightBoss as the HUD button.
    app.popups.onBuilt = [&app, &game, &uiManager, &bound](Popup& p) {
        uiManager.OnPopupBuilt(p);
        FitOfferPopup(p, bound, bound.app.ads, [&game] { game.FightBoss(); });
        if (p.name == "ShieldEnemyIntroPopup") p.root->AddComponent<ShieldEnemyIntroPopup>();
        if (p.name == LeaderboardPopup::kName) p.root->AddComponent<LeaderboardPopup>(app, game, p);
        // Popups that do not pause the game stop here, so a step meant for every popup belongs
        // above this line.
        if (!p.pausesGame) return;
        // The actions live on the popup's own root, so the two hooks below refer to a component
        // that belongs to the same popup. Showing pauses and hiding resumes, as a pair.
        auto& actions = p.root->AddComponent<GameActions>(game, *p.root);
        p.onShown.push_back([&actions] { actions.PauseGamePlay(); });
        p.onHidden.push_back([&actions] { actions.ResumeGamePlay(); });
    };
    // A layout may lack the button or its click part; the scene then works without that entry.
    if (Node* cardsButton = master.cardsViewButton; cardsButton && cardsButton->button)
        cardsButton->button->onClick.push_back([&cardScreens] { cardScreens.OpenCardsView(); });
    // Called after the binding, so the shop can already use the scene's context.
    shop.Init();
    // A paid purchase nobody waits for goes to the offer that sells it, or else to the shop.
    app.iab.SetGrantForUnclaimed([&shop, &offers](ProductEnum product) {
        // The result decides who grants: true from the offers keeps the shop from granting the
        // same product a second time.
        if (!offers.GrantUnclaimed(product)) shop.onSuccessfulPurchase(product);
    });
    // The free chest counts down on the boosters' one-second tick.
    shop.UseExternalTick();
    uiManager.OneSecondTick.Listen([&shop](int now) { shop.UpdateFreeChestTimer(now); });
    if (Node* shopButton = master.shopViewButton; shopButton && shopButton->button)
        shopButton->button->onClick.push_back([&shop] { shop.OpenShop(); });
    // The developer button opens the chest of every card, in the development market only.
    if (Node* dev = master.DEVBTN1; dev && dev->button) {
        dev->SetActive(app.build.MARKET_NAME == MarketName::Dev);
        dev->button->onClick.push_back([&chests] { chests.OpenDevChest(); });
    }
    // The leaderboard uploads the player's standing as it is at the moment of the upload.
    managers.CreateChild("StandingFeed").AddComponent<StandingFeed>(app.leaderboard, [&game, &cards] {
        // Filled by position: cards' power, level, area, then gems, coins and energy. Swapping two
        // of the amounts would mix up the uploaded standing.
        return PlayerStanding{cards.GetAllCardsPower(), game.currentLevelNumber, game.currentArea,
                              game.GemAmount(),         game.CoinAmount(),       game.EnergyAmount()};
    });
    // Looked up in the scene by name, and optional like the other buttons.
    if (Node* fight = scene.Find("fightBossButton"); fight && fight->button)
        fight->button->onClick.push_back([&game] { game.FightBoss(); });
    return context;
}

}  // namespace bv
