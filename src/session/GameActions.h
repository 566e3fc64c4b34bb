#pragma once

#include "platform/Component.h"

namespace bv {

// Placed on popups and views that pause the game while they are shown.
class GameActions : public Component {
public:
    Node* thisObject = nullptr;
    void PauseGamePlay();
    void ResumeGamePlay();
};

}  // namespace bv
