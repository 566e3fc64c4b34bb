#pragma once

#include <string_view>

#include "backend/sdl/ArtPainter.h"

namespace bv {

// Icons, buttons, bars, panels and slots of the screens.
class UiArt {
  public:
    static bool Icon(
        Canvas& c,
        std::string_view name);  // gem, coin, energy, cards, shop, trash, attack2x, energy2x, autoMerge
    static void Button(Canvas& c, Color color, ArtState state);
    static void Bar(Canvas& c, Color color, bool atTop);
    static void Panel(Canvas& c, Color color);
    static void Badge(Canvas& c, Color color);
    static void Slot(Canvas& c, std::string_view kind, Color color);  // "", "merge", "fire", "locked"
    static void LevelBox(Canvas& c, std::string_view kind);
    static void FillBarTrack(Canvas& c, Color color);
    static void FillBarFill(Canvas& c, Color color);
    static void NoticeBack(Canvas& c);
};

}  // namespace bv
