#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Node.h"
#include "platform/TriggerZones.h"
#include "support/ZoneRecorder.h"

namespace bv {
namespace {

using testing::Events;
using testing::Recorder;

// Like the game's traps and shots: cares when an enemy arrives or goes, not while it stays.
class ArrivalsOnly : public TriggerListener {
  public:
    explicit ArrivalsOnly(Events* log) : log_(log) {}
    void OnTriggerEnter(const TriggerContact& c) override { log_->push_back("enter " + c.otherNode->name); }
    void OnTriggerExit(const TriggerContact& c) override { log_->push_back("leave " + c.otherNode->name); }

  private:
    Events* log_;
};

struct Lcg {
    std::uint64_t s;
    float Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((s >> 40) & 0xffffff) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

ZoneShape Shape(bool box, float a, float b) {
    ZoneShape s;
    if (box) {
        s.kind = ZoneShape::Kind::Box;
        s.size = {a, b};
    } else {
        s.radius = a;
    }
    return s;
}

// The same arithmetic as the module (a circle as a box of no size with round corners), so that a
// pair right at touching distance rounds alike.
bool Overlaps(Vec2 pa, const ZoneShape& a, Vec2 pb, const ZoneShape& b) {
    auto box = [](const ZoneShape& s) {
        return s.kind == ZoneShape::Kind::Circle ? Vec2{0, 0} : Vec2{s.size.x * 0.5f, s.size.y * 0.5f};
    };
    auto round = [](const ZoneShape& s) { return s.kind == ZoneShape::Kind::Circle ? s.radius : 0.0f; };
    float dx = std::max(std::abs(pa.x - pb.x) - (box(a).x + box(b).x), 0.0f);
    float dy = std::max(std::abs(pa.y - pb.y) - (box(a).y + box(b).y), 0.0f);
    float r = round(a) + round(b);
    return dx * dx + dy * dy <= r * r;
}

// A level in motion: most zones stand still (ranges, traps) or creep (enemies, which stop, turn and
// slow down now and then), some fly (shots),
// some jump, some move with their group, and zones are switched off and on, resized, added on top
// of others and removed. Layer 1 has all of these, layer 2 only the still and the creeping, layer 4
// only the still ones, so that listeners of the slow layers keep what they found for long. However
// long they keep it, each step's reports must equal a test of every pair in that step.
void PlayLevel(std::uint64_t seed) {
    struct Item {
        ZoneId id;
        Node* node;
        Node* group;  // the node's parent, or null
        ZoneShape shape;
        std::uint32_t layer, mask;
        bool listens;
        bool active = true;
        bool removed = false;
        Vec2 velocity;
        Vec2 resting;  // a creeper's velocity while it stands
        int kind;      // 0 still, 1 creeping, 2 flying, 3 jumping
    };
    Lcg rng{seed};
    TriggerZones zones;
    Events log;
    std::deque<Node> roots;
    std::deque<Recorder> recorders;
    std::vector<Item> items;
    std::vector<Node*> groups;
    for (int g = 0; g < 3; ++g) {
        Node& group = roots.emplace_back("group" + std::to_string(g));
        group.SetLocalPosition({rng.Range(-6, 6), rng.Range(-8, 8)});
        groups.push_back(&group);
    }
    const std::uint32_t masks[] = {0b001, 0b010, 0b100, 0b110, 0b011, ~0u, 0b100, 0b010, 0};
    auto add = [&](int n, const Vec2* at) {
        Item it;
        std::uint32_t layer = 1u << (n % 3);
        bool inGroup = layer == 1 && n % 9 == 3;
        std::string name = "z" + std::to_string(n);
        it.group = inGroup ? groups[static_cast<std::size_t>(n) % groups.size()] : nullptr;
        it.node = inGroup ? &it.group->CreateChild(name) : &roots.emplace_back(name);
        it.node->SetLocalPosition(at        ? *at
                                  : inGroup ? Vec2{rng.Range(-2, 2), rng.Range(-2, 2)}
                                            : Vec2{rng.Range(-10, 10), rng.Range(-14, 14)});
        float kind = rng.Next();
        it.kind = kind < 0.4f ? 0 : kind < 0.75f ? 1 : kind < 0.9f ? 2 : 3;
        if (layer == 2 && it.kind > 1) it.kind = 1;
        if (layer == 4 || inGroup) it.kind = 0;
        float speed = it.kind == 1 ? rng.Range(0.005f, 0.03f) : it.kind == 2 ? rng.Range(0.12f, 0.3f) : 0;
        it.velocity = {speed * rng.Range(-1, 1), speed * rng.Range(-1, 1)};
        bool box = rng.Next() < 0.25f;
        float size = rng.Next() < 0.1f ? rng.Range(2, 5) : rng.Range(0.1f, 0.8f);
        it.shape = Shape(box, size, rng.Range(0.2f, 2.0f));
        it.shape.offset = {rng.Range(-0.2f, 0.2f), rng.Range(-0.2f, 0.2f)};
        it.layer = layer;
        it.mask = masks[static_cast<std::size_t>(n / 3) % std::size(masks)];
        it.listens = n % 11 != 10;
        ZoneDesc d;
        d.node = it.node;
        d.shape = it.shape;
        d.layer = it.layer;
        d.mask = it.mask;
        if (it.listens) d.listener = &recorders.emplace_back(&log, name);
        it.id = zones.Add(d);
        items.push_back(it);
    };
    for (int n = 0; n < 120; ++n) add(n, nullptr);

    auto worldOf = [](const Item& it) {
        Vec2 p = it.node->LocalPosition();
        if (it.group) p = it.group->LocalPosition() + p;
        return p;
    };
    auto present = [](const Item& it) {
        return !it.removed && it.active && it.node->ActiveSelf() && (!it.group || it.group->ActiveSelf());
    };
    auto pick = [&] {
        return static_cast<std::size_t>(rng.Range(0, static_cast<float>(items.size()) - 0.5f));
    };

    std::set<std::pair<std::size_t, std::size_t>> before;
    int reported = 0;
    for (int step = 0; step < 400; ++step) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& it = items[i];
            if (it.removed) continue;
            if (it.kind == 3 && (step + static_cast<int>(i)) % 40 == 0)
                it.node->SetLocalPosition({rng.Range(-10, 10), rng.Range(-14, 14)});
            // Creepers walk like enemies: straight on at one pace, now and then stopping for a
            // while, turning a corner or slowing down.
            const int beat = step + 7 * static_cast<int>(i);
            if (it.kind == 1 && beat % 37 == 0) std::swap(it.velocity, it.resting);
            if (it.kind == 1 && beat % 53 == 0) it.velocity = {-it.velocity.y, it.velocity.x};
            if (it.kind == 1 && beat % 71 == 0) it.velocity = it.velocity * 0.5f;
            it.node->SetLocalPosition(it.node->LocalPosition() + it.velocity);
            if (std::abs(it.node->LocalPosition().x) > 11) it.velocity.x = -it.velocity.x;
            if (std::abs(it.node->LocalPosition().y) > 15) it.velocity.y = -it.velocity.y;
        }
        Node* group = groups[static_cast<std::size_t>(step) % groups.size()];
        group->SetLocalPosition(group->LocalPosition() + Vec2{0.02f, 0});
        if (step % 50 == 25) groups[1]->SetActive(!groups[1]->ActiveSelf());
        if (step % 5 == 3) {
            Item& it = items[pick()];
            if (!it.removed) {
                it.active = !it.active;
                zones.SetActive(it.id, it.active);
            }
        }
        if (step % 4 == 1) {
            Item& it = items[pick()];
            if (!it.removed) {
                it.shape = Shape(it.shape.kind == ZoneShape::Kind::Box, rng.Range(0.1f, 2.5f),
                                 rng.Range(0.2f, 2.5f));
                zones.SetShape(it.id, it.shape);
            }
        }
        std::set<std::size_t> gone;
        if (step % 31 == 30) {
            std::size_t victim = pick();
            if (!items[victim].removed) {
                zones.Remove(items[victim].id);
                items[victim].removed = true;
                gone.insert(victim);
            }
        }
        if (step % 7 == 6) {
            // A newcomer where another zone stands, or close enough to meet it soon.
            const Item& host = items[pick()];
            Vec2 at = worldOf(host);
            if (step % 2) at = at + Vec2{rng.Range(-1.2f, 1.2f), rng.Range(-1.2f, 1.2f)};
            add(static_cast<int>(items.size()), &at);
        }

