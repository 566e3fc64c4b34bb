/*
 * Finds the board's nodes in the layout, creates the fire positions for the current scene and
 * makes the positions, the trash and the creation button respond to input. Awake runs the steps in
 * a fixed order: building comes first so that Collect can list the new nodes, and handlers go on
 * last because they need the collected lists. The child order of an area becomes the position
 * index used by the rest of the board code.
 */
#include "board/GameCanvasUIManager.h"

#include <string>

#include "board/TowerManager.h"
#include "board/UIClickHandler.h"
#include "board/UITower.h"
#include "board/UITowerDropHandler.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace bv {

namespace {

constexpr const char* kBoardLayout = "board";

std::vector<Node*> ChildrenOf(Node* parent) {
    std::vector<Node*> out;
    if (!parent) return out;
    for (auto& c : parent->Children()) out.push_back(c.get());
    return out;
}

}  // namespace

UITower* GameCanvasUIManager::TowerIn(const Node* position) {
    if (!position) return nullptr;
    for (auto& c : position->Children()) {
        // A destroyed node can still be among the children; skipping it lets a live tower beside
        // it be found.
        if (c->IsDestroyed()) continue;
        if (auto* t = c->GetComponent<UITower>()) return t;
    }
    return nullptr;
}

PositionType GameCanvasUIManager::KindOf(const Node* position) const {
    if (position == trash) return PositionType::Trash;
    // Merge is the fallback, so a node that is no position at all is also reported as Merge;
    // IsMergePosition gives the strict answer.
    return IsFirePosition(position) ? PositionType::Fire : PositionType::Merge;
}

void GameCanvasUIManager::Awake() {
    Node* scene = GetNode().Parent();
    // Positions are built only into an empty area, so ones already in the layout are kept and not
    // doubled. The parent node's name selects the scene's list.
    Node* firePositions = GetNode().FindPath(fire.areaNode);
    if (firePositions && firePositions->Children().empty())
        BuildFirePositions(scene ? scene->name : std::string());
    Collect();
    AttachHandlers();
}

void GameCanvasUIManager::BuildFirePositions(const std::string& sceneName) {
    Log& log = log_;
    LayoutLibrary* layouts = &layouts_;
    Node* area = GetNode().FindPath(fire.areaNode);
    Node* images = GetNode().FindPath(fire.imageNode);
    if (!area) return;
    std::string error;
    const nlohmann::json* doc = layouts->Document(kBoardLayout, &error);
    if (!doc) {
        log.Error("GameCanvasUIManager: " + error);
        return;
    }
    auto all = doc->find("firePositions");
    if (all == doc->end() || !all->is_object()) {
        log.Error("GameCanvasUIManager: layouts/board.json has no firePositions");
        return;
    }
    auto places = all->find(sceneName);
    if (places == all->end()) {
        log.Warning("GameCanvasUIManager: no fire positions for scene " + sceneName + "; Area1's are used");
        places = all->find("Area1");
        if (places == all->end()) return;
    }
    int i = 0;
    for (const auto& p : *places) {
        // A malformed entry is skipped before the counter moves, so names stay without gaps:
        // [[1,2],[3],[4,5]] gives "0" at (1,2) and "1" at (4,5).
        if (!p.is_array() || p.size() != 2) continue;
        Vec2 at{p[0].get<float>(), p[1].get<float>()};
        std::string name = std::to_string(i++);
        if (auto slot = layouts->InstantiateTemplate(kBoardLayout, "firePosition", &error)) {
            slot->name = name;
            slot->SetLocalPosition(at);
            area->AddChild(std::move(slot));
        } else {
            log.Error("GameCanvasUIManager: " + error);
            return;
        }
        if (!images) continue;
        if (auto image = layouts->InstantiateTemplate(kBoardLayout, "firePositionImage", &error)) {
            image->name = name;
            image->SetLocalPosition(at);
            images->AddChild(std::move(image));
        }
    }
}

void GameCanvasUIManager::Collect() {
    Node& board = GetNode();
    for (BoardSide* side : Sides()) {
        // mergeArea, fireArea and the image names are references to these vectors, so assigning
        // here updates them too.
        side->positions = ChildrenOf(board.FindPath(side->areaNode));
        side->images = ChildrenOf(board.FindPath(side->imageNode));
    }
    trash = board.Find("trash");
    towerSpawnerButton = board.Find("towerSpawnerButton");
    dragLayer = board.Find("dragLayer");
    // A mismatch is only logged. The index still follows child order, and saved towers are stored
    // by that index, so reordering the layout's children moves them.
    for (std::size_t i = 0; i < mergeArea.size(); ++i)
        if (mergeArea[i]->name != std::to_string(i))
            log_.Warning("GameCanvasUIManager: merge position " + std::to_string(i) + " is named " +
                         mergeArea[i]->name);
}

void GameCanvasUIManager::AttachHandlers() {
    auto attach = [this](Node* n, PositionType kind, int index) {
        if (!n) return;
        // An existing drop target is left alone, which keeps the enabled state the layout gave it.
        if (!n->dropTarget) n->dropTarget = DropTargetPart{};
        n->raycastTarget = true;
        auto& h = n->AddComponent<UITowerDropHandler>(*this);
        h.positionType = kind;
        h.index = index;
    };
    for (const BoardSide* side : Sides())
        for (int i = 0; i < side->Count(); ++i)
            attach(side->positions[static_cast<std::size_t>(i)], side->kind, i);
    // The trash has no place in either side's list, hence index -1.
    attach(trash, PositionType::Trash, -1);
    if (towerSpawnerButton) {
        towerSpawnerButton->AddComponent<UIClickHandler>(*this);
        if (!towerSpawnerButton->button) towerSpawnerButton->button = ButtonPart{};
        // The scene's tower manager is looked up at the click, so it need not exist yet when this
        // handler is attached; SetUpBoard creates it after the canvas manager.
        towerSpawnerButton->button->onClick.push_back([this] { Scene().towers.CreateTower(); });
    }
}

}  // namespace bv
