#pragma once

#include <memory>
#include <optional>
#include <string>

#include "economy_ui/PopupMode.h"
#include "platform/Component.h"
#include "platform/Geometry.h"

namespace bv {

class LayoutLibrary;
class Log;
class Node;

// Makes the floating texts (damage numbers, rewards) and the slide-up notices ("Well Done",
// "Wave 12") of the game scene, under the scene's canvas. Handed in the scene's context.
class UIHelper : public Component {
  public:
    UIHelper(LayoutLibrary& layouts, Log& log, Node& canvas)
        : layouts_(layouts), log_(log), canvas_(canvas) {}

    // Where the three templates live.
    static constexpr const char* kLayout = "feedback";
    // The line height of a floating text of weight 1: over 3 % of the screen's 19.2 units, so the
    // biggest hits read at arm's length on a phone.
    static constexpr float kBigTextSize = 0.62f;

    // Loads the notice, floating-text and shield floating-text templates. False (logged) when the
    // layout lacks one of them; the texts are then not shown.
    bool Init();

    // A notice at its designed place with the given mode, lasting 0.8 s before it leaves.
    Node* Notify(const std::string& text, PopupMode mode);
    // A floating text at a world position, black unless a colour is given. Its weight, from 0 to 1,
    // takes its line height from the template's to kBigTextSize (see HitWeight).
    Node* PopupText(const std::string& text, Vec2 position, std::optional<Color> color, PopupMode mode,
                    float weight = 0);
    // The same over a shield picture (resisted and shielded hits).
    Node* PopupShieldText(const std::string& text, Vec2 position, std::optional<Color> color, PopupMode mode,
                          float weight = 0);
    // The line height a floating text of that weight gets.
    float FloatingTextSize(float weight) const;

  private:
    Node* Create(const Node& prototype, bool shield);
    Node* FloatingAt(const Node& prototype, bool shield, const std::string& text, Vec2 position,
                     std::optional<Color> color, PopupMode mode, float weight);

    // The templates, built once; every text is a copy (a hit makes one, so this stays cheap).
    std::unique_ptr<Node> notice_, floating_, shieldFloating_;
    bool loaded_ = false;
    LayoutLibrary& layouts_;
    Log& log_;
    Node& canvas_;
};

}  // namespace bv
