#pragma once

#include <string_view>

#include "backend/sdl/Canvas.h"

namespace bv {

// The cards screen: card frames by rarity, the halo behind a card a chest presents, the shade over
// a card not owned yet, the "new" badge, the upgrade arrow, the bars of a card's progress and the
// pictures of the cards that are not towers.
class CardArt {
  public:
    // "card/back/<Rarity>", "card/glow/<Rarity>", "card/locked", "card/lockIcon", "card/new",
    // "ui/upgradeArrow", "ui/barGreen", "ui/barYellow" and the icons below as "icon/<name>"; false for
    // anything else.
    static bool Paint(Canvas& c, std::string_view sprite);
    // towerSpawner, towerSpot, gem5, gem20, gem50.
    static bool Icon(Canvas& c, std::string_view name);
    // rarity: Common, Rare, Epic, Legendary; false for another.
    static bool Back(Canvas& c, std::string_view rarity);
    static bool Glow(Canvas& c, std::string_view rarity);
    // Drawn over a card back of the same size: darkens it and shows a padlock.
    static void Locked(Canvas& c);
    // The padlock alone (a race not open yet).
    static void LockIcon(Canvas& c);
    static void NewBadge(Canvas& c);
    static void UpgradeArrow(Canvas& c);
    // A bar filling its whole box; the renderer cuts it to the node's fill from the left.
    static void FullBar(Canvas& c, Color color);
};

}  // namespace bv
