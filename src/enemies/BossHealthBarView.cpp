/*
 * Shows the health of one boss at a time as a bar with a percentage. The spawner's event starts it
 * through Follow, LateUpdate then recomputes the fill, and the bar is hidden once the reference no
 * longer yields a boss. Show remembers what it last wrote, so unchanged values touch no nodes.
 */
#include "enemies/BossHealthBarView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/Localization.h"
#include "platform/Node.h"

namespace bv {

BossHealthBarView::BossHealthBarView(Node& scene, EnemySpawner& spawner, const Localization& localization)
    : localization_(localization),
      bar_(scene.Find("bossHealthBar")),
      fill_(bar_ ? bar_->Find("bossHealthFill") : nullptr),
      label_(bar_ ? bar_->Find("bossHealthLabel") : nullptr),
      appeared_(spawner.BossAppeared.Subscribe([this](Enemy& boss) { Follow(boss); })) {
    if (bar_) bar_->SetActive(false);
}

void BossHealthBarView::Follow(Enemy& boss) {
    boss_ = boss.Ref();
    shown_ = true;
    // Real values are never negative, so -1 forces the first Show to write both fill and label.
    shownFill_ = -1;
    shownPercent_ = -1;
    if (bar_) {
        bar_->SetActive(true);
        bar_->Touch();
    }
}

void BossHealthBarView::LateUpdate() {
    if (!shown_) return;
    const Enemy* boss = boss_.Get();
    if (!boss) {
        Hide();
        return;
    }
    // CurrentHealth() serves as the full amount: 50 remaining of 200 fills 0.25. A start of 0
    // gives an empty bar instead of a division by zero.
    const double start = boss->CurrentHealth();
    Show(start > 0 ? static_cast<float>(std::clamp(boss->RemainingHealth() / start, 0.0, 1.0)) : 0.0f);
}

void BossHealthBarView::Show(float fill) {
    if (fill == shownFill_) return;
    shownFill_ = fill;
    if (fill_) {
        if (!fill_->image) fill_->image = ImagePart{};
        fill_->image->fill = fill;
        fill_->Touch();
    }
    // Rounded up: a boss still standing never reads 0 %.
    const int percent = static_cast<int>(std::ceil(fill * 100 - 1e-3f));
    // A fill of 0.334 reads 34 %. Changes within one percent move the bar but leave the label
    // alone.
    if (label_ && percent != shownPercent_) {
        shownPercent_ = percent;
        if (!label_->text) label_->text = TextPart{};
        label_->text->term.clear();
        label_->text->text = localization_.Get("Boss") + " " + std::to_string(percent) + "%";
        label_->Touch();
    }
}

void BossHealthBarView::Hide() {
    shown_ = false;
    boss_ = EnemyRef();
    if (bar_) {
        bar_->SetActive(false);
        bar_->Touch();
    }
}

}  // namespace bv
