/*
 * Lets a test act as both the billing service and the ad network around one small game world. The
 * fakes record what they are asked and keep the listener or callbacks, and the test then calls
 * those to give the answer. MarketWorld owns the stores, log and analytics a manager is built on.
 * Time passes only through Advance, and storage is committed at the end of each frame it runs.
 */
#pragma once

// The purchase and ad managers on a bare world, with the billing service and the ad network played
// by the test.

#include <memory>
#include <string>
#include <vector>

#include "backend/native/FileAssets.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/AdNetwork.h"
#include "platform/Analytics.h"
#include "platform/Billing.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Popups.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"

namespace bv::testing {

class FakeBilling final : public BillingService {
  public:
    void Connect(BillingListener& l, const ServiceHost&) override {
        listener = &l;
        ++connects;
    }
    void Disconnect() override { listener = nullptr; }
    void Purchase(const PurchaseRequest& r) override { requests.push_back(r); }
    void Consume(const PurchaseRecord& p) override { consumed.push_back(p.token); }

    BillingListener* listener = nullptr;
    int connects = 0;
    std::vector<PurchaseRequest> requests;
    std::vector<std::string> consumed;
};

class FakeAdNetwork final : public AdNetwork {
  public:
    void Initialize(const ServiceHost&, std::function<void()> done) override {
        ++initializations;
        // Runs inside the call, so the caller's continuation is over before Initialize returns.
        if (done) done();
    }
    void Shutdown() override {}
    void Load(const std::string&, AdLoadCallbacks c) override {
        ++loads;
        // Replaces the callbacks of any earlier load, so Fill answers only the latest one.
        load = std::move(c);
        loaded = false;
    }
    bool IsLoaded() const override { return loaded; }
    void Show(AdShowCallbacks c) override {
        ++shows;
        show = std::move(c);
        loaded = false;
    }
    void Fill() {
        // Set before the callback, so code reacting to it already sees IsLoaded as true. Needs a
        // Load first; after the second one the id is "ad-2".
        loaded = true;
        load.loaded("ad-" + std::to_string(loads));
    }

    int initializations = 0, loads = 0, shows = 0;
    bool loaded = false;
    AdLoadCallbacks load;
    AdShowCallbacks show;
};

struct MarketWorld {
    explicit MarketWorld(MarketName market, PublisherEnum publisher = PublisherEnum::Pallorin)
        : build(BuildConstants::ForMarket(market)),
          assets(BRIMVALE_SOURCE_DIR "/assets"),
          layouts(assets),
          world(log),
          popups(layouts, log),
          gameAnalytics(analytics),
          metrix(analytics, publisher != PublisherEnum::Pallorin) {
        build.PUBLISHER = publisher;
        prefs = std::make_unique<PlayerPrefsManager>(storage.prefs, log, build, settings, &localization);
        // Added during construction, so it stands in the list before the hook of any manager built
        // later on this world. It captures this, so the object must stay where it was built.
        world.endOfFrame.push_back([this] { storage.Commit(); });
        popups.SetCanvas(&world.SceneRoot().CreateChild("Canvas"));
    }
    ServiceHost Host() { return ServiceHost{world, popups, localization}; }
    void Advance(double seconds) {
        // Rounds up to whole frames: a remainder shorter than kSimFrame still runs one, and zero
        // seconds runs none.
        for (Ticks left = SecondsToTicks(seconds); left > 0; left -= kSimFrame) world.Frame(kSimFrame);
    }
    // The events of one service and kind, in order.
    std::vector<nlohmann::ordered_json> Sent(const std::string& service, const std::string& kind) const {
        std::vector<nlohmann::ordered_json> out;
        for (const auto& e : analytics.Events())
            if (e.value("service", "") == service && e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    std::vector<std::string> DesignNames() const {
        std::vector<std::string> out;
        for (const auto& e : Sent("GameAnalytics", "design")) out.push_back(e["name"].get<std::string>());
        return out;
    }

    // Declaration order is construction order: assets before layouts, log before world, analytics
    // before the managers that report to it.
    BuildConstants build;
    Log log;
    Settings settings;
    Localization localization;
    MemoryStorage storage;
    FileAssets assets;
    LayoutLibrary layouts;
    World world;
    PopupManager popups;
    RecordingAnalytics analytics;
    GameAnalyticsManager gameAnalytics;
    MetrixManager metrix;
    std::unique_ptr<PlayerPrefsManager> prefs;
};

}  // namespace bv::testing
