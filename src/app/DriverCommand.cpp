/*
 * Turns one script line into a DriverCommand without touching the game. ParseDriverLine cuts the
 * comment, splits the rest into tokens and checks word counts, fixed words and ranges for the
 * command named first. The commands that end in free text (type, pref set, store set) split the
 * line a second time with a token limit, so that the text keeps its inner spaces and quotes. A
 * refusal fills the error and leaves the name, so callers must test the error before they use
 * other fields.
 */
#include "app/DriverCommand.h"

#include <cmath>
#include <cstdlib>

#include "platform/JsonInput.h"
#include "platform/NumberFit.h"

namespace bv {

namespace {

// A script saved on Windows ends its lines in \r\n; the \r is one more space. Every character is
// either a space or part of a token, so each pass of the loop below takes at least one.
bool IsBlank(char c) {
    // Compares plain characters, so the bytes of a UTF-8 name are not taken for blanks, whatever
    // the locale.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One command runs what it asks for before the next is read, so an amount of time has a ceiling:
// a game day of frames per advance (far more than any level lasts), ten years of wall clock.
constexpr double kMostAdvanceSeconds = 86400;
// Comes to 315576000, the number that the wallclock usage text repeats; the two change together.
constexpr double kMostWallclockSeconds = 10 * 365.25 * 86400;

// The whole token must be a number, so "5s" is refused while "1e3" passes. NaN has to be stopped
// here: it is neither below 0 nor above a limit, so it would slip through the callers' range
// tests.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Takes off one outer pair and leaves inner quotes alone. The length test keeps a single quote
// from counting as both ends.
std::string Unquoted(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

// Works on a copy, so the name and whatever was already parsed go back along with the message.
DriverCommand Refused(DriverCommand c, std::string message) {
    c.error = std::move(message);
    return c;
}

void ParsePref(const std::string& line, const std::vector<std::string>& t, DriverCommand& c) {
    const char* usage = "usage: pref get KEY | pref set KEY int|float|string VALUE";
    if (t.size() == 3 && t[1] == "get") {
        c.args = {"get", t[2]};
        return;
    }
    // The five parts are pref, set, the key, the type and the rest of the line as the value. A get
    // with extra words also comes here and ends in the usage message.
    auto parts = SplitCommand(line, 5);
    if (parts.size() != 5 || parts[1] != "set") {
        c.error = usage;
        return;
    }
    c.args = {"set", parts[2]};
    const std::string& type = parts[3];
    const std::string& value = parts[4];
    // Tested before any number is parsed, so a string value of 12 stays text.
    if (type == "string") {
        c.prefKind = DriverCommand::PrefKind::String;
        c.text = Unquoted(value);
        return;
    }
    double v;
    if (!ParseNumber(value, v)) {
        c.error = "pref set: " + value + " is not a number";
    } else if (type == "int") {
        c.prefKind = DriverCommand::PrefKind::Int;
        // "3.0" and "1e3" are whole and pass; 2.5 fails the floor test, and 3000000000 is whole
        // but above 2147483647. A double holds each 32-bit integer exactly, so nothing is lost on
        // the way.
        std::optional<std::int32_t> n = v == std::floor(v) ? FitWhole<std::int32_t>(v) : std::nullopt;
        if (!n) c.error = "pref set: " + value + " is not a 32-bit integer";
        c.intValue = n.value_or(0);
    } else if (type == "float") {
        c.prefKind = DriverCommand::PrefKind::Float;
        // A double past the float's range has no float to become.
        std::optional<float> f =
            FitFloat(v, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
        // 1e39, for example, is a finite double but too large for a float.
        if (!f) c.error = "pref set: " + value + " is not a 32-bit float";
        c.floatValue = f.value_or(0.0f);
    } else {
        c.error = usage;
    }
}

void ParseStore(const std::string& line, const std::vector<std::string>& t, DriverCommand& c) {
    if (t.size() == 3 && t[1] == "get") {
        c.args = {"get", t[2]};
        return;
    }
    auto parts = SplitCommand(line, 4);
    if (parts.size() != 4 || parts[1] != "set") {
        c.error = "usage: store get KEY | store set KEY JSON";
        return;
    }
    c.args = {"set", parts[2]};
    JsonInputError why;
    // The quotes are not taken off here, since they belong to a JSON string. What is kept is the
    // parsed value written out again, so { "a": 1 } is stored as {"a":1}.
    auto parsed = ParseJsonInput(parts[3], &why);
    if (!parsed)
        c.error = "store set: the value " + why.Describe();
    else
        c.text = parsed->dump();
}

}  // namespace

// A limit of 0 means none. With a limit of 3, a line of type, Name and "hello  big world" without
// its quotes gives three tokens, the last with both inner spaces.
std::vector<std::string> SplitCommand(const std::string& line, std::size_t maxTokens) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        // Blanks at the end of the line make no empty token.
        if (i >= line.size()) break;
        // True when the next token is the last one allowed. It takes the rest as it stands, quotes
        // included, which is why callers that want plain text use Unquoted.
        if (maxTokens && out.size() + 1 == maxTokens) {
            std::string rest = line.substr(i);
            while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
            out.push_back(rest);
            break;
        }
        std::string tok;
        // Quotes group only at the start of a token, and "" gives an empty one. Without a closing
        // quote the token runs to the end of the line.
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') tok += line[i++];
            // Steps over the closing quote. If there was none, i ends one past the size and the
            // outer loop stops.
            ++i;
        } else {
            while (i < line.size() && !IsBlank(line[i])) tok += line[i++];
        }
        out.push_back(tok);
    }
    return out;
}

DriverCommand ParseDriverLine(const std::string& rawLine) {
    std::string line = rawLine;
    // '#' starts a comment (outside quotes)
    bool quoted = false;
    // In tap "Slot #3" # open the second '#' starts the comment. It needs no space before it, so
    // an unquoted A#1 is cut to A.
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) {
            line.resize(i);
            break;
        }
    }
    DriverCommand c;
    auto t = SplitCommand(line);
    if (t.empty()) return c;
    c.name = t[0];
    const std::string& cmd = c.name;
    // Commands of a fixed number of words keep them all as arguments.
    auto words = [&](std::size_t count, const std::string& usage) {
        // The count includes the command itself, so 2 means one argument.
        if (t.size() != count) return Refused(c, usage);
        c.args.assign(t.begin() + 1, t.end());
        return c;
    };

    if (cmd == "advance") {
        if (t.size() != 2 || !ParseNumber(t[1], c.seconds) || c.seconds < 0 ||
            c.seconds > kMostAdvanceSeconds)
            return Refused(c, "usage: advance SECONDS, from 0 to 86400 (one game day) at a time");
        return c;
    }
    if (cmd == "wallclock") {
        // The token can be empty when written as "", so that is tested before its first character.
        // "+-5" parses as -5 and fails the test below, so the clock cannot be sent back.
        if (t.size() != 2 || t[1].empty() || t[1][0] != '+' || !ParseNumber(t[1].substr(1), c.seconds) ||
            c.seconds < 0 || c.seconds > kMostWallclockSeconds)
            return Refused(c, "usage: wallclock +SECONDS, from 0 to 315576000 (ten years) at a time");
        return c;
    }
    if (cmd == "app") {
        if (t.size() != 2 || (t[1] != "pause" && t[1] != "resume" && t[1] != "quit"))
            return Refused(c, "usage: app pause|resume|quit");
        c.args = {t[1]};
        return c;
    }
    if (cmd == "restart" || cmd == "release" || cmd == "state" || cmd == "log" || cmd == "events") return c;
    if (cmd == "tap" || cmd == "press" || cmd == "move") return words(2, "usage: " + cmd + " NAME");
    if (cmd == "drag") return words(3, "usage: drag FROM TO");
    if (cmd == "wait") {
        if (t.size() != 3 || t[1] != "scene") return Refused(c, "usage: wait scene NAME");
        // The word scene stays as the first argument, as Execute reads the name from the second.
        c.args = {t[1], t[2]};
        return c;
    }
    if (cmd == "node") return words(2, "usage: node NAME");
    if (cmd == "screenshot") return words(2, "usage: screenshot FILE");
    if (cmd == "key") {
        if (t.size() != 2 || t[1] != "back") return Refused(c, "usage: key back");
        c.args = {t[1]};
        return c;
    }
    if (cmd == "type") {
        // To clear a field the text is written as "", since a line that ends after the name has
        // two parts and is refused.
        auto parts = SplitCommand(line, 3);
        if (parts.size() != 3) return Refused(c, "usage: type NAME TEXT");
        c.args = {parts[1]};
        c.text = Unquoted(parts[2]);
        return c;
    }
    if (cmd == "pref") {
        ParsePref(line, t, c);
        return c;
    }
    if (cmd == "store") {
        ParseStore(line, t, c);
        return c;
    }
    if (cmd == "purchase") {
        double index;
        // Execute casts this number straight to a ProductEnum, so the range is held here. 2.5
        // fails the floor test.
        if (t.size() != 2 || !ParseNumber(t[1], index) || index < 0 || index > 18 ||
            index != std::floor(index))
            return Refused(c, "usage: purchase PRODUCT, the product's number from 0 to 18");
        c.intValue = static_cast<int>(index);
        return c;
    }
    if (cmd == "ad") {
        if (t.size() != 1) return Refused(c, "usage: ad");
        return c;
    }
    return Refused(c, "unknown command: " + cmd);
}

}  // namespace bv
