#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Http.h"

namespace bv {

class FirebaseService;
struct AppContext;

// The loader scene's manager: picks the language, fetches the remote configuration (the lowest
// version that may still be played, the game server's address and port) and then either stops the
// game at the update popup or goes on to the map. The Firebase check runs beside the fetch.
class LoaderManager : public Component {
  public:
    LoaderManager(AppContext& app, FirebaseService& firebase);

    // Where the configuration is fetched from: the setting REMOTE_CONFIG_URL (scheme and host)
    // followed by /quorrel/ and the build's configuration file name.
    std::string ConfigUrl() const;
    // The update popup's button: the market's page of the game, where the market has one.
    void OnUpdateButtonClicked();

    bool firebaseReady = false;
    // The popup stopped the game: the map is not opened.
    bool updateRequired = false;

    void Start() override;
    void OnDestroy() override;

  private:
    Routine FetchConfig();
    // Reads the configuration; false when the game must stop at the update popup.
    bool ApplyConfig(const std::string& body);
    void GoToMap();

    AppContext& app_;
    FirebaseService& firebase_;
    HttpRequestId request_ = 0;
    // Firebase may answer after the loader has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bv
