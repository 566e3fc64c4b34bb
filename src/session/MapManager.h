#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Component.h"

namespace bv {

class Node;
class ScrollRect;
struct AppContext;

// The area map: one page per area in a horizontal scroll view that snaps to a page. The areas
// already passed show full, the current one its progress and the start button, the later ones are
// tinted and locked. In Persian the pages run right to left.
class MapManager : public Component {
  public:
    static constexpr int kAreaCount = 8;

    // `scene` is the map's layout: hScroll (its content holds page1 ... page8, each with its picture
    // areaImage1 ...), startButton, progressContainer with progressImage and progressText, the
    // arrows leftButton and rightButton. `lockTemplate` describes the lock picture.
    MapManager(AppContext& app, Node& scene, nlohmann::json lockTemplate);

    Node* startButton = nullptr;
    ScrollRect* hScroll = nullptr;
    std::vector<Node*> areasImageList;
    Node* progressText = nullptr;
    Node* progressContainer = nullptr;
    Node* progressImage = nullptr;
    int currentArea = 1;

    // The scroll view's page changed (index from 0).
    void OnPageChanged(int index);
    // The start button: the current area's game scene.
    void LoadCurrentArea();
    // The arrows: one page towards that side of the screen.
    void StepPage(bool towardsLeft);
    // The levels of an area (the base tables' count).
    int LevelsIn(int area) const;

    void Start() override;

  private:
    void ShowProgress(float fill, const std::string& text);
    void ShowArrows(int index);

    AppContext& app_;
    nlohmann::json lockTemplate_;
    Node* leftButton_ = nullptr;
    Node* rightButton_ = nullptr;
    std::vector<Node*> pages_;
};

}  // namespace bv
