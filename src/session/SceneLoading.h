#pragma once

#include <memory>
#include <string>

namespace bv {

// A scene being loaded: how far it has come (0 to 0.9 while loading) and whether it is in place.
struct SceneLoadOperation {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    // The scene could not be built (its layout is missing or broken); isDone is set too.
    bool failed = false;
};

// Loads scenes for the level manager; the app does the work between frames.
class SceneLoading {
  public:
    virtual ~SceneLoading() = default;
    virtual std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(const std::string& sceneName) = 0;
};

}  // namespace bv
