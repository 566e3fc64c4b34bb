#include "board/UIClickHandler.h"

#include "platform/World.h"
#include "session/GameManager.h"

namespace bv {

void UIClickHandler::OnPointerDown(const PointerEvent&) {
    if (auto* game = GetWorld().Get<GameManager>()) game->SetTrashActive(true);
}

void UIClickHandler::OnPointerUp(const PointerEvent&) {
    if (auto* game = GetWorld().Get<GameManager>()) game->SetTrashActive(false);
}

}  // namespace bv
