#pragma once

// What the trigger-zone tests listen with: every notification as an "enter A b" line.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Node.h"
#include "platform/TriggerZones.h"

namespace bv::testing {

using Events = std::vector<std::string>;

// Writes "enter A b" lines: the kind, the zone told, and the name of the other zone's node.
class Recorder : public TriggerListener {
  public:
    Recorder(Events* log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnTriggerEnter(const TriggerContact& c) override { Write("enter", c); }
    void OnTriggerStay(const TriggerContact& c) override { Write("stay", c); }
    void OnTriggerExit(const TriggerContact& c) override { Write("leave", c); }
    // Runs after the line is written, so a test can act from inside a notification.
    std::function<void(const char* kind, const TriggerContact&)> then;

  private:
    void Write(const char* kind, const TriggerContact& c) {
        log_->push_back(std::string(kind) + " " + name_ + " " + (c.otherNode ? c.otherNode->name : "?"));
        if (then) then(kind, c);
    }
    Events* log_;
    std::string name_;
};

}  // namespace bv::testing
