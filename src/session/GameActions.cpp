#include "session/GameActions.h"

#include "platform/World.h"
#include "session/GameManager.h"

namespace bv {

void GameActions::PauseGamePlay() {
    if (auto* gm = GetWorld().Get<GameManager>()) gm->IsPlayPaused = true;
}

void GameActions::ResumeGamePlay() {
    if (auto* gm = GetWorld().Get<GameManager>()) gm->ResumePlay(thisObject);
}

}  // namespace bv
