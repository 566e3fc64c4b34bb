/*
 * Runs an automation script against the game that AppHost holds: each line is parsed into a
 * DriverCommand, and Execute carries it out through the pointer, the stores or the host. The
 * parser has already checked word counts and ranges, so the branches index the arguments without
 * testing them again. Answers and errors leave through Print as one JSON line each, and a failed
 * command does not stop the script. Between commands the driver remembers only where its pointer
 * is and whether to quit.
 */
#include "app/Driver.h"

#include <istream>
#include <ostream>

#include "app/AppHost.h"
#include "app/DriverCommand.h"
#include "app/StateReport.h"
#include "context/AppContext.h"
#include "platform/JsonInput.h"
#include "platform/Node.h"
#include "platform/Stores.h"
#include "services/AdManager.h"
#include "services/IABManager.h"
#include "services/ProductIds.h"
#include "session/LevelManager.h"

namespace bv {

// An indent of -1 puts the object on one line, and JSON escapes line breaks inside strings, so a
// reader can split the output by lines.
std::string ScriptOutputLine(const nlohmann::ordered_json& j) {
    // Names and texts come from the script, the layouts and the store, in bytes that need not be
    // UTF-8: they are shown with U+FFFD in place of what is not, rather than ending the run.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Flushed line by line, so a program that reads through a pipe gets the answer before it sends its
// next command.
void Driver::Print(const nlohmann::ordered_json& j) {
    out_ << ScriptOutputLine(j) << "\n" << std::flush;
}

// Returns false, so that a branch can report and fail in one statement.
bool Driver::Fail(const std::string& message) {
    Print(nlohmann::ordered_json{{"error", message}});
    return false;
}

// One failure settles the exit status, though later lines still run. The quit flag is tested
// before getline, so no line is read after a quit.
int Driver::Run(std::istream& in) {
    bool ok = true;
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        if (!Execute(line)) ok = false;
        // The player quit through the game's own prompt: the script ends there, as the app would.
        if (host_.App().QuitRequested()) quit_ = true;
    }
    return ok ? 0 : 1;
}

bool Driver::Execute(const std::string& line) {
    const DriverCommand c = ParseDriverLine(line);
    // Comes before the other fields are used: a refused command still carries its name and may
    // have arguments filled in part. A blank or comment line has no name and counts as a success.
    if (!c.error.empty()) return Fail(c.error);
    if (c.name.empty()) return true;
    const std::string& cmd = c.name;
    GameApp& app = host_.App();

    // Looks the node up at the moment of the command and reads where it is then. When the name is
    // not found it leaves the position as it was.
    auto centreOf = [&](const std::string& name, Vec2& at) {
        Node* n = ResolveNode(app, name);
        if (!n) return false;
        at = n->WorldPosition();
        return true;
    };

    if (cmd == "advance") {
        host_.Advance(c.seconds);
        return true;
    }
    if (cmd == "wallclock") {
        host_.MoveWallClock(c.seconds);
        return true;
    }
    if (cmd == "app") {
        // The parser lets through pause, resume and quit alone, so the last branch is quit.
        if (c.args[0] == "pause") {
            app.Pause();
        } else if (c.args[0] == "resume") {
            app.Resume();
        } else {
            app.Quit();
            quit_ = true;
        }
        return true;
    }
    // Runs frames until the named scene is in place (its fader may still be uncovering it; taps go
    // through then), as a player waits for the loading to end.
    if (cmd == "wait") {
        const std::string& scene = c.args[1];
        constexpr double kLongestWait = 60;
        // Counts game time in frames, not real time: the limit is about 3600 frames, however fast
        // they run.
        for (double waited = 0; waited < kLongestWait; waited += 1.0 / 60) {
            const bool there = host_.App().SceneName() == scene && !host_.App().Levels().Changing();
            // One frame more: the scene's managers have started, so its screen shows what it will.
            host_.Advance(1.0 / 60);
            if (there) return true;
        }
        return Fail("wait scene " + scene + ": still in " + host_.App().SceneName() + " after 60 s");
    }
    if (cmd == "restart") {
        std::string error;
        // The app reference was fetched before the restart, so it must not be used after this
        // call.
        if (!host_.Restart(&error)) return Fail("restart failed: " + error);
        return true;
    }
    if (cmd == "tap" || cmd == "press") {
        Vec2 at;
        // A missing node fails before the pointer is touched. A tap presses and releases at one
        // point with no frame between; a press stays down for later move and release commands.
        if (!centreOf(c.args[0], at)) return Fail("no node " + c.args[0]);
        app.GetWorld().Pointer().Press(at);
        if (cmd == "tap") app.GetWorld().Pointer().Release(at);
        pointerAt_ = at;
        return true;
    }
    if (cmd == "move") {
        Vec2 to;
        auto& pointer = app.GetWorld().Pointer();
        if (!pointer.IsDown()) return Fail("move: nothing is pressed");
        if (!centreOf(c.args[0], to)) return Fail("no node " + c.args[0]);
        // In steps, as a finger travels: a held tower starts its drag once past the threshold.
        const Vec2 from = pointerAt_;
        // From x = 0 to x = 80 the pointer stops at 10, 20 and so on to 80. The last step has
        // factor 1, so it ends on the target. No frame runs between the steps.
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) pointer.Move(from + (to - from) * (static_cast<float>(i) / steps));
        pointerAt_ = to;
        return true;
    }
    if (cmd == "release") {
        if (!app.GetWorld().Pointer().IsDown()) return Fail("release: nothing is pressed");
        // Lets go where the driver last put the pointer, even if the node there has moved since.
        app.GetWorld().Pointer().Release(pointerAt_);
        return true;
    }
    // Both ends are found before the press, so a missing target does not leave the pointer held
    // down. The stored pointer position is left alone, since the next press sets it anew.
    if (cmd == "drag") {
        Vec2 from, to;
        if (!centreOf(c.args[0], from)) return Fail("no node " + c.args[0]);
        if (!centreOf(c.args[1], to)) return Fail("no node " + c.args[1]);
        auto& pointer = app.GetWorld().Pointer();
        pointer.Press(from);
        // A few steps so the drag starts past the threshold and follows a path like a finger's.
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            float k = static_cast<float>(i) / steps;
            pointer.Move(from + (to - from) * k);
        }
        // When the ends are no further apart than the threshold, the steps above cannot start a
        // drag. One move of twice the threshold to the side does, and the release is still at the
        // target.
        if (Distance(from, to) <= PointerInput::kDragThreshold) pointer.Move(from + Vec2{PointerInput::kDragThreshold * 2, 0});
        pointer.Release(to);
        return true;
    }
    if (cmd == "key") {
        app.BackKey();
        return true;
    }
    if (cmd == "type") {
        Node* n = ResolveNode(app, c.args[0]);
        if (!n || !n->inputField) return Fail("no input field " + c.args[0]);
        // The whole text is replaced at once and the handler called once, not for each character.
        // The value is set first, so a handler that reads the field finds the new text.
        n->inputField->value = c.text;
        if (n->inputField->onChanged) n->inputField->onChanged(c.text);
        n->Touch();
        return true;
    }
    if (cmd == "state") {
        Print(BuildStateReport(app));
        return true;
    }
    if (cmd == "node") {
        Print(BuildNodeReport(app, c.args[0]));
        return true;
    }
    if (cmd == "pref") {
        PrefStore& prefs = app.Services().storage.Prefs();
        const std::string& key = c.args[1];
        if (c.args[0] == "get") {
            // An absent key is an answer, not a failure: exists is false, and type and value stay
            // null, so the object has the same fields either way.
            nlohmann::ordered_json j{
                {"key", key}, {"exists", prefs.HasKey(key)}, {"type", nullptr}, {"value", nullptr}};
            // The type is asked first because each type has its own getter.
            if (auto type = prefs.TypeOf(key)) {
                if (*type == PrefType::Int) {
                    j["type"] = "int";
                    if (auto v = prefs.GetInt(key)) j["value"] = *v;
                } else if (*type == PrefType::Float) {
                    j["type"] = "float";
                    if (auto v = prefs.GetFloat(key)) j["value"] = *v;
                } else {
                    j["type"] = "string";
                    if (auto v = prefs.GetString(key)) j["value"] = *v;
                }
            }
            Print(j);
        } else if (c.prefKind == DriverCommand::PrefKind::Int) {
            prefs.SetInt(key, c.intValue);
        } else if (c.prefKind == DriverCommand::PrefKind::Float) {
            prefs.SetFloat(key, c.floatValue);
        } else {
            prefs.SetString(key, c.text);
        }
        return true;
    }
    if (cmd == "store") {
        KeyedStore& store = app.Services().storage.Keyed();
        const std::string& key = c.args[1];
        if (c.args[0] == "get") {
            nlohmann::ordered_json j{{"key", key}, {"exists", store.HasKey(key)}, {"value", nullptr}};
            if (auto v = store.Get(key)) {
                // Text that parses is shown as JSON, anything else as a plain string, so the
                // answer is valid JSON in both cases.
                auto parsed = ParseJsonInput<nlohmann::ordered_json>(*v);
                j["value"] = parsed ? std::move(*parsed) : nlohmann::ordered_json(*v);
            }
            Print(j);
        } else {
            store.Set(key, c.text);
        }
        return true;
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
    // What a shop or an ad button would ask for; the answer prints when the market or network gives it.
    if (cmd == "purchase") {
        // The command succeeds once the request is made, so its outcome does not change the exit
        // status. The callback keeps this driver's pointer, so the driver must live until it has
        // run.
        app.Context().iab.Purchase(
            [this](ProductEnum p) {
                Print(nlohmann::ordered_json{{"purchased", ProductEnumName(p)}});
            },
            static_cast<ProductEnum>(c.intValue));
        return true;
    }
    if (cmd == "ad") {
        // Like the purchase: the reward may print among the answers of later commands, and the
        // callback needs the driver alive.
        app.Context().ads.ShowAd(
            [this](RewardType r) {
                Print(nlohmann::ordered_json{{"adReward", RewardTypeName(r)}});
            },
            RewardType::Default);
        return true;
    }
    if (cmd == "screenshot") {
        std::string error;
        if (!host_.Screenshot(c.args[0], &error)) return Fail(error);
        return true;
    }
    // The parser refuses unknown names itself, so this is reached when a command was added there
    // without a branch here.
    return Fail("unknown command: " + cmd);
}

}  // namespace bv
