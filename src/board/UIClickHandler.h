#pragma once

#include "platform/Component.h"
#include "platform/Pointer.h"

namespace bv {

// On the creation button: the trash bin shows while the button is held.
class UIClickHandler : public Component, public PointerHandler {
  public:
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
};

}  // namespace bv
