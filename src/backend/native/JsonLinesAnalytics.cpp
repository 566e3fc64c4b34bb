#include "backend/native/JsonLinesAnalytics.h"

namespace bv {

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::Send(const nlohmann::ordered_json& event) {
    if (!file_) return;
    std::string line = event.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace bv
