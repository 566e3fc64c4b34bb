#pragma once

#include <cstdio>
#include <string>

#include "platform/Analytics.h"

namespace bv {

// The desktop build's analytics service: every event appended as one JSON line to a file in the
// profile folder.
class JsonLinesAnalytics final : public AnalyticsSink {
  public:
    explicit JsonLinesAnalytics(const std::string& path);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    void Send(const nlohmann::ordered_json& event) override;
    bool IsOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace bv
