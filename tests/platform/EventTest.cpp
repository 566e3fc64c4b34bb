// Change events: a handler that went is never called again, also when it goes during a raise.
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bv {
namespace {

TEST(Event, HandlersRunInOrderUntilTheirSubscriptionGoes) {
    Event<int> changed;
    std::vector<std::string> heard;
    Subscription first = changed.Subscribe([&](int v) { heard.push_back("a" + std::to_string(v)); });
    {
        Subscription second = changed.Subscribe([&](int v) { heard.push_back("b" + std::to_string(v)); });
        changed.Raise(1);
    }
    changed.Raise(2);
    first.Cancel();
    changed.Raise(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(changed.HandlerCount(), 0u);
}

TEST(Event, AHandlerRemovedDuringARaiseIsNotCalledAndOneAddedWaitsForTheNext) {
    Event<> changed;
    std::vector<std::string> heard;
    std::optional<Subscription> later;
    Subscription added;
    Subscription first = changed.Subscribe([&] {
        heard.push_back("first");
        later.reset();  // the view after this one leaves the scene
        if (heard.size() == 1) added = changed.Subscribe([&] { heard.push_back("added"); });
    });
    later = changed.Subscribe([&] { heard.push_back("later"); });
    changed.Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    changed.Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    Subscription kept;
    int calls = 0;
    {
        auto changed = std::make_unique<Event<>>();
        kept = changed->Subscribe([&] { ++calls; });
        changed->Raise();
    }
    kept.Cancel();  // the event is gone: nothing to do, nothing to crash
    EXPECT_EQ(calls, 1);

    Subscription moved;
    Event<> again;
    {
        Subscription s = again.Subscribe([&] { ++calls; });
        moved = std::move(s);
    }
    again.Raise();
    EXPECT_EQ(calls, 2) << "a moved subscription keeps its handler";
}

}  // namespace
}  // namespace bv
