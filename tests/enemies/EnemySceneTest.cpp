/*
 * Boots a whole game on in-memory services while the first area's road is cut to a chosen number
 * of waypoints, and checks the message that comes back when the scene refuses to start. The asset
 * source edits one layout on its way from disk, and BootError turns the boot into a string that is
 * empty on success. Trying another road length therefore takes a single call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/native/FileAssets.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "session/GameApp.h"

namespace bv {
namespace {

// The shipped assets, except that Area1's road keeps only its first `keep` waypoints.
class ShortRoadAssets final : public AssetSource {
  public:
    explicit ShortRoadAssets(std::size_t keep) : keep_(keep) {}
    std::optional<std::string> ReadText(const std::string& path) const override {
        auto text = files_.ReadText(path);
        if (!text || path != "layouts/Area1.json") return text;
        auto doc = nlohmann::json::parse(*text);
        // A count above the road's own length would pad the array with nulls instead of leaving it
        // whole.
        for (auto& child : doc["root"]["children"])
            if (child.value("name", "") == "road")
                child["points"].get_ref<nlohmann::json::array_t&>().resize(keep_);
        return doc.dump();
    }

  private:
    FileAssets files_{BRIMVALE_SOURCE_DIR "/assets"};
    std::size_t keep_;
};

std::string BootError(std::size_t waypoints) {
    Log log;
    ManualClock clock;
    Random random;
    MemoryStorage storage;
    Settings settings;
    // The services are declared before the app, so they outlive it when the locals are destroyed
    // in reverse order.
    ShortRoadAssets assets(waypoints);
    RecordingAnalytics analytics;
    NullAudio audio;
    GameApp app(GameServices{log, clock, random, storage, settings, assets, analytics, audio});
    std::string error;
    return app.BootIntoArea(&error) ? std::string() : error;
}

TEST(EnemyScene, ARoadOfFewerThanThreeWaypointsStopsTheSceneWithTheLayoutNamed) {
    EXPECT_EQ(BootError(2),
              "layout file layouts/Area1.json: the road has 2 waypoints; at least 3 are needed");
    EXPECT_NE(BootError(0).find("the road has 0 waypoints"), std::string::npos);
    EXPECT_EQ(BootError(3), "") << "three are enough";
}

}  // namespace
}  // namespace bv
