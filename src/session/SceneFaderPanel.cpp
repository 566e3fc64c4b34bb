/*
 * Fades the panel by tweening its alpha, and passes the same trigger to the node's animator if it
 * has one.
 */
#include "session/SceneFaderPanel.h"

#include "platform/Node.h"
#include "platform/World.h"

namespace bv {

void SceneFaderPanel::SetTrigger(const std::string& trigger) {
    Node& panel = GetNode();
    Tweens& tweens = GetWorld().Tweening();
    if (trigger == "FadeIn") {
        tweens.KillAll(panel);
        panel.alpha = 0;
        panel.raycastTarget = true;
        tweens.FadeTo(panel, 1, kFadeInSeconds);
    } else if (trigger == "FadeOut") {
        // The running fade is stopped first, so that two tweens do not drive the same alpha.
        tweens.KillAll(panel);
        panel.alpha = 1;
        panel.raycastTarget = false;
        tweens.FadeTo(panel, 0, kFadeOutSeconds).OnComplete([this] { SetDeactive(); });
    } else {
        // An unknown trigger leaves before LastTrigger or the animator is touched.
        return;
    }
    last_ = trigger;
    if (panel.animator) panel.animator->SetTrigger(trigger);
    panel.Touch();
}

void SceneFaderPanel::SetDeactive() {
    GetNode().SetActive(false);
}

}  // namespace bv
