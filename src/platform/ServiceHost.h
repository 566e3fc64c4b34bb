#pragma once

namespace bv {

class Localization;
class PopupManager;
class World;

// What the game lends a platform service (billing, an ad network) when it connects: a phone's SDK
// draws its own screens and keeps its own time and needs none of it, while the desktop sandboxes
// wait in game time, draw their sheets through the game's popups and write in the player's language.
// Valid until the service is disconnected.
struct ServiceHost {
    World& world;
    PopupManager& popups;
    const Localization& localization;
};

}  // namespace bv
