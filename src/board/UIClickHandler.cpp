/*
 * Turns the trash bin on at pointer down and off at pointer up, through the canvas's scene.
 */
#include "board/UIClickHandler.h"

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"

namespace bv {

void UIClickHandler::OnPointerDown(const PointerEvent&) {
    canvas_.Scene().positions.SetTrashActive(true);
}

void UIClickHandler::OnPointerUp(const PointerEvent&) {
    canvas_.Scene().positions.SetTrashActive(false);
}

}  // namespace bv
