#pragma once

#include <string>

namespace bv {

class GameApp;

// Builds a game scene ("Area1" ... "Area8") from its layout under the world's scene root, creates
// the scene's managers in the order the game initialises them, and runs GameManager's first
// activation. False, with the reason, when the layout is missing or broken.
bool BuildGameScene(GameApp& app, const std::string& sceneName, std::string* error);

}  // namespace bv
