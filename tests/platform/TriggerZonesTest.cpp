#include "platform/TriggerZones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Node.h"
#include "platform/World.h"
#include "support/ZoneRecorder.h"

namespace bv {
namespace {

using testing::Events;
using testing::Recorder;

ZoneShape CircleShape(float r) {
    ZoneShape s;
    s.kind = ZoneShape::Kind::Circle;
    s.radius = r;
    return s;
}

ZoneShape BoxShape(float w, float h) {
    ZoneShape s;
    s.kind = ZoneShape::Kind::Box;
    s.size = {w, h};
    return s;
}

ZoneDesc Desc(Node* node, const ZoneShape& shape, TriggerListener* listener = nullptr,
              std::uint32_t layer = 1, std::uint32_t mask = ~0u) {
    ZoneDesc d;
    d.node = node;
    d.shape = shape;
    d.listener = listener;
    d.layer = layer;
    d.mask = mask;
    return d;
}

struct Options {
    bool listening = true;
    std::uint32_t layer = 1;
    std::uint32_t mask = ~0u;
    bool active = true;
};

class TriggerZonesTest : public ::testing::Test {
  protected:
    Node& MakeNode(const std::string& name, Vec2 p) {
        Node& n = nodes.emplace_back(name);
        n.SetLocalPosition(p);
        return n;
    }

    ZoneId AddZone(const std::string& name, Vec2 p, const ZoneShape& shape, Options o) {
        Node& n = MakeNode(name, p);
        ZoneDesc d;
        d.node = &n;
        d.shape = shape;
        d.tag = "tag-" + name;
        d.layer = o.layer;
        d.mask = o.mask;
        d.active = o.active;
        if (o.listening) d.listener = &recorders.emplace_back(&log, name);
        ZoneId id = zones.Add(d);
        ids.push_back(id);
        return id;
    }
    ZoneId Circle(const std::string& name, Vec2 p, float r, Options o = {}) {
        return AddZone(name, p, CircleShape(r), o);
    }
    // The node of the i-th zone made by the fixture.
    Node& NodeOf(std::size_t i) { return nodes[i]; }

    Events StepLog() {
        log.clear();
        zones.Step();
        return log;
    }

