#pragma once

#include <cstdio>
#include <cstdlib>

#include "context/SceneContext.h"

namespace bv {

// A part of the game scene that is handed the scene's context once the scene has built all its
// managers (they need each other, so they cannot all be handed it when made). The scene binds every
// manager before any of them runs; reaching the context earlier is a fault in the scene's build.
class SceneBound {
  public:
    void BindScene(SceneContext& scene) { scene_ = &scene; }
    bool IsBound() const { return scene_ != nullptr; }
    SceneContext& Scene() const {
        if (!scene_) {
            std::fputs("brimvale: a part of the game scene was used before the scene bound it\n", stderr);
            std::abort();
        }
        return *scene_;
    }

  private:
    SceneContext* scene_ = nullptr;
};

}  // namespace bv
