#pragma once

#include <memory>
#include <string>

#include "context/SceneChanger.h"
#include "platform/Component.h"
#include "session/SceneLoading.h"

namespace bv {

class Clock;
class Display;
class Log;
class MetrixManager;
class Node;
class PlayerPrefsManager;
class SceneFaderPanel;
struct BuildConstants;
struct LevelFlags;

// Lives for the whole process (on the world's persistent root): changes scenes behind the fader and
// the loading bar, notes when the application goes to the background or closes (for the idle
// reward), and keeps the process-wide flags. The app makes exactly one.
class LevelManager : public Component, public SceneChanger {
  public:
    struct Parts {
        SceneLoading& loading;
        PlayerPrefsManager& prefs;
        const Clock& clock;
        Log& log;
        LevelFlags& flags;
        const BuildConstants& build;
        MetrixManager& metrix;
        Display& display;
    };
    // `overlay` holds the fader, the splash and the bar (the layout "LevelManager").
    LevelManager(Parts parts, Node& overlay);

    Node* sceneFaderPanel = nullptr;
    Node* splashImage = nullptr;
    Node* progressBar = nullptr;
    Node* progressText = nullptr;
    std::shared_ptr<const SceneLoadOperation> loadingOperation;

    void SceneFaderInOut(const std::string& level) override;
    void SceneFaderOnlyOut(const std::string& level) override;
    bool Changing() const override { return changing_; }
    // The fader or the splash lies over the scene (a change, or its fade-out, is under way).
    bool Covering() const;

    // The app's notification that a scene is in place. With `transition` (a change through this
    // manager) the fader uncovers it.
    void OnSceneLoaded(const std::string& sceneName, bool transition);
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    // The bar's text for a load's progress (0 to 0.9): "50%" at 0.45, "100%" at 0.9; halves go to
    // the even neighbour.
    static std::string ProgressText(float progress);
    // The bar's fill for a load's progress.
    static float ProgressFill(float progress);

    void Start() override;

  private:
    Routine ChangeScene(std::string level, bool fadeInFirst);
    void ShowProgress(float progress);
    SceneFaderPanel* Fader() const;

    Parts parts_;
    bool changing_ = false;
    RoutineHandle change_;
};

}  // namespace bv
