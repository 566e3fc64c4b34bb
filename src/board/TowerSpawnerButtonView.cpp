/*
 * Keeps the button's shade and full-board text in step with energy, price and board. The
 * subscriptions only set a dirty flag; LateUpdate clears it and calls Show, so several events in
 * one frame cost one redraw. Show reads the current values itself, and as the flag starts out
 * true, the first LateUpdate draws without waiting for an event.
 */
#include "board/TowerSpawnerButtonView.h"

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "context/SessionState.h"
#include "context/Wallet.h"
#include "platform/Node.h"

namespace bv {

namespace {

// A light veil while the energy is short; a full board covers the price under the word.
constexpr const char* kShortSprite = "shade/short";
constexpr const char* kFullSprite = "shade/full";

}  // namespace

TowerSpawnerButtonView::TowerSpawnerButtonView(GameCanvasUIManager& canvas, const PositionManager& positions,
                                               SessionState& session, Wallet& wallet)
    : positions_(positions), session_(session), button_(canvas.towerSpawnerButton) {
    auto changed = [this] { dirty_ = true; };
    subscriptions_.push_back(wallet.EnergyAmountChangedEvent.Subscribe(changed));
    subscriptions_.push_back(session.TowerSpawnerCostChanged.Subscribe(changed));
    subscriptions_.push_back(canvas.BoardChanged.Subscribe(changed));
}

void TowerSpawnerButtonView::Awake() {
    // Without a button both child pointers stay null, and Show skips them.
    if (!button_) return;
    shade_ = button_->Find("towerSpawnerShade");
    fullText_ = button_->Find("towerSpawnerFullText");
}

void TowerSpawnerButtonView::LateUpdate() {
    if (!dirty_) return;
    dirty_ = false;
    Show();
}

void TowerSpawnerButtonView::Show() {
    const bool full = positions_.IsMergePositionsFull();
    const bool shortOfEnergy = session_.EnergyAmount() < session_.TowerSpawnerCost();
    if (shade_) {
        // A full board wins when energy is short as well.
        const char* sprite = full ? kFullSprite : kShortSprite;
        bool shown = full || shortOfEnergy;
        // Compared first, so the node is touched only when its visibility or sprite really
        // changes.
        if (shade_->ActiveSelf() != shown || (shade_->image && shade_->image->sprite != sprite)) {
            shade_->SetActive(shown);
            if (!shade_->image) shade_->image = ImagePart{};
            shade_->image->sprite = sprite;
            shade_->Touch();
        }
    }
    if (fullText_ && fullText_->ActiveSelf() != full) {
        fullText_->SetActive(full);
        fullText_->Touch();
    }
}

}  // namespace bv
