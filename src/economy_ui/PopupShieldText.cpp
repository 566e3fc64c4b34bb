#include "economy_ui/PopupShieldText.h"

#include "platform/Node.h"

namespace bv {

void PopupShieldText::Awake() {
    PopupText::Awake();
    if (!m_image) m_image = GetNode().Find("shield");
}

// The shield picture always fades; the number over it only where it rises or stands still.
bool PopupShieldText::FadesTextIn(PopupMode mode) const {
    return mode == PopupMode::Normal || mode == PopupMode::MoveUp;
}

}  // namespace bv
