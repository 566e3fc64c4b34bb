/*
 * Drives the map screen, where each area is a page in a horizontal scroller. The constructor looks
 * up the scene's nodes and wires the buttons; Start then lays out the pages, dims the areas not
 * yet reached and opens the current area's page. From then on OnPageChanged keeps the start
 * button, progress bar and arrows in step with the visible page. Page indexes count from 0 and
 * areas from 1, so the code converts between them throughout. Reading direction decides both where
 * pages lie and which way the arrows step.
 */
#include "session/MapManager.h"

#include <algorithm>

#include "context/AppContext.h"
#include "context/SceneChanger.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "platform/ScrollRect.h"

namespace bv {

// Nodes the layout lacks stay null and are checked at each use. The click handlers capture this,
// so the manager must outlive any click on these buttons.
MapManager::MapManager(AppContext& app, Node& scene, nlohmann::json lockTemplate)
    : app_(app), lockTemplate_(std::move(lockTemplate)) {
    startButton = scene.Find("startButton");
    if (Node* scroll = scene.Find("hScroll")) hScroll = scroll->GetComponent<ScrollRect>();
    progressContainer = scene.Find("progressContainer");
    progressImage = scene.Find("progressImage");
    progressText = scene.Find("progressText");
    leftButton_ = scene.Find("leftButton");
    rightButton_ = scene.Find("rightButton");
    for (int area = 1; area <= kAreaCount; ++area) {
        // A missing page or picture is stored as null rather than skipped, so that area n stays at
        // index n - 1.
        pages_.push_back(scene.Find("page" + std::to_string(area)));
        areasImageList.push_back(scene.Find("areaImage" + std::to_string(area)));
    }
    if (startButton && startButton->button)
        startButton->button->onClick.push_back([this] { LoadCurrentArea(); });
    if (leftButton_ && leftButton_->button)
        leftButton_->button->onClick.push_back([this] { StepPage(true); });
    if (rightButton_ && rightButton_->button)
        rightButton_->button->onClick.push_back([this] { StepPage(false); });
}

// Gives 0 for an area the table does not cover; callers test for that before dividing.
int MapManager::LevelsIn(int area) const {
    const auto& levels = app_.prefs.numberOfLevelsInArea;
    return area >= 0 && static_cast<std::size_t>(area) < levels.size()
               ? levels[static_cast<std::size_t>(area)]
               : 0;
}

void MapManager::Start() {
    // Clamped because it is used as an index into lists of kAreaCount entries and names the scene
    // to load.
    currentArea = std::clamp(app_.prefs.CurrentArea(), 1, kAreaCount);
    const bool rightToLeft = app_.localization.IsRightToLeft();
    // The pages stand side by side, the first at the start of the reading direction.
    const float pageWidth = hScroll ? hScroll->GetNode().size.x : 10.8f;
    // With a width of 10.8 the third page lies at x = 21.6, or at -21.6 when reading right to
    // left. The height from the layout is kept.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (Node* page = pages_[i])
            page->SetLocalPosition(
                {(rightToLeft ? -1.0f : 1.0f) * pageWidth * static_cast<float>(i), page->LocalPosition().y});
    for (int area = 1; area <= kAreaCount; ++area)
        if (Node* page = pages_[static_cast<std::size_t>(area - 1)])
            if (Node* title = page->Find("areaTitle" + std::to_string(area)))
                SetNodeText(title, app_.localization.Get("Area") + " " + std::to_string(area));
    // Starting at currentArea skips the current area, since indexes run one behind: in area 3 the
    // first picture dimmed is index 3, area 4, and its lock is named lockImage4.
    for (int index = currentArea; index < kAreaCount; ++index) {
        Node* picture = areasImageList[static_cast<std::size_t>(index)];
        if (!picture) continue;
        picture->color = Color{0.75f, 0.75f, 0.75f, 0.65f};
        picture->Touch();
        // Without a template object the picture is only dimmed. A new lock is built for each
        // picture because AddChild takes ownership of it.
        if (lockTemplate_.is_object()) {
            auto lock = LayoutLibrary::BuildNode(lockTemplate_);
            lock->name = "lockImage" + std::to_string(index + 1);
            picture->AddChild(std::move(lock));
        }
    }
    const int levels = LevelsIn(currentArea);
    const int inArea = app_.prefs.CurrentLevelInArea();
    // The casts avoid integer division, which would turn 30 of 50 into 0 instead of 0.6.
    ShowProgress(levels > 0 ? static_cast<float>(inArea) / static_cast<float>(levels) : 0,
                 std::to_string(inArea) + "/" + std::to_string(levels));
    if (hScroll) {
        hScroll->pagesRightToLeft = rightToLeft;
        // Set before SetPage, so a change reported while the first page is being set is not
        // missed.
        hScroll->onPageChanged = [this](int index) { OnPageChanged(index); };
        hScroll->SetPage(currentArea - 1);
    } else {
        // With no scroller nothing would report a page, so the button, bar and arrows are set
        // directly.
        OnPageChanged(currentArea - 1);
    }
}

void MapManager::OnPageChanged(int index) {
    const int area = index + 1;
    // Shown on the current area's page alone, because LoadCurrentArea opens currentArea whatever
    // page is visible.
    if (startButton) startButton->SetActive(area == currentArea);
    const int levels = LevelsIn(area);
    // Earlier areas count as finished and later ones as untouched: with area 3 current, a 50-level
    // area 2 reads 50/50 and a 75-level area 4 reads 0/75.
    if (area < currentArea) {
        ShowProgress(1, std::to_string(levels) + "/" + std::to_string(levels));
    } else if (area > currentArea) {
        ShowProgress(0, "0/" + std::to_string(levels));
    } else {
        const int inArea = app_.prefs.CurrentLevelInArea();
        ShowProgress(levels > 0 ? static_cast<float>(inArea) / static_cast<float>(levels) : 0,
                     std::to_string(inArea) + "/" + std::to_string(levels));
    }
    ShowArrows(index);
}

void MapManager::ShowProgress(float fill, const std::string& text) {
    if (progressImage) {
        // The fill lives in the image part, so a node without one is given an empty one first.
        if (!progressImage->image) progressImage->image = ImagePart{};
        progressImage->image->fill = fill;
        progressImage->Touch();
    }
    if (progressText) SetNodeText(progressText, text);
}

void MapManager::ShowArrows(int index) {
    // The arrow towards the first page points back in the reading direction.
    const bool rightToLeft = app_.localization.IsRightToLeft();
    Node* towardsFirst = rightToLeft ? rightButton_ : leftButton_;
    Node* towardsLast = rightToLeft ? leftButton_ : rightButton_;
    // On the first page only the arrow towards the last remains: the left one when reading right
    // to left, otherwise the right one.
    if (towardsFirst) towardsFirst->SetActive(index > 0);
    if (towardsLast) towardsLast->SetActive(index < kAreaCount - 1);
}

void MapManager::StepPage(bool towardsLeft) {
    if (!hScroll) return;
    const bool rightToLeft = app_.localization.IsRightToLeft();
    // Left means forward when reading right to left and back otherwise; the right button is the
    // mirror image. Comparing the two flags covers all four cases.
    const int step = towardsLeft == rightToLeft ? 1 : -1;
    // Clamping keeps a click on the first or last page from stepping outside the pages.
    hScroll->GoToPage(std::clamp(hScroll->CurrentPage() + step, 0, kAreaCount - 1));
}

void MapManager::LoadCurrentArea() {
    // A second click during a scene change is dropped here, before LevelManager would log a
    // warning about it.
    if (app_.scenes.Changing()) return;
    app_.scenes.SceneFaderInOut("Area" + std::to_string(currentArea));
}

}  // namespace bv
