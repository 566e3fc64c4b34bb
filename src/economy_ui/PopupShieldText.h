#pragma once

#include "economy_ui/PopupText.h"

namespace bv {

// The floating damage number of a resisted or shielded hit: the number over a shield picture.
class PopupShieldText : public PopupText {
  public:
    // The shield picture behind the text.
    Node* m_image = nullptr;

    void Awake() override;

  protected:
    Node* Picture() const override { return m_image; }
    bool FadesTextIn(PopupMode mode) const override;
};

}  // namespace bv
