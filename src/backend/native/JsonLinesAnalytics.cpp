#include "backend/native/JsonLinesAnalytics.h"

namespace bv {

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::Send(const nlohmann::ordered_json& event) {
    if (!file_) return;
    // A name typed by the player or read from a damaged store may not be UTF-8; the line still goes.
    std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

}  // namespace bv
