#pragma once

#include <string>

#include "economy_ui/PopupMode.h"
#include "platform/Component.h"

namespace bv {

class Node;

// A floating text or notice that animates itself away when it starts and then destroys itself.
class PopupText : public Component {
  public:
    // The node that carries the text: the text's own node.
    Node* m_text = nullptr;
    PopupMode m_mode = PopupMode::Normal;
    float m_delay = 0.3f;
    float m_fadeDuration = 0.2f;

    void SetText(const std::string& text);
    void SetColor(float r, float g, float b, float a);
    void SetDelay(float seconds) { m_delay = seconds; }
    void SetMode(PopupMode mode) { m_mode = mode; }

    void Awake() override;
    void Start() override;

  protected:
    // The picture that moves and fades with the text (the shield of the shield variant), or null.
    virtual Node* Picture() const { return nullptr; }
    // Whether the text itself fades in this mode; the shield variant keeps it in some modes.
    virtual bool FadesTextIn(PopupMode mode) const;
};

}  // namespace bv