    TriggerZones zones;
    Events log;
    std::deque<Node> nodes;
    std::deque<Recorder> recorders;
    std::vector<ZoneId> ids;
};

TEST_F(TriggerZonesTest, EnemyWalkingThroughARangeEntersStaysAndLeaves) {
    ZoneId range = Circle("range", {0, 0}, 1.0f);
    Circle("enemy", {-3, 0}, 0.25f, {.listening = false});
    Node& enemy = NodeOf(1);

    TriggerContact seen;
    recorders[0].then = [&](const char*, const TriggerContact& c) { seen = c; };

    std::vector<Events> steps;
    for (int k = 0; k <= 10; ++k) {
        enemy.SetLocalPosition({-3.0f + 0.5f * static_cast<float>(k), enemy.LocalPosition().y});
        steps.push_back(StepLog());
    }
    // Centres closer than 1.25 overlap: x from -1 to 1, steps 4 to 8.
    for (int k : {0, 1, 2, 3, 10}) EXPECT_TRUE(steps[k].empty()) << "step " << k;
    EXPECT_EQ(steps[4], Events{"enter range enemy"});
    for (int k : {5, 6, 7, 8}) EXPECT_EQ(steps[k], Events{"stay range enemy"}) << "step " << k;
    EXPECT_EQ(steps[9], Events{"leave range enemy"});

    EXPECT_EQ(seen.self, range);
    EXPECT_EQ(seen.other, ids[1]);
    EXPECT_EQ(seen.otherNode, &enemy);
    ASSERT_NE(seen.otherTag, nullptr);
    EXPECT_EQ(*seen.otherTag, "tag-enemy");
}

TEST_F(TriggerZonesTest, EntersThenStaysThenLeavesEachByAddOrder) {
    Circle("A", {0, 0}, 1.0f);
    Circle("B", {5, 0}, 1.0f);
    Circle("c", {5, 0}, 0.1f, {.listening = false});
    // d is added before e but lies in a later cell, so cell order alone would put e first.
    Circle("d", {0.5f, 0.5f}, 0.1f, {.listening = false});
    Circle("e", {-0.5f, -0.5f}, 0.1f, {.listening = false});

    EXPECT_EQ(StepLog(), (Events{"enter A d", "enter A e", "enter B c"}));

    NodeOf(2).SetLocalPosition({0, -0.5f});  // c: from B to A
    NodeOf(3).SetLocalPosition({5, 0});      // d: from A to B
    EXPECT_EQ(StepLog(), (Events{"enter A c", "enter B d", "stay A e", "leave A d", "leave B c"}));
}

TEST_F(TriggerZonesTest, TwoListeningZonesAreEachToldAboutTheOther) {
    Circle("A", {0, 0}, 1.0f);
    Circle("B", {1, 0}, 1.0f);
    EXPECT_EQ(StepLog(), (Events{"enter A B", "enter B A"}));
    NodeOf(1).SetLocalPosition({3, 0});
    EXPECT_EQ(StepLog(), (Events{"leave A B", "leave B A"}));
}

TEST_F(TriggerZonesTest, MaskDecidesEachSideOnItsOwn) {
    struct Case {
        std::uint32_t aLayer, aMask, bLayer, bMask;
        Events expected;
    };
    const Case cases[] = {
        {1, 2, 2, 0, {"enter A B"}},
        {1, 0, 2, 1, {"enter B A"}},
        {1, 2, 2, 1, {"enter A B", "enter B A"}},
        {1, 1, 2, 2, {}},
        {4, 8 | 2, 2, 4, {"enter A B", "enter B A"}},
    };
    for (const Case& c : cases) {
        TriggerZones fresh;
        Events events;
        Recorder a(&events, "A"), b(&events, "B");
        Node na("A"), nb("B");
        nb.SetLocalPosition({0.5f, 0});
        fresh.Add(Desc(&na, CircleShape(1), &a, c.aLayer, c.aMask));
        fresh.Add(Desc(&nb, CircleShape(1), &b, c.bLayer, c.bMask));
        fresh.Step();
        EXPECT_EQ(events, c.expected)
            << "A " << c.aLayer << "/" << c.aMask << " B " << c.bLayer << "/" << c.bMask;
    }
}

TEST_F(TriggerZonesTest, TrapActivatedOverEnemiesReportsThemAndLaterArrivals) {
    ZoneId trap = Circle("trap", {0, 0}, 0.5f, {.active = false});
    Circle("e1", {0.2f, 0}, 0.3f, {.listening = false});
    Circle("e2", {-0.2f, 0.1f}, 0.3f, {.listening = false});
    Circle("e3", {0, -0.4f}, 0.3f, {.listening = false});
    Circle("e4", {3, 0}, 0.3f, {.listening = false});

    EXPECT_TRUE(StepLog().empty());
    EXPECT_FALSE(zones.IsActive(trap));
    zones.SetActive(trap, true);
    EXPECT_TRUE(zones.IsActive(trap));
    EXPECT_EQ(StepLog(), (Events{"enter trap e1", "enter trap e2", "enter trap e3"}));

    NodeOf(4).SetLocalPosition({0.6f, 0});
    EXPECT_EQ(StepLog(), (Events{"enter trap e4", "stay trap e1", "stay trap e2", "stay trap e3"}));
}

TEST_F(TriggerZonesTest, DeactivationEndsPairsAtTheNextStep) {
    ZoneId a = Circle("A", {0, 0}, 1.0f);
    Circle("B", {0.5f, 0}, 0.3f);
    Circle("c", {-0.5f, 0}, 0.3f, {.listening = false});
    EXPECT_EQ(StepLog(), (Events{"enter A B", "enter A c", "enter B A"}));

    zones.SetActive(a, false);
    EXPECT_EQ(StepLog(), (Events{"leave A B", "leave A c", "leave B A"}));
    EXPECT_TRUE(StepLog().empty());

    zones.SetActive(a, true);
    EXPECT_EQ(StepLog(), (Events{"enter A B", "enter A c", "enter B A"}));

    // Switched off and on again between two steps it never missed a step: the pairs go on.
    zones.SetActive(a, false);
    zones.SetActive(a, true);
    EXPECT_EQ(StepLog(), (Events{"stay A B", "stay A c", "stay B A"}));
}

TEST_F(TriggerZonesTest, RemovedZonesAreForgottenWithoutLeaves) {
    ZoneId a = Circle("A", {0, 0}, 1.0f);
    ZoneId b = Circle("B", {0.5f, 0}, 0.3f);
    Circle("c", {-0.5f, 0}, 0.3f, {.listening = false});
    StepLog();
    ASSERT_EQ(zones.ZoneCount(), 3u);

    zones.Remove(b);
    EXPECT_EQ(zones.ZoneCount(), 2u);
    EXPECT_FALSE(zones.IsActive(b));
    EXPECT_EQ(StepLog(), (Events{"stay A c"}));

    zones.Remove(a);
    zones.Remove(a);  // twice is harmless
    EXPECT_EQ(zones.ZoneCount(), 1u);
    EXPECT_TRUE(StepLog().empty());

    // A zone added later comes last in the order, even where an earlier one was removed.
    Circle("D", {-0.5f, 0}, 0.3f);
    Circle("c2", {-0.5f, 0.1f}, 0.3f, {.listening = false});
    EXPECT_EQ(StepLog(), (Events{"enter D c", "enter D c2"}));
}

TEST_F(TriggerZonesTest, ListenersMayRemoveAddAndSwitchZonesWhileTold) {
    // A and B see only the small zones, not each other.
    ZoneId a = Circle("A", {0, 0}, 1.0f, {.layer = 2, .mask = 1});
    ZoneId b = Circle("B", {0, 0}, 1.0f, {.layer = 2, .mask = 1});
    Circle("c", {0.2f, 0}, 0.2f, {.listening = false});
    ZoneId d = Circle("d", {-0.2f, 0}, 0.2f, {.listening = false});
    Circle("e", {0, 0.2f}, 0.2f, {.listening = false});

    recorders[0].then = [&](const char* kind, const TriggerContact& contact) {
        if (std::string(kind) != "enter" || contact.other != ids[2]) return;
        zones.Remove(d);  // A's next enter is with d: skipped
        zones.Remove(b);  // B is told nothing more this step
        // Enough new zones to move any storage the step might be walking.
        for (int i = 0; i < 200; ++i) zones.Add(Desc(contact.otherNode, CircleShape(0.1f)));
        zones.SetActive(a, false);  // takes effect at the next step
        zones.Step();               // ignored: a step is already running
    };
    EXPECT_EQ(StepLog(), (Events{"enter A c", "enter A e"}));
    EXPECT_EQ(zones.ZoneCount(), 3u + 200u);  // d and B went

    EXPECT_EQ(StepLog(), (Events{"leave A c", "leave A e"}));

    recorders[0].then = nullptr;
    zones.SetActive(a, true);
    Events next = StepLog();
    ASSERT_EQ(next.size(), 202u);
    EXPECT_EQ(next[0], "enter A c");
    EXPECT_EQ(next[1], "enter A e");
    EXPECT_EQ(next[2], "enter A c");  // the zones added on c's node come after everything older
}

TEST_F(TriggerZonesTest, ListenerFreeingANodeDuringTheStepIsSafe) {
    Circle("A", {0, 0}, 1.0f, {.mask = 2});
    Circle("B", {0, 0}, 1.0f, {.mask = 2});
    auto doomed = std::make_unique<Node>("doomed");
    ZoneId gone = zones.Add(Desc(doomed.get(), CircleShape(0.3f), nullptr, 2));
    Circle("e", {0.1f, 0}, 0.3f, {.listening = false, .layer = 2});
    // What the world does when it frees a node: its zones go with it.
    recorders[0].then = [&](const char* kind, const TriggerContact& contact) {
        if (std::string(kind) == "enter" && contact.other == gone) {
            zones.RemoveZonesOf(doomed.get());
            doomed.reset();
        }
    };
    EXPECT_EQ(StepLog(), (Events{"enter A doomed", "enter A e", "enter B e"}));
    EXPECT_EQ(zones.ZoneCount(), 3u);
    EXPECT_EQ(StepLog(), (Events{"stay A e", "stay B e"}));
}

TEST_F(TriggerZonesTest, ZonesOfDestroyedOrInactiveNodesLeave) {
    struct Case {
        const char* what;
        std::function<void(Node&, Node&)> hide, show;  // given the enemy node and its parent
    };
    const Case cases[] = {
        {"inactive node", [](Node& n, Node&) { n.SetActive(false); },
         [](Node& n, Node&) { n.SetActive(true); }},
        {"inactive parent", [](Node&, Node& p) { p.SetActive(false); },
         [](Node&, Node& p) { p.SetActive(true); }},
        {"destroyed node", [](Node& n, Node&) { n.Destroy(); }, nullptr},
        {"destroyed parent", [](Node&, Node& p) { p.Destroy(); }, nullptr},
    };
    for (const Case& c : cases) {
        TriggerZones fresh;
        Events events;
        Recorder range(&events, "range");
        Node rangeNode("range");
        Node parent("group");
        Node& enemy = parent.CreateChild("enemy");
        fresh.Add(Desc(&rangeNode, CircleShape(1), &range));
        fresh.Add(Desc(&enemy, CircleShape(0.3f)));
        fresh.Step();
        ASSERT_EQ(events, Events{"enter range enemy"}) << c.what;
        events.clear();
        c.hide(enemy, parent);
        fresh.Step();
        EXPECT_EQ(events, Events{"leave range enemy"}) << c.what;
        events.clear();
        fresh.Step();
        EXPECT_TRUE(events.empty()) << c.what;
        if (c.show) {
            c.show(enemy, parent);
            fresh.Step();
            EXPECT_EQ(events, Events{"enter range enemy"}) << c.what;
        }
        fresh.RemoveZonesOf(&enemy);
        EXPECT_EQ(fresh.ZoneCount(), 1u) << c.what;
    }
}

// Zones are placed again only when their node, or a node above it, says it moved: moving to another
// parent, that parent moving or switching off must all be heard.
TEST_F(TriggerZonesTest, ZoneFollowsItsNodeToANewParentAndThatParent) {
    Circle("range", {0, 0}, 1.0f);
    Node& near = MakeNode("near", {0, 0});
    Node& far = MakeNode("far", {10, 0});
    Node& enemy = near.CreateChild("enemy");
    zones.Add(Desc(&enemy, CircleShape(0.3f)));
    EXPECT_EQ(StepLog(), Events{"enter range enemy"});
    enemy.SetParent(far);
    EXPECT_EQ(StepLog(), Events{"leave range enemy"});
    far.SetLocalPosition({0.5f, 0});
    EXPECT_EQ(StepLog(), Events{"enter range enemy"});
    far.SetLocalScale({4, 4});  // the enemy's zone grows with it, and stays
    EXPECT_EQ(StepLog(), Events{"stay range enemy"});
    far.SetActive(false);
    EXPECT_EQ(StepLog(), Events{"leave range enemy"});
    far.SetActive(true);
    near.SetLocalPosition({-20, 0});  // no longer above the enemy: nothing changes
    EXPECT_EQ(StepLog(), Events{"enter range enemy"});
}

// Either may go first: zones that outlive their nodes forget them, nodes that outlive their zones
// are no longer watched.
TEST(TriggerZonesWatching, ZonesAndNodesMayGoInEitherOrder) {
    Events events;
    Recorder range(&events, "range");
    Node rangeNode("range");
    auto zones = std::make_unique<TriggerZones>();
    Node group("group");
    Node& enemy = group.CreateChild("enemy");
    zones->Add(Desc(&rangeNode, CircleShape(1), &range));
    zones->Add(Desc(&enemy, CircleShape(0.3f)));
    zones->Step();
    EXPECT_EQ(events, Events{"enter range enemy"});
    EXPECT_NE(enemy.PlacementSlot(), 0u);
    EXPECT_TRUE(group.WatchedBelow());
    {
        auto lone = std::make_unique<Node>("lone");
        zones->Add(Desc(lone.get(), CircleShape(0.3f)));
        EXPECT_EQ(zones->ZoneCount(), 3u);
        lone->SetLocalPosition({0.2f, 0});
    }  // freed before the step: its zone goes, unheard
    EXPECT_EQ(zones->ZoneCount(), 2u);
    events.clear();
    zones->Step();
    EXPECT_EQ(events, Events{"stay range enemy"});
    zones.reset();
    EXPECT_EQ(enemy.PlacementSlot(), 0u);
    EXPECT_FALSE(group.WatchedBelow());
    enemy.SetLocalPosition({3, 0});  // nobody to tell
    group.SetActive(false);
}

// In a running world a destroyed enemy leaves at the next physics step of the same frame, and its
// zone goes with the node at the end of the frame, so later steps never see it.
TEST(TriggerZonesInWorld, DestroyedNodeLeavesThenGoesWithTheFrame) {
    Log worldLog;
    World world(worldLog);
    TriggerZones& zones = world.Zones();
    Events events;
    Recorder trap(&events, "trap");
    Node& trapNode = world.SceneRoot().CreateChild("trap");
    Node& enemy = world.SceneRoot().CreateChild("enemy");
    zones.Add(Desc(&trapNode, CircleShape(0.5f), &trap));
    zones.Add(Desc(&enemy, CircleShape(0.3f)));
    trap.then = [&](const char* kind, const TriggerContact& c) {
        if (std::string(kind) == "enter") c.otherNode->Destroy();
    };

    world.Frame(2 * kPhysicsStep);
    EXPECT_EQ(events, (Events{"enter trap enemy", "leave trap enemy"}));
    EXPECT_EQ(zones.ZoneCount(), 1u);
    events.clear();
    world.Frame(2 * kPhysicsStep);
    EXPECT_TRUE(events.empty());
}

TEST_F(TriggerZonesTest, BoxesMeetCirclesAndBoxesByTheirTrueShape) {
    struct Case {
        const char* what;
        Vec2 at;
        ZoneShape shape;
        bool meets;
    };
    // The box is 4 wide and 2 high around the origin.
    const Case cases[] = {
        {"circle inside", {1.5f, 0.5f}, CircleShape(0.2f), true},
        {"circle reaching the right side", {2.25f, 0}, CircleShape(0.3f), true},
        {"circle short of the right side", {2.35f, 0}, CircleShape(0.3f), false},
        {"circle off the corner, within its bounding square", {2.3f, 1.3f}, CircleShape(0.4f), false},
        {"circle over the corner", {2.2f, 1.2f}, CircleShape(0.4f), true},
        {"circle larger than the box around it", {0, 0}, CircleShape(10), true},
        {"box overlapping an edge", {0, 1.4f}, BoxShape(1, 1), true},
        {"box beside the top", {0, 1.6f}, BoxShape(1, 1), false},
        {"box overlapping a corner only", {2.4f, -1.4f}, BoxShape(1, 1), true},
    };
    for (const Case& c : cases) {
        TriggerZones fresh;
        Events events;
        Recorder box(&events, "box");
        Node boxNode("box"), other("other");
        other.SetLocalPosition(c.at);
        fresh.Add(Desc(&boxNode, BoxShape(4, 2), &box));
        fresh.Add(Desc(&other, c.shape));
        fresh.Step();
        EXPECT_EQ(!events.empty(), c.meets) << c.what;
    }
}

TEST_F(TriggerZonesTest, ShapesFollowTheNodesScaleAndOffset) {
    Node parent("parent");
    parent.SetLocalPosition({10, 0});
    parent.SetLocalScale({2, 0.5f});
    Node& child = parent.CreateChild("child");
    child.SetLocalPosition({1, 4});  // world (12, 2)

    ZoneShape circle = CircleShape(0.5f);
    circle.offset = {1, 2};  // scaled by (2, 0.5): centre (14, 3), radius 0.5 * 2 = 1
    ZoneId c = zones.Add(Desc(&child, circle));
    auto at = [&](Vec2 p) {
        auto found = zones.QueryPoint(p);
        return std::find(found.begin(), found.end(), c) != found.end();
    };
    EXPECT_TRUE(at({14, 3}));
    EXPECT_TRUE(at({14.95f, 3}));
    EXPECT_TRUE(at({14, 3.95f}));  // the larger scale sets the radius on both axes
    EXPECT_FALSE(at({15.05f, 3}));

    ZoneShape box = BoxShape(2, 2);  // 4 wide, 1 high after scale; a negative scale mirrors only
    parent.SetLocalScale({-2, 0.5f});
    zones.SetShape(c, box);
    // child now at world (10 - 2, 2) = (8, 2)
    EXPECT_TRUE(at({9.9f, 2}));
    EXPECT_TRUE(at({6.1f, 2.4f}));
    EXPECT_FALSE(at({8, 2.6f}));
    EXPECT_FALSE(at({10.1f, 2}));
}

TEST_F(TriggerZonesTest, ShapeAndListenerChangesTakeEffectAtTheNextStep) {
    ZoneId a = Circle("A", {0, 0}, 0.5f);
    Circle("b", {1.5f, 0}, 0.2f, {.listening = false});
    EXPECT_TRUE(StepLog().empty());
    zones.SetShape(a, CircleShape(1.5f));
    EXPECT_EQ(StepLog(), Events{"enter A b"});

    // Without a listener a zone keeps no pairs; a new listener learns what is there as enters.
    zones.SetListener(a, nullptr);
    EXPECT_TRUE(StepLog().empty());
    Events other;
    Recorder late(&other, "late");
    zones.SetListener(a, &late);
    zones.Step();
    EXPECT_EQ(other, Events{"enter late b"});
}

// A deterministic scatter of zones of every size, some far larger than a grid cell, some far from
// the origin, moving every step. What the grid finds must equal what testing every pair finds.
TEST_F(TriggerZonesTest, GridFindsExactlyThePairsOfATestOfAllPairs) {
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((seed >> 40) & 0xffffff) / 16777216.0f;
    };
    struct Item {
        ZoneShape shape;
        Vec2 velocity;
    };
    std::vector<Item> items;
    const int count = 150;
    for (int i = 0; i < count; ++i) {
        float kind = next();
        ZoneShape s;
        if (kind < 0.05f) {
            s = BoxShape(8 + 30 * next(), 4 + 20 * next());  // more cells than the grid takes
        } else if (kind < 0.1f) {
            s = CircleShape(4 + 6 * next());
        } else if (kind < 0.55f) {
            s = CircleShape(0.1f + 2.5f * next());
        } else {
            s = BoxShape(0.2f + 3 * next(), 0.2f + 3 * next());
        }
        s.offset = {next() - 0.5f, next() - 0.5f};
        Vec2 p{-12 + 24 * next(), -15 + 30 * next()};
        if (i % 37 == 0) p = {1.0e6f + next(), -1.0e6f};  // far away, paired with the next one
        if (i % 37 == 1) p = {1.0e6f + next(), -1.0e6f};
        std::uint32_t layer = 1u << (i % 3);
        std::uint32_t mask = (i % 5 == 0) ? 0b011 : ~0u;
        AddZone("z" + std::to_string(i), p, s, {.listening = i % 4 != 3, .layer = layer, .mask = mask});
        items.push_back({s, {0.4f * (next() - 0.5f), 0.4f * (next() - 0.5f)}});
    }

