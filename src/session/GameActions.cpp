/*
 * Sets the pause flag directly but resumes through the game manager, which may keep play paused.
 */
#include "session/GameActions.h"

#include "session/GameManager.h"

namespace bv {

void GameActions::PauseGamePlay() {
    game_.IsPlayPaused = true;
}

void GameActions::ResumeGamePlay() {
    game_.ResumePlay(thisObject);
}

}  // namespace bv
