#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Event.h"

namespace bv {

// Where analytics events go: on a phone the services' SDKs, here a local JSON-lines log and, for
// the driver and tests, a recorder. An event is an object with "service" ("GameAnalytics",
// "Metrix", "Firebase"), "kind" ("resource", "progression", "design", "ad", "business") and the
// event's own fields.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Send(const nlohmann::ordered_json& event) = 0;
};

class RecordingAnalytics final : public AnalyticsSink {
public:
    void Send(const nlohmann::ordered_json& event) override { events_.push_back(event); }
    const std::vector<nlohmann::ordered_json>& Events() const { return events_; }
    // Events since the last call (the driver's "events").
    std::vector<nlohmann::ordered_json> TakeRecent() {
        std::vector<nlohmann::ordered_json> out(events_.begin() + static_cast<std::ptrdiff_t>(taken_), events_.end());
        taken_ = events_.size();
        return out;
    }

private:
    std::vector<nlohmann::ordered_json> events_;
    std::size_t taken_ = 0;
};

// The analytics service's remotely configured values: text by key, known once the service has
// fetched them. Updated is raised whenever a new set has arrived.
class AnalyticsRemoteValues {
  public:
    virtual ~AnalyticsRemoteValues() = default;
    virtual bool IsReady() const = 0;
    // The value of `key`, or `fallback` when the set has no such key.
    virtual std::string Value(const std::string& key, const std::string& fallback) const = 0;
    Event<> Updated;
};

// Sends every event to each of several sinks.
class AnalyticsFanOut final : public AnalyticsSink {
public:
    void Add(AnalyticsSink* sink) { sinks_.push_back(sink); }
    void Send(const nlohmann::ordered_json& event) override {
        for (auto* s : sinks_) s->Send(event);
    }

private:
    std::vector<AnalyticsSink*> sinks_;
};

}  // namespace bv
