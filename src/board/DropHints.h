#pragma once

#include <vector>

#include "board/UITower.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/Tween.h"

namespace bv {

struct BoardSide;
class GameCanvasUIManager;
class LayoutLibrary;
class Log;
class Node;
class TowerTemplates;

// What a tower held by the player may do, shown on the board while the finger is down: a position
// with an equal tower glows (the two would merge), a free open position shows as free, locked or
// hidden positions and towers of another kind stay unmarked. Over an open fire position the circle
// the tower would shoot into from there is drawn. A tower let go over a locked position flies back
// as ever, and that position's picture shakes, so the player sees why.
//
// Presentation only: it follows the board's events and writes its own nodes (the layout's
// "dropHints" layer, drawn above the positions' pictures and below the towers) and the shake of a
// picture; it never changes what stands where.
class DropHints final : public Component {
  public:
    DropHints(GameCanvasUIManager& canvas, const TowerTemplates& templates, LayoutLibrary& layouts, Log& log);

    // The mark of a position (shown while active, its sprite "hint/free" or "hint/merge", with
    // "/round" on a fire position) and the range circle; null for a node that is no position, or
    // when the layout has no hint layer.
    const Node* HintOf(const Node* position) const;
    const Node* RangeHint() const { return range_; }

    void Awake() override;

  private:
    enum class Mark { None, Free, Merge };
    struct Slot {
        Node* position;
        Node* hint;
        Node* image;
        const BoardSide* side;
        int index;
        Mark mark = Mark::None;
        Tweens::Handle pulse;
        Tweens::Handle shake;
    };

    void Hold(UITower& tower);
    void MarkPositions();
    void FollowTo(Vec2 at);
    void LetGo(Vec2 at);
    void Clear();
    void SetMark(Slot& slot, Mark mark);
    void ShowRangeAt(const Slot* slot);
    void Shake(Slot& slot);
    // The position under a point, as a drop there would find it.
    Slot* SlotAt(Vec2 at);
    float RangeRadius(const UITower& tower) const;
    // Ends the marks of a tower that left the game or a finger that was lifted without the board
    // hearing of it (a scene closing, a tower merged away while it was only pressed).
    void LateUpdate() override;

    GameCanvasUIManager& canvas_;
    const TowerTemplates& templates_;
    LayoutLibrary& layouts_;
    Log& log_;
    std::vector<Slot> slots_;
    Node* range_ = nullptr;
    TowerRef held_;
    Node* heldFrom_ = nullptr;
    bool holding_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace bv
