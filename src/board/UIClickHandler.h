#pragma once

#include "platform/Component.h"
#include "platform/Pointer.h"

namespace bv {

// On the creation button: the trash bin shows while the button is held.
class GameCanvasUIManager;

class UIClickHandler : public Component, public PointerHandler {
  public:
    explicit UIClickHandler(GameCanvasUIManager& canvas) : canvas_(canvas) {}

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

  private:
    GameCanvasUIManager& canvas_;
};

}  // namespace bv
