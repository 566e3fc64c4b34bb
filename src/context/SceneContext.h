#pragma once

namespace bv {

struct AppContext;
class CameraShake;
class CardLevels;
class CardManager;
class CardScreens;
class ChestManager;
class EnemySpawner;
class GameCanvasUIManager;
class GameManager;
class HudView;
class MasterCanvasUIManager;
class Node;
class PositionManager;
class SessionState;
class ShopManager;
class SpecialOfferManager;
class TowerManager;
class TutorialManager;
class UIManager;
class UIHelper;
class Wallet;

// The managers of one game scene, built by the scene in start-up order and handed to each of them
// once all exist. It lives exactly as long as the scene; nothing in it can be missing. A folder
// reaches only what it may include: the board and the waves see the session as `session` and the
// cards as `cardLevels`, never the session hub or the card manager themselves.
struct SceneContext {
    AppContext& app;
    Node& scene;
    GameManager& game;
    SessionState& session;
    Wallet& wallet;
    HudView& hud;
    MasterCanvasUIManager& master;
    UIHelper& ui;
    CameraShake& cameraShake;
    GameCanvasUIManager& canvas;
    CardManager& cards;
    CardLevels& cardLevels;
    CardScreens& cardScreens;
    ChestManager& chests;
    PositionManager& positions;
    TowerManager& towers;
    EnemySpawner& spawner;
    TutorialManager& tutorial;
    UIManager& uiManager;
    ShopManager& shop;
    SpecialOfferManager& offers;
};

}  // namespace bv
