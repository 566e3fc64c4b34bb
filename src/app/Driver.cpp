#include "app/Driver.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/AppHost.h"
#include "app/StateReport.h"
#include "platform/JsonInput.h"
#include "platform/Node.h"
#include "platform/Stores.h"

namespace bv {

namespace {

// A script saved on Windows ends its lines in \r\n; the \r is one more space. Every character is
// either a space or part of a token, so each pass of the loop below takes at least one.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::vector<std::string> SplitCommand(const std::string& line, std::size_t maxTokens) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i >= line.size()) break;
        if (maxTokens && out.size() + 1 == maxTokens) {
            std::string rest = line.substr(i);
            while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
            out.push_back(rest);
            break;
        }
        std::string tok;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') tok += line[i++];
            ++i;
        } else {
            while (i < line.size() && !IsBlank(line[i])) tok += line[i++];
        }
        out.push_back(tok);
    }
    return out;
}

namespace {

// One command runs what it asks for before the next is read, so an amount of time has a ceiling:
// a game day of frames per advance (far more than any level lasts), ten years of wall clock.
constexpr double kMostAdvanceSeconds = 86400;
constexpr double kMostWallclockSeconds = 10 * 365.25 * 86400;

bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

}  // namespace

void Driver::Print(const nlohmann::ordered_json& j) { out_ << j.dump() << "\n" << std::flush; }

bool Driver::Fail(const std::string& message) {
    Print(nlohmann::ordered_json{{"error", message}});
    return false;
}

int Driver::Run(std::istream& in) {
    bool ok = true;
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        if (!Execute(line)) ok = false;
    }
    return ok ? 0 : 1;
}

