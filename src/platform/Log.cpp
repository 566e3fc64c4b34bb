/*
 * Stores lines up to a limit and passes each new one to the sinks. taken_ is the index in lines_
 * up to which TakeRecent has read, so code that removes lines has to move it too.
 */
#include "platform/Log.h"

namespace bv {

void Log::Write(LogLevel level, std::string_view text) {
    if (lines_.size() >= kKeep) {
        // Keep the newer half; what the driver has not taken yet is kept as far as possible.
        std::size_t drop = kKeep / 2;
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
        // With drop at 10000, a taken_ of 15000 becomes 5000 and marks the same line; one of 4000
        // becomes 0, and 6000 unread lines are lost.
        taken_ = taken_ > drop ? taken_ - drop : 0;
    }
    lines_.push_back({level, std::string(text)});
    for (auto& sink : sinks_) sink(lines_.back());
}

std::vector<LogLine> Log::TakeRecent() {
    std::vector<LogLine> out(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    taken_ = lines_.size();
    return out;
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    lines_.clear();
    taken_ = 0;
}

std::string Log::Format(const LogLine& line) {
    switch (line.level) {
        case LogLevel::Error: return "[error] " + line.text;
        case LogLevel::Warning: return "[warning] " + line.text;
        default: return line.text;
    }
}

}  // namespace bv