    // Same arithmetic as the module (a circle as a box of no size with round corners), so that a
    // pair right at touching distance rounds alike.
    auto overlaps = [](Vec2 pa, const ZoneShape& a, Vec2 pb, const ZoneShape& b) {
        auto box = [](const ZoneShape& s) {
            return s.kind == ZoneShape::Kind::Circle ? Vec2{0, 0} : Vec2{s.size.x * 0.5f, s.size.y * 0.5f};
        };
        auto round = [](const ZoneShape& s) { return s.kind == ZoneShape::Kind::Circle ? s.radius : 0.0f; };
        Vec2 ca = pa + a.offset, cb = pb + b.offset;
        float dx = std::max(std::abs(ca.x - cb.x) - (box(a).x + box(b).x), 0.0f);
        float dy = std::max(std::abs(ca.y - cb.y) - (box(a).y + box(b).y), 0.0f);
        float r = round(a) + round(b);
        return dx * dx + dy * dy <= r * r;
    };

    std::set<std::pair<int, int>> before;
    int totalPairs = 0;
    for (int step = 0; step < 40; ++step) {
        for (int i = 0; i < count; ++i)
            nodes[i].SetLocalPosition(nodes[i].LocalPosition() + items[i].velocity);
        std::set<std::pair<int, int>> now;
        for (int a = 0; a < count; ++a) {
            if (a % 4 == 3) continue;
            std::uint32_t mask = (a % 5 == 0) ? 0b011 : ~0u;
            for (int b = 0; b < count; ++b)
                if (b != a && (mask & (1u << (b % 3))) &&
                    overlaps(nodes[a].LocalPosition(), items[a].shape, nodes[b].LocalPosition(),
                             items[b].shape))
                    now.insert({a, b});
        }
        Events expected;
        for (auto [a, b] : now)
            if (!before.contains({a, b}))
                expected.push_back("enter z" + std::to_string(a) + " z" + std::to_string(b));
        for (auto [a, b] : now)
            if (before.contains({a, b}))
                expected.push_back("stay z" + std::to_string(a) + " z" + std::to_string(b));
        for (auto [a, b] : before)
            if (!now.contains({a, b}))
                expected.push_back("leave z" + std::to_string(a) + " z" + std::to_string(b));
        ASSERT_EQ(StepLog(), expected) << "step " << step;
        totalPairs += static_cast<int>(now.size());
        before = std::move(now);
    }
    EXPECT_GT(totalPairs, 40 * 400);  // the scatter is dense enough to mean something
}

TEST_F(TriggerZonesTest, SameSceneGivesTheSameReportsWhateverCameBefore) {
    auto run = [](int churn) {
        TriggerZones z;
        Events events;
        std::deque<Node> ns;
        std::deque<Recorder> rs;
        // Earlier zones that come and go leave their traces in ids and storage.
        for (int i = 0; i < churn; ++i) {
            Node& n = ns.emplace_back("old");
            n.SetLocalPosition({static_cast<float>(i % 7), static_cast<float>(i % 5)});
            ZoneId id = z.Add(Desc(&n, CircleShape(0.5f), &rs.emplace_back(&events, "old")));
            if (i % 3 != 0) z.Remove(id);
            if (i % 10 == 0) z.Step();
        }
        for (int i = 0; i < churn; ++i) z.RemoveZonesOf(&ns[i]);
        z.Step();
        events.clear();
        std::vector<Node*> movers;
        for (int i = 0; i < 30; ++i) {
            Node& n = ns.emplace_back("n" + std::to_string(i));
            n.SetLocalPosition({static_cast<float>((i * 7) % 11) - 5, static_cast<float>((i * 3) % 13) - 6});
            z.Add(Desc(&n, CircleShape(0.4f + 0.1f * static_cast<float>(i % 4)),
                       &rs.emplace_back(&events, n.name)));
            movers.push_back(&n);
        }
        for (int step = 0; step < 30; ++step) {
            for (std::size_t i = 0; i < movers.size(); ++i)
                movers[i]->SetLocalPosition(movers[i]->LocalPosition() + Vec2{i % 2 ? 0.15f : -0.1f, 0});
            z.Step();
        }
        return events;
    };
    Events clean = run(0);
    EXPECT_GT(clean.size(), 100u);
    EXPECT_EQ(run(0), clean);
    EXPECT_EQ(run(500), clean);
}

}  // namespace
}  // namespace bv