bool Driver::Execute(const std::string& rawLine) {
    std::string line = rawLine;
    // '#' starts a comment (outside quotes)
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) {
            line.resize(i);
            break;
        }
    }
    auto t = SplitCommand(line);
    if (t.empty()) return true;
    const std::string& cmd = t[0];
    GameApp& app = host_.App();

    auto centreOf = [&](const std::string& name, Vec2& at) {
        Node* n = ResolveNode(app, name);
        if (!n) return false;
        at = n->WorldPosition();
        return true;
    };

    if (cmd == "advance") {
        double s;
        if (t.size() != 2 || !ParseNumber(t[1], s) || s < 0 || s > kMostAdvanceSeconds)
            return Fail("usage: advance SECONDS, from 0 to 86400 (one game day) at a time");
        host_.Advance(s);
        return true;
    }
    if (cmd == "wallclock") {
        double s;
        if (t.size() != 2 || t[1].empty() || t[1][0] != '+' || !ParseNumber(t[1].substr(1), s) || s < 0 ||
            s > kMostWallclockSeconds)
            return Fail("usage: wallclock +SECONDS, from 0 to 315576000 (ten years) at a time");
        host_.MoveWallClock(s);
        return true;
    }
    if (cmd == "app") {
        if (t.size() != 2) return Fail("usage: app pause|resume|quit");
        if (t[1] == "pause") app.Pause();
        else if (t[1] == "resume") app.Resume();
        else if (t[1] == "quit") {
            app.Quit();
            quit_ = true;
        } else
            return Fail("usage: app pause|resume|quit");
        return true;
    }
    if (cmd == "restart") {
        std::string error;
        if (!host_.Restart(&error)) return Fail("restart failed: " + error);
        return true;
    }
    if (cmd == "tap" || cmd == "press") {
        Vec2 at;
        if (t.size() != 2) return Fail("usage: " + cmd + " NAME");
        if (!centreOf(t[1], at)) return Fail("no node " + t[1]);
        app.GetWorld().Pointer().Press(at);
        if (cmd == "tap") app.GetWorld().Pointer().Release(at);
        pointerAt_ = at;
        return true;
    }
    if (cmd == "move") {
        Vec2 to;
        if (t.size() != 2) return Fail("usage: move NAME");
        auto& pointer = app.GetWorld().Pointer();
        if (!pointer.IsDown()) return Fail("move: nothing is pressed");
        if (!centreOf(t[1], to)) return Fail("no node " + t[1]);
        // In steps, as a finger travels: a held tower starts its drag once past the threshold.
        const Vec2 from = pointerAt_;
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) pointer.Move(from + (to - from) * (static_cast<float>(i) / steps));
        pointerAt_ = to;
        return true;
    }
    if (cmd == "release") {
        if (!app.GetWorld().Pointer().IsDown()) return Fail("release: nothing is pressed");
        app.GetWorld().Pointer().Release(pointerAt_);
        return true;
    }
    if (cmd == "drag") {
        Vec2 from, to;
        if (t.size() != 3) return Fail("usage: drag FROM TO");
        if (!centreOf(t[1], from)) return Fail("no node " + t[1]);
        if (!centreOf(t[2], to)) return Fail("no node " + t[2]);
        auto& pointer = app.GetWorld().Pointer();
        pointer.Press(from);
        // A few steps so the drag starts past the threshold and follows a path like a finger's.
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            float k = static_cast<float>(i) / steps;
            pointer.Move(from + (to - from) * k);
        }
        if (Distance(from, to) <= PointerInput::kDragThreshold) pointer.Move(from + Vec2{PointerInput::kDragThreshold * 2, 0});
        pointer.Release(to);
        return true;
    }
    if (cmd == "key") {
        if (t.size() != 2 || t[1] != "back") return Fail("usage: key back");
        app.BackKey();
        return true;
    }
    if (cmd == "type") {
        auto parts = SplitCommand(line, 3);
        if (parts.size() != 3) return Fail("usage: type NAME TEXT");
        Node* n = ResolveNode(app, parts[1]);
        if (!n || !n->inputField) return Fail("no input field " + parts[1]);
        std::string text = parts[2];
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        n->inputField->value = text;
        if (n->inputField->onChanged) n->inputField->onChanged(text);
        n->Touch();
        return true;
    }
    if (cmd == "state") {
        Print(BuildStateReport(app));
        return true;
    }
    if (cmd == "node") {
        if (t.size() != 2) return Fail("usage: node NAME");
        Print(BuildNodeReport(app, t[1]));
        return true;
    }
    if (cmd == "pref") {
        PrefStore& prefs = app.Services().storage.Prefs();
        if (t.size() == 3 && t[1] == "get") {
            nlohmann::ordered_json j{{"key", t[2]}, {"exists", prefs.HasKey(t[2])}, {"type", nullptr}, {"value", nullptr}};
            if (auto type = prefs.TypeOf(t[2])) {
                if (*type == PrefType::Int) {
                    j["type"] = "int";
                    if (auto v = prefs.GetInt(t[2])) j["value"] = *v;
                } else if (*type == PrefType::Float) {
                    j["type"] = "float";
                    if (auto v = prefs.GetFloat(t[2])) j["value"] = *v;
                } else {
                    j["type"] = "string";
                    if (auto v = prefs.GetString(t[2])) j["value"] = *v;
                }
            }
            Print(j);
            return true;
        }
        auto parts = SplitCommand(line, 5);
        if (parts.size() == 5 && parts[1] == "set") {
            const std::string& key = parts[2];
            const std::string& type = parts[3];
            std::string value = parts[4];
            if (type == "string") {
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
                prefs.SetString(key, value);
                return true;
            }
            double v;
            if (!ParseNumber(value, v)) return Fail("pref set: " + value + " is not a number");
            if (type == "int") {
                if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
                    return Fail("pref set: " + value + " is not a 32-bit integer");
                prefs.SetInt(key, static_cast<std::int32_t>(v));
            } else if (type == "float") {
                prefs.SetFloat(key, static_cast<float>(v));
            } else {
                return Fail("usage: pref set KEY int|float|string VALUE");
            }
            return true;
        }
        return Fail("usage: pref get KEY | pref set KEY int|float|string VALUE");
    }
    if (cmd == "store") {
        KeyedStore& store = app.Services().storage.Keyed();
        if (t.size() == 3 && t[1] == "get") {
            nlohmann::ordered_json j{{"key", t[2]}, {"exists", store.HasKey(t[2])}, {"value", nullptr}};
            if (auto v = store.Get(t[2])) {
                auto parsed = ParseJsonInput<nlohmann::ordered_json>(*v);
                j["value"] = parsed ? std::move(*parsed) : nlohmann::ordered_json(*v);
            }
            Print(j);
            return true;
        }
        auto parts = SplitCommand(line, 4);
        if (parts.size() == 4 && parts[1] == "set") {
            JsonInputError why;
            auto parsed = ParseJsonInput(parts[3], &why);
            if (!parsed) return Fail("store set: the value " + why.Describe());
            store.Set(parts[2], parsed->dump());
            return true;
        }
        return Fail("usage: store get KEY | store set KEY JSON");
    }
    if (cmd == "log") {
        nlohmann::json lines = nlohmann::json::array();
        for (auto& l : host_.GetLog().TakeRecent()) lines.push_back(Log::Format(l));
        Print(nlohmann::ordered_json{{"log", lines}});
        return true;
    }
    if (cmd == "events") {
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        for (auto& e : host_.Events().TakeRecent()) events.push_back(e);
        Print(nlohmann::ordered_json{{"events", events}});
        return true;
    }
    if (cmd == "screenshot") {
        if (t.size() != 2) return Fail("usage: screenshot FILE");
        std::string error;
        if (!host_.Screenshot(t[1], &error)) return Fail(error);
        return true;
    }
    return Fail("unknown command: " + cmd);
}

}  // namespace bv