        std::set<std::pair<std::size_t, std::size_t>> now;
        for (std::size_t a = 0; a < items.size(); ++a) {
            const Item& A = items[a];
            if (!A.listens || A.mask == 0 || !present(A)) continue;
            for (std::size_t b = 0; b < items.size(); ++b) {
                const Item& B = items[b];
                if (b != a && (A.mask & B.layer) && present(B) &&
                    Overlaps(worldOf(A) + A.shape.offset, A.shape, worldOf(B) + B.shape.offset, B.shape))
                    now.insert({a, b});
            }
        }
        // Removing a zone reports no leave: its pairs are forgotten.
        std::erase_if(before,
                      [&](const auto& p) { return gone.contains(p.first) || gone.contains(p.second); });
        auto line = [&](const char* kind, std::pair<std::size_t, std::size_t> p) {
            return std::string(kind) + " " + items[p.first].node->name + " " + items[p.second].node->name;
        };
        Events expected;
        for (const auto& p : now)
            if (!before.contains(p)) expected.push_back(line("enter", p));
        for (const auto& p : now)
            if (before.contains(p)) expected.push_back(line("stay", p));
        for (const auto& p : before)
            if (!now.contains(p)) expected.push_back(line("leave", p));
        log.clear();
        zones.Step();
        ASSERT_EQ(log, expected) << "seed " << seed << " step " << step;
        reported += static_cast<int>(log.size());
        before = std::move(now);
    }
    EXPECT_GT(reported, 400 * 30);  // busy enough to mean something
}

TEST(TriggerZonesSteps, WhatListenersKeepMatchesATestOfAllPairsEveryStep) {
    for (std::uint64_t seed : {777u, 4242u, 31337u}) PlayLevel(seed);
}

ZoneDesc Circle(Node& node, float radius, TriggerListener* listener, std::uint32_t layer = 1,
                std::uint32_t mask = ~0u) {
    ZoneDesc d;
    d.node = &node;
    d.shape.radius = radius;
    d.listener = listener;
    d.layer = layer;
    d.mask = mask;
    return d;
}

TEST(TriggerZonesSteps, AListenerWithoutStaysHearsArrivalsAndDeparturesAndItsZoneMayChangeHands) {
    TriggerZones zones;
    Events arrivals, heard;
    ArrivalsOnly trap(&arrivals);
    Recorder range(&heard, "range");
    Node trapNode("trap"), rangeNode("range"), enemy("enemy");
    // The trap and the range look for enemies only.
    ZoneId trapZone = zones.Add(Circle(trapNode, 0.5f, &trap, 1, 2));
    zones.Add(Circle(rangeNode, 0.5f, &range, 1, 2));
    zones.Add(Circle(enemy, 0.5f, nullptr, 2, 0));

    // Walks through both: they meet for x from 1 down to -1.
    for (int k = 0; k <= 12; ++k) {
        enemy.SetLocalPosition({3.0f - 0.5f * static_cast<float>(k), 0});
        zones.Step();
    }
    EXPECT_EQ(arrivals, (Events{"enter enemy", "leave enemy"}));
    EXPECT_EQ(heard, (Events{"enter range enemy", "stay range enemy", "stay range enemy", "stay range enemy",
                             "stay range enemy", "leave range enemy"}));

    // The trap's zone gets a listener that wants stays: the pair goes on and it hears them.
    enemy.SetLocalPosition({0, 0});
    zones.Step();
    heard.clear();
    Recorder late(&heard, "late");
    zones.SetListener(trapZone, &late);
    zones.Step();
    EXPECT_EQ(heard, (Events{"stay late enemy", "stay range enemy"}));
    EXPECT_EQ(arrivals, (Events{"enter enemy", "leave enemy", "enter enemy"}));
}

// Traps stand still and enemies walk straight on: a trap sleeps through an enemy that walks past or
// away from it, for as long as it keeps going that way. One that turns towards the trap right
// beside it or comes back is met and left in the very steps that a test of the pair every step
// gives, long before the trap would look around again.
TEST(TriggerZonesSteps, AnEnemyThatTurnsOrComesBackIsMetAndLeftOnTime) {
    struct Leg {
        int steps;
        Vec2 pace;
    };
    struct Walk {
        Vec2 from;
        std::vector<Leg> legs;
    };
    const Walk walks[] = {
        {{-3.0f, 0.48f}, {{140, {0.02f, 0}}, {100, {0, -0.02f}}}},          // past, then down through it
        {{-0.52f, 0}, {{5, {-0.02f, 0}}, {40, {0, 0}}, {60, {0.03f, 0}}}},  // away, stops, comes back
        {{-2.0f, -1.5f}, {{100, {0.013f, 0.007f}}, {40, {0.0175f, 0.001f}}, {90, {0, 0.02f}}}},  // on a slant
    };
    const ZoneShape trapShape = Shape(false, 0.15f, 0), enemyShape = Shape(false, 0.3f, 0);
    for (const Walk& walk : walks) {
        TriggerZones zones;
        Events heard, expected;
        ArrivalsOnly trap(&heard);
        Node trapNode("trap"), enemy("enemy");
        zones.Add(Circle(trapNode, trapShape.radius, &trap, 1, 2));
        zones.Add(Circle(enemy, enemyShape.radius, nullptr, 2, 0));
        Vec2 at = walk.from;
        bool met = false;
        int step = 0;
        for (const Leg& leg : walk.legs)
            for (int k = 0; k < leg.steps; ++k, ++step) {
                at = at + leg.pace;
                enemy.SetLocalPosition(at);
                const bool meets = Overlaps({0, 0}, trapShape, at, enemyShape);
                if (meets != met) expected.push_back(std::string(meets ? "enter" : "leave") + " enemy");
                met = meets;
                zones.Step();
                ASSERT_EQ(heard, expected) << "walk from " << walk.from.x << " step " << step;
            }
        EXPECT_EQ(heard, (Events{"enter enemy", "leave enemy"})) << "walk from " << walk.from.x;
    }
}

// A listener may hand a zone to another listener while zones are being told; the new listener is
// told that zone's stays of the same step, as the zone's listener at that moment decides, also
// when the old listener had long shown it has no use for stays.
TEST(TriggerZonesSteps, AZoneHandedOverDuringStaysIsToldTheRestOfThem) {
    TriggerZones zones;
    Events log;
    Recorder loud(&log, "B");
    ArrivalsOnly quiet(&log);
    struct Switcher : TriggerListener {
        TriggerZones* zones = nullptr;
        ZoneId target;
        TriggerListener* next = nullptr;
        bool armed = false;
        void OnTriggerStay(const TriggerContact& c) override {
            if (armed && c.otherNode->name == "e") zones->SetListener(target, next);
        }
    } switcher;
    Node s("S"), b("B"), e("e");
    zones.Add(Circle(s, 1, &switcher));
    ZoneId bZone = zones.Add(Circle(b, 1, &quiet));
    zones.Add(Circle(e, 1, nullptr));
    switcher.zones = &zones;
    switcher.target = bZone;
    switcher.next = &loud;

    zones.Step();
    EXPECT_EQ(log, (Events{"enter S", "enter e"}));  // B's quiet listener hears the arrivals
    zones.Step();
    zones.Step();
    EXPECT_EQ(log.size(), 2u);  // and none of the stays
    log.clear();
    // S's stays come before B's: B changes hands on S's stay with e, and its stays reach B.
    switcher.armed = true;
    zones.Step();
    EXPECT_EQ(log, (Events{"stay B S", "stay B e"}));
}

// A zone that arrives while a listener is away counts against all the way the listener went, not
// only how far it is from where it looked: coming back, it meets the newcomer.
TEST(TriggerZonesSteps, AListenerThatGoesAndComesBackMeetsWhatArrivedMeanwhile) {
    TriggerZones zones;
    Events log;
    Recorder range(&log, "range");
    Node rangeNode("range"), enemy("enemy");
    zones.Add(Circle(rangeNode, 0.5f, &range, 1, 2));
    zones.Step();  // looks around: nothing
    rangeNode.SetLocalPosition({-0.4f, 0});
    zones.Step();
    // Arrives 0.11 from the range's edge, beyond what it could reach from here in 0.1 of movement.
    enemy.SetLocalPosition({0.31f, 0});
    zones.Add(Circle(enemy, 0.1f, nullptr, 2, 0));
    zones.Step();
    EXPECT_TRUE(log.empty());
    rangeNode.SetLocalPosition({0, 0});  // back where it looked
    zones.Step();
    EXPECT_EQ(log, Events{"enter range enemy"});
}

// Many zones joining at once (a wave, a scene being built) reach listeners that had looked already.
TEST(TriggerZonesSteps, ListenersMeetACrowdThatArrivesInOneStep) {
    TriggerZones zones;
    Events log;
    Recorder trap(&log, "trap");
    Node trapNode("trap");
    zones.Add(Circle(trapNode, 0.3f, &trap, 1, 2));
    zones.Step();
    std::deque<Node> crowd;
    for (int k = 0; k < 40; ++k) {
        Node& n = crowd.emplace_back("e" + std::to_string(k));
        n.SetLocalPosition({0.05f * static_cast<float>(k), 0});
        zones.Add(Circle(n, 0.2f, nullptr, 2, 0));
    }
    zones.Step();
    EXPECT_EQ(log, (Events{"enter trap e0", "enter trap e1", "enter trap e2", "enter trap e3",
                           "enter trap e4", "enter trap e5", "enter trap e6", "enter trap e7",
                           "enter trap e8", "enter trap e9", "enter trap e10"}));
}

// A range that has learnt what it needs of an enemy stops hearing its stays: they come again once
// the two have parted and met again, when asked for, and for a new listener.
TEST(TriggerZonesSteps, AQuietPairIsToldNoStaysUntilItMeetsAgainOrIsAskedFor) {
    TriggerZones zones;
    Events log;
    struct Learner : TriggerListener {
        TriggerZones* zones = nullptr;
        Events* log = nullptr;
        void OnTriggerEnter(const TriggerContact& c) override {
            log->push_back("enter " + c.otherNode->name);
        }
        void OnTriggerStay(const TriggerContact& c) override {
            log->push_back("stay " + c.otherNode->name);
            zones->QuietStays(c.self, c.other);
        }
        void OnTriggerExit(const TriggerContact& c) override { log->push_back("leave " + c.otherNode->name); }
    } learner, other;
    learner.zones = other.zones = &zones;
    learner.log = other.log = &log;
    Node range("range"), a("a"), b("b");
    ZoneId rangeZone = zones.Add(Circle(range, 1, &learner, 1, 2));
    zones.Add(Circle(a, 0.2f, nullptr, 2, 0));
    zones.Add(Circle(b, 0.2f, nullptr, 2, 0));
    b.SetLocalPosition({0.5f, 0});
    auto step = [&] {
        log.clear();
        zones.Step();
        return log;
    };

    EXPECT_EQ(step(), (Events{"enter a", "enter b"}));
    EXPECT_EQ(step(), (Events{"stay a", "stay b"}));
    EXPECT_EQ(step(), Events{});
    b.SetLocalPosition({5, 0});
    EXPECT_EQ(step(), Events{"leave b"});
    b.SetLocalPosition({0.5f, 0});
    EXPECT_EQ(step(), Events{"enter b"});
    EXPECT_EQ(step(), Events{"stay b"});
    EXPECT_EQ(step(), Events{});
    // Walking within the range changes nothing.
    for (int k = 0; k < 30; ++k) {
        a.SetLocalPosition({0.02f * static_cast<float>(k), 0});
        EXPECT_EQ(step(), Events{});
    }
    zones.TellStaysAgain(rangeZone);
    EXPECT_EQ(step(), (Events{"stay a", "stay b"}));
    EXPECT_EQ(step(), Events{});
    zones.SetListener(rangeZone, &other);
    EXPECT_EQ(step(), (Events{"stay a", "stay b"}));
    EXPECT_EQ(step(), Events{});
}

}  // namespace
}  // namespace bv
