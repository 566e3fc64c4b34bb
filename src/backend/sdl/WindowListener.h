#pragma once

#include <string>

#include "platform/Geometry.h"

namespace bv {

// What the window hears from the player and the system, already in the game's terms. Positions are
// world units, mapped through the letterbox.
class WindowListener {
  public:
    virtual ~WindowListener() = default;

    // The player's one pointer: the left mouse button, or the first finger down until it lifts. A
    // mouse moving with no button held is reported too; the pointer ignores moves while it is up.
    virtual void OnPointerPressed(Vec2 world) = 0;
    virtual void OnPointerMoved(Vec2 world) = 0;
    virtual void OnPointerReleased(Vec2 world) = 0;
    // Escape on a desktop, the back key on a phone (once per press, not while held).
    virtual void OnBackKey() = 0;
    // The application goes away (to the background, minimised, or the window loses the input
    // focus), and comes back once none of these holds any more: one call each way, however many
    // of the reasons come and go in between.
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    // The system asks for the window's contents again (uncovered, restored, resized).
    virtual void OnExposed() = 0;
    // The player closed the window, or the system is ending the application (terminating: no frame
    // follows, whatever must last has to be written now).
    virtual void OnQuitRequested(bool terminating) = 0;
    // Typed text (UTF-8, whatever the keyboard's language: the system composes it) and the
    // backspace key, for the focused input field.
    virtual void OnTextInput(const std::string&) {}
    virtual void OnBackspace() {}
};

}  // namespace bv
