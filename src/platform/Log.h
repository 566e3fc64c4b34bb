#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bv {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Plain text lines, as the game writes them. Lines are kept for readers that ask (the driver's
// "log" command, tests) and passed to sinks (standard error, a file).
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    // Lines written since the last call (the driver's "log").
    std::vector<LogLine> TakeRecent();
    // Every line kept so far, without consuming them.
    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void Clear();

    // Error lines carry this mark when written out, so a reader can tell them apart.
    static std::string Format(const LogLine& line);

private:
    std::vector<LogLine> lines_;
    std::size_t taken_ = 0;
    std::vector<Sink> sinks_;
    static constexpr std::size_t kKeep = 20000;
};

}  // namespace bv
