#pragma once

#include "platform/Component.h"

namespace bv {

class GameManager;

// Placed on popups and views that pause the game while they are shown.
class GameActions : public Component {
public:
  GameActions(GameManager& game, Node& thisObject) : thisObject(&thisObject), game_(game) {}
  Node* thisObject = nullptr;
  void PauseGamePlay();
  void ResumeGamePlay();

private:
  GameManager& game_;
};

}  // namespace bv
