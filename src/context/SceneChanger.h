#pragma once

#include <string>

namespace bv {

// Changes the scene with the fader and the loading bar. The level manager is the one that does;
// the game scene reaches it to go back to the map, the map to open an area. Both calls start the
// change and return at once.
class SceneChanger {
  public:
    virtual ~SceneChanger() = default;
    // Fades the screen out first, then loads the scene named ("_Map", "Area3").
    virtual void SceneFaderInOut(const std::string& level) = 0;
    // Loads without the fade first (from the loader, whose splash already covers the screen).
    virtual void SceneFaderOnlyOut(const std::string& level) = 0;
    // A change has been asked for and its scene has not finished loading yet.
    virtual bool Changing() const = 0;
};

}  // namespace bv
