#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bv {

// Ends a handler's subscription when it goes, so a view that leaves the scene before the rules
// that raise its events is never called again. Movable, not copyable.
class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Cancel();
            cancel_ = std::exchange(other.cancel_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel() {
        if (cancel_) std::exchange(cancel_, {})();
    }
    // Keeps the handler for as long as the event lives.
    void Release() { cancel_ = {}; }

  private:
    std::function<void()> cancel_;
};

// A change event: handlers run in the order they subscribed. A handler added while the event is
// raised hears the next raise; one removed while it is raised is not called any more.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = state_->nextId++;
        state_->handlers.push_back({id, std::move(handler)});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock())
                std::erase_if(state->handlers, [id](auto& h) { return h.id == id; });
        });
    }

    // For handlers that live as long as the event's owner (the owner's own parts).
    void Listen(Handler handler) { Subscribe(std::move(handler)).Release(); }

    void Raise(Args... args) const {
        std::vector<std::uint64_t> ids;
        ids.reserve(state_->handlers.size());
        for (const auto& h : state_->handlers) ids.push_back(h.id);
        // Kept alive in case a handler destroys the event's owner.
        auto state = state_;
        for (std::uint64_t id : ids) {
            for (const auto& h : state->handlers) {
                if (h.id != id) continue;
                Handler call = h.handler;  // a copy: the handler may unsubscribe itself
                call(args...);
                break;
            }
        }
    }

    std::size_t HandlerCount() const { return state_->handlers.size(); }

  private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    struct State {
        std::uint64_t nextId = 1;
        std::vector<Entry> handlers;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace bv
