#include "platform/TriggerZones.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/Node.h"

namespace bv {

namespace {

// How a step finds pairs.
//
// Most of a level stands still or moves a little each step: tower ranges and traps do not move,
// enemies walk 2 cm a step. So a listening zone that has looked around keeps a list of the zones
// near it (its neighbours: those no further than a look-ahead from touching it), and each step it
// tests only them. The distance between two shapes changes no faster than they move and grow, and
// every step adds up the furthest any zone of a layer moved (its drift). While the way a listener
// went since it looked plus the drift of the layers it looks for stays below the look-ahead, no
// other zone can have come close enough to meet it; a zone that joins a layer near a listener
// makes it look again, and so does going beyond the look-ahead. The answer is the same as looking
// every step; a small allowance keeps rounding from telling the two apart.
//
// Looking around: the zones someone listens for are filed by layer and by size into grids whose
// cells are 1, 2, 4, ... units wide, each zone in the single cell holding its centre, in the first
// grid of its layer whose cells are at least as wide as the zone. Enemies and shots (0.3 to 1.2
// across) land in the 1- and 2-unit grids, tower ranges (3 to 5 across) in the 4- and 8-unit ones.
// A query widens its box by the largest half-size filed in a grid and by the look-ahead, so it
// cannot miss a zone and meets each one once; it reads only the grids of the layers it looks for.
// The grids are built in a step only when some listener needs to look; when they are, listeners
// halfway through their look-ahead look again too, so that the grids are rarely built.
//
// Walking ahead: an enemy walks a straight stretch of road at one pace, and a trap or a range
// stands still. When a pair of two circles is tested and the listener stands still, the step at
// which they could meet or part, were the other zone to keep the pace it has, is worked out; until
// then the pair needs no test, however far the other walks. A zone keeps its pace while each step
// that moves it moves it by the same amount, to a hair: one that stops for a while stands on the
// way it was walking, behind where it was expected, which is as safe. It leaves its pace (turning,
// slowing, growing, going, or jumping) and its listeners that counted on the pace look at it again
// in that very step.
constexpr float kBaseCell = 1.0f;
constexpr std::uint32_t kSizes = 8;  // the last size takes every zone wider than 64 units
// How far beyond touching a listener keeps its neighbours.
constexpr float kLookAhead = 0.5f;
// More zones than this joining a layer in one step make all its listeners look again.
constexpr std::size_t kArrivalsTested = 16;
// Grids whose centres spread over at most this many cells (or 16 per zone) are plain arrays read
// row by row; a sparser one, say with a zone parked far away, hashes its cells instead.
constexpr std::int64_t kDenseCells = 4096;
// Cell coordinates are clamped so that far-away zones cannot overflow the integer range.
constexpr float kCellLimit = 1.0e8f;
constexpr std::uint32_t kGone = ~0u;
// A zone keeps its pace while its step differs from it by no more than this along each axis: four
// times the rounding of a walk in positions of a level's size (below 16 units), far below any real
// change of speed or heading.
constexpr float kPaceSlack = 2.0e-6f;
// A pair is looked at again after this many steps of walking ahead at the latest, which bounds the
// slack that may have added up in between.
constexpr std::uint64_t kWalkAhead = 512;
constexpr std::uint64_t kNoStep = ~0ull;

// What the API sets about a zone, kept with a stable address: listeners are handed pointers to
// its tag while zones come and go.
struct Zone {
    ZoneId id;
    Node* node = nullptr;
    ZoneShape shape;
    std::string tag;
    bool active = true;
    bool removed = false;
    TriggerListener* listener = nullptr;
};

// What placing a zone reads, side by side for every zone so a step walks one array.
struct Hot {
    Node* node = nullptr;
    Vec2 offset;
    Vec2 half;         // half size of a box; none for a circle
    float radius = 0;  // of a circle; none for a box
    std::uint32_t layer = 0;
    std::uint32_t mask = 0;
    bool on = false;          // active and not removed
    bool listens = false;     // has a listener and looks for some layer
    std::uint16_t drift = 0;  // its layer's entry in the drift table
};

Hot HotOf(const Zone& z, std::uint32_t layer, std::uint32_t mask) {
    Hot h;
    h.node = z.node;
    h.offset = z.shape.offset;
    if (z.shape.kind == ZoneShape::Kind::Circle) {
        h.radius = std::abs(z.shape.radius);
    } else {
        h.half = {z.shape.size.x * 0.5f, z.shape.size.y * 0.5f};
    }
    h.layer = layer;
    h.mask = mask;
    h.on = z.active && !z.removed;
    h.listens = z.listener && mask != 0;
    return h;
}

// A zone's shape where it stands in the current step, as a box with rounded corners: a circle is
// all corner, a box has none. Any two then meet by one test without branches.
struct Extent {
    Vec2 centre;
    Vec2 box;         // half size of the straight part
    float round = 0;  // corner radius
    Vec2 Bounds() const { return {box.x + round, box.y + round}; }
};

// How far a zone's shape may have come towards or away from any other between two placements: its
// centre's movement along both axes plus the growth of its parts.
inline float Movement(const Extent& now, const Extent& then) {
    return std::abs(now.centre.x - then.centre.x) + std::abs(now.centre.y - then.centre.y) +
           std::abs(now.box.x - then.box.x) + std::abs(now.box.y - then.box.y) +
           std::abs(now.round - then.round);
}

// A zone near a listener, how the two stand, and the movement at which the pair is due to be
// tested again. Their distance changes no faster than the listener's movement (see Look) grows, so
// the pair needs no test until that movement has grown by the distance they were apart, or deep,
// when last tested: most pairs of a step are not tested.
struct Neighbour {
    std::uint32_t zone;   // by zone index
    float due;            // (in what would be padding)
    std::uint64_t since;  // the step in which they began to meet; 0 while they are apart
    // Walking ahead: while the other zone keeps the pace it had when they were tested (its pace
    // count is still `pace`), the pair needs no test before step `until`. Pace 0: not walked ahead.
    std::uint64_t until = 0;
    std::uint32_t pace = 0;
    bool quiet;  // the listener has no use for this pair's stays until they part
};

constexpr float kNever = std::numeric_limits<float>::infinity();

// What a listener learnt when it last looked around, and the pairs it has.
struct Look {
    double drift = 0;                   // the drift of the layers it looks for, summed up to then
    double path = 0;                    // how far it has moved since (going away and back counts both ways)
    float allowance = 0;                // for rounding, see RoundingAllowance
    bool valid = false;                 // false: it looks around at the next step (its pairs are kept)
    bool recount = false;               // a zone it walked ahead with left its pace
    float nextDue = kNever;             // the smallest due of its neighbours not walked ahead
    std::uint64_t nextUntil = kNoStep;  // the first step at which a pair walked ahead is due
    std::uint32_t loud = 0;             // pairs that meet and are not quiet
};

// What a step reads of a listener to pass it over, packed so that passing a crowd of them touches
// little memory: while it stays where it is and nothing joins or leaves the layers it looks for,
// it has nothing to do until their drift reaches `wake`.
struct Sleep {
    double wake = 0;
    std::uint64_t wakeStep = 0;  // nor before this step (see walking ahead)
    std::uint32_t mask = 0;
    bool ok = false;  // it may be passed over: it looked and has no stays to be told
};

// A zone found near a listener when it looks around, and how far apart they are.
struct Found {
    std::uint32_t zone;
    float distance;
};

// A stay to tell, and the pair it comes from (so the listener can make it quiet).
struct Stay {
    std::uint64_t key;
    Neighbour* pair;
};

// A filed zone. Entries are stored in cell order, so a query reads its neighbours from one stretch
// of memory.
struct Entry {
    Extent at;
    std::uint32_t zone;
    int cx, cy;
};

// A zone on its way into the grids: where it goes, before the grids' sizes are known.
struct Filing {
    std::uint32_t zone;
    std::uint32_t grid;
    int cx, cy;
    std::uint32_t bucket;
};

struct Grid {
    std::uint32_t layer = 0;  // the layer of every zone filed here
    float cell = 1;
    float inverse = 1;
    std::uint32_t count = 0;
    Vec2 reach;                          // the largest half size filed here
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells the centres span
    bool dense = true;
    std::uint32_t width = 0;
    std::uint32_t first = 0;  // its first bucket in the shared bucket array
    std::uint32_t buckets = 0;
};

// The zones of one layer that someone listens for, followed from step to step.
struct LayerDrift {
    std::uint32_t layer = 0;
    double total = 0;        // the furthest any of them moved in each step, summed
    float stepMovement = 0;  // scratch for the current step
};

// What listeners with one mask share in a step.
struct MaskView {
    std::uint32_t mask = 0;
    double drift = 0;
    std::uint32_t firstGrid = 0, lastGrid = 0;  // into gridsOfMask, once the grids are built
    bool gridsKnown = false;
};

// A node's world position and scale in one walk up the tree. False when the node or an ancestor is
// inactive.
bool WorldPlacement(const Node& node, Vec2& pos, Vec2& scale) {
    if (!node.ActiveSelf()) return false;
    Vec2 p = node.LocalPosition();
    Vec2 s = node.LocalScale();
    for (const Node* n = node.Parent(); n; n = n->Parent()) {
        if (!n->ActiveSelf()) return false;
        p = {n->LocalPosition().x + n->LocalScale().x * p.x, n->LocalPosition().y + n->LocalScale().y * p.y};
        s = {s.x * n->LocalScale().x, s.y * n->LocalScale().y};
    }
    pos = p;
    scale = s;
    return true;
}

// Where the parents of the zones' nodes stand during one placement of every zone. The enemies, shots
// and traps of a level share a parent, so one walk up the tree serves them all. Nothing can move
// while the zones are placed, so an entry holds until the next placement clears the table.
class ParentPlacements {
  public:
    struct Placement {
        const Node* parent = nullptr;
        bool active = false;
        Vec2 pos, scale;
    };

    ParentPlacements() = default;
    ParentPlacements(const ParentPlacements&) = delete;

    void Clear() {
        entries_.fill(Placement{});
        last_ = &entries_[0];
    }

    const Placement& Of(const Node* parent) {
        if (last_->parent == parent) return *last_;
        auto key = reinterpret_cast<std::uintptr_t>(parent);
        Placement& e = entries_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 60)];
        if (e.parent != parent) {
            e.parent = parent;
            e.active = WorldPlacement(*parent, e.pos, e.scale);
        }
        last_ = &e;
        return e;
    }

  private:
    std::array<Placement, 16> entries_{};
    Placement* last_ = &entries_[0];
};

// Where the zone stands this step; false when it takes no part (inactive, on an inactive or
// destroyed node, or not finite). The position is the node's parent's world position plus the
// node's offset in the parent's scale, as Node::WorldPosition gives it (up to rounding in the last
// bit under scaled and offset ancestors).
inline bool Place(const Hot& h, Extent& e, ParentPlacements& parents) {
    if (!h.on) return false;
    Vec2 pos{0, 0};
    Vec2 scale{1, 1};
    if (const Node* node = h.node) {
        if (node->IsDestroyed() || !node->ActiveSelf()) return false;
        pos = node->LocalPosition();
        scale = node->LocalScale();
        if (const Node* parent = node->Parent()) {
            const ParentPlacements::Placement& p = parents.Of(parent);
            if (!p.active) return false;
            pos = {p.pos.x + pos.x * p.scale.x, p.pos.y + pos.y * p.scale.y};
            scale = {scale.x * p.scale.x, scale.y * p.scale.y};
        }
    }
    e.centre = {pos.x + h.offset.x * scale.x, pos.y + h.offset.y * scale.y};
    e.box = {std::abs(h.half.x * scale.x), std::abs(h.half.y * scale.y)};
    e.round = h.radius * std::max(std::abs(scale.x), std::abs(scale.y));
    // One sum is not finite when any part is not (or when the zone is beyond any sensible size).
    return std::isfinite(e.centre.x + e.centre.y + e.box.x + e.box.y + e.round);
}

// Distance from the straight parts, squared, against the corners: the two shapes meet when their
// centres are no further apart than that. Touching counts as meeting. Every length is taken twice
// (a gap g as g + |g|, which is 2g or 0 without a branch); doubling is exact, so the answer is the
// same as for the lengths themselves.
inline bool Overlap(const Extent& a, const Extent& b) {
    float dx = std::abs(a.centre.x - b.centre.x) - (a.box.x + b.box.x);
    float dy = std::abs(a.centre.y - b.centre.y) - (a.box.y + b.box.y);
    dx += std::abs(dx);
    dy += std::abs(dy);
    float r = 2 * (a.round + b.round);
    return dx * dx + dy * dy <= r * r;
}

// How far apart the two shapes are (negative: how deep they meet). It changes no faster than the
// shapes move and grow.
inline float Distance(const Extent& a, const Extent& b) {
    float gx = std::abs(a.centre.x - b.centre.x) - (a.box.x + b.box.x);
    float gy = std::abs(a.centre.y - b.centre.y) - (a.box.y + b.box.y);
    float dx = gx + std::abs(gx);
    float dy = gy + std::abs(gy);
    float inside = std::max(gx, gy);
    inside -= std::abs(inside);  // twice the depth where the straight parts overlap, else 0
    return (std::sqrt(dx * dx + dy * dy) + inside) * 0.5f - (a.round + b.round);
}

bool Contains(const Extent& e, Vec2 p) {
    return Overlap(e, Extent{p, {0, 0}, 0});
}

// v is in cells already.
inline int CellOf(float v) {
    float c = std::clamp(v, -kCellLimit, kCellLimit);
    int i = static_cast<int>(c);
    return i - (static_cast<float>(i) > c);  // floor without a library call
}

// Hash of a cell for sparse grids. Distinct cells may share a bucket; entries carry their cell, so
// a query skips the strangers.
inline std::uint32_t CellKey(int cx, int cy) {
    std::uint32_t h =
        static_cast<std::uint32_t>(cx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(cy) * 0x85EBCA77u;
    return h ^ (h >> 15);
}

// A directed pair: the zone told (high half) and the zone it meets (low half), as indices into the
// zone list. Sorting the keys sorts by the order the zones were added.
inline std::uint64_t PairKey(std::uint32_t self, std::uint32_t other) {
    return (static_cast<std::uint64_t>(self) << 32) | other;
}

inline std::uint32_t SelfOf(std::uint64_t key) {
    return static_cast<std::uint32_t>(key >> 32);
}

inline std::uint32_t OtherOf(std::uint64_t key) {
    return static_cast<std::uint32_t>(key & 0xffffffffu);
}

// Storage that only grows, so that a steady load allocates and clears nothing.
template <class T>
[[gnu::noinline]] void Grow(std::vector<T>& v, std::size_t needed) {
    v.resize(std::max(needed, 2 * v.size()));
}
template <class T>
inline T* Room(std::vector<T>& v, std::size_t needed) {
    if (v.size() < needed) Grow(v, needed);
    return v.data();
}

}  // namespace

// What a step reads and writes of every zone it places, side by side.
struct State {
    float moves = 0;          // how far it moved since the last step (see Movement)
    std::uint32_t slot = 0;   // its node's entry in `watched` (0: no node)
    Vec2 pace;                // how far its centre goes each step while it keeps its pace
    std::uint32_t paces = 1;  // counts the times it left its pace (never 0)
    bool dirty = false;       // to be placed again at the next step
    bool placed = false;      // takes part
    bool listens = false;     // in `listening`
    bool filed = false;       // placed, and its layer is looked for
};

// Zones are placed again only when something tells that they may stand elsewhere: their node (or a
// node above it) changed where it stands, or the zone itself changed. A level's ranges and traps
// stand still, and a step does not look at them.
struct TriggerZones::Impl final : PlacementWatcher {
    // In the order they were added, which is also increasing id order. Removed zones stay (marked)
    // until the next step begins, so a step's indices and the pointers handed to listeners hold
    // for the whole step.
    std::vector<std::unique_ptr<Zone>> zones;
    std::vector<std::uint32_t> ids;  // by the same index: the zones' ids, for looking them up
    // By the same index, one for every zone: what placing it reads, what it learnt when it last
    // looked around, where it stands, whether it takes part (is placed), listens, is filed.
    std::vector<Hot> hot;
    std::vector<Look> looks;
    std::vector<Extent> at;
    std::vector<State> states;
    std::vector<std::uint8_t> wantsStays;  // its listener had a use for stays when this step began
    // Whether its listener has a use for stays, as last seen (read every step; the listener is
    // looked at only when it is told something).
    std::vector<std::uint8_t> staysWanted;
    // Its neighbours in zone order, and those it meets among them: apart from the rest of what a
    // listener learnt, which every step reads.
    std::vector<std::vector<Neighbour>> nears;
    std::vector<Sleep> sleeps;
    std::vector<std::uint64_t> joinedAt;  // the last step in which it joined the filed zones
    // The listeners that walked a pair ahead with it since it last left its pace.
    std::vector<std::vector<std::uint32_t>> followers;

    // The nodes that carry zones, by the number each node is watched under (entry 0 unused).
    struct Watched {
        Node* node = nullptr;
        std::vector<std::uint32_t> zones;  // by zone index
    };
    std::vector<Watched> watched{1};
    // By the same number: the node's zone if it has just one (kGone otherwise), read each step.
    std::vector<std::uint32_t> soleZone{kGone};
    std::vector<std::uint32_t> freeSlots, dirtyZones, movedZones;
    std::vector<Node*> otherChanged;  // scratch of PlaceChanged
    std::uint32_t nextId = 1;
    std::size_t liveCount = 0;
    std::uint64_t stepNumber = 0;
    bool stepping = false;

    std::vector<LayerDrift> drifts;

    // Scratch kept between steps so that a step allocates nothing once the load is steady.
    std::vector<std::uint32_t> listening, arrivals;  // listening: in zone order, kept from step to step
    std::size_t arrivalCount = 0;
    std::uint32_t arrivedLayers = 0;
    std::vector<Found> nearScratch;
    std::vector<std::uint32_t> busyScratch;
    std::vector<Neighbour> relookScratch;
    std::size_t listeningCount = 0;
    std::uint32_t wanted = 0;
    ParentPlacements parents;
    std::vector<MaskView> masks;
    std::uint32_t builtLayers = 0;  // layers whose zones are in the grids this step
    // kSizes grids for each layer filed this step, the layers in the order first met.
    std::vector<std::uint32_t> layers;
    std::vector<Grid> grids;
    std::vector<std::uint32_t> usedGrids;
    std::vector<std::uint32_t> gridsOfMask;
    std::vector<Filing> filings;
    std::size_t filedCount = 0;
    std::vector<std::uint32_t> bucketStart;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> remap;
    std::size_t removedCount = 0;      // removed zones still in the lists
    std::uint32_t departedLayers = 0;  // layers a filed zone left this step
    // The listeners of the last step, by zone index.
    std::vector<std::uint32_t> lastListening;
    // This step's news in the order it is told. Stays of listeners that have no use for them are
    // gathered only when a listener is switched during the step.
    std::vector<std::uint64_t> enters, leaves;
    std::vector<Stay> stays, quietStays;
    std::uint64_t listenerSwitches = 0;  // SetListener calls during steps

    std::size_t Find(ZoneId id) const {
        auto it = std::lower_bound(ids.begin(), ids.end(), id.value);
        if (it == ids.end() || *it != id.value) return kGone;
        const std::size_t i = static_cast<std::size_t>(it - ids.begin());
        return zones[i]->removed ? kGone : i;
    }

    void Append(std::unique_ptr<Zone> z, std::uint32_t layer, std::uint32_t mask) {
        hot.push_back(HotOf(*z, layer, mask));
        hot.back().drift = DriftSlotOf(layer);
        ids.push_back(z->id.value);
        zones.push_back(std::move(z));
        looks.emplace_back();
        at.emplace_back();
        states.emplace_back();
        wantsStays.push_back(0);
        staysWanted.push_back(zones.back()->listener && !zones.back()->listener->staysUnused_);
        nears.emplace_back();
        sleeps.emplace_back();
        joinedAt.push_back(0);
        followers.emplace_back();
        const std::uint32_t i = static_cast<std::uint32_t>(zones.size() - 1);
        if (Node* node = zones.back()->node) {
            std::uint32_t slot = node->PlacementSlot();
            if (!slot) {
                if (freeSlots.empty()) {
                    slot = static_cast<std::uint32_t>(watched.size());
                    watched.emplace_back();
                    soleZone.push_back(kGone);
                } else {
                    slot = freeSlots.back();
                    freeSlots.pop_back();
                }
                watched[slot].node = node;
                node->WatchPlacement(*this, slot);
            }
            watched[slot].zones.push_back(i);
            NoteZonesOf(slot);
            states[i].slot = slot;
        }
        MarkDirty(i);
    }

    void MarkDirty(std::uint32_t i) {
        if (states[i].dirty) return;
        states[i].dirty = true;
        dirtyZones.push_back(i);
    }

    // The zones of a node that changed where it stands, and of the watched nodes below it, are
    // placed again.
    void MarkChanged(Node& node) {
        if (std::uint32_t slot = node.PlacementSlot()) {
            for (std::uint32_t i : watched[slot].zones) MarkDirty(i);
        }
        if (node.WatchedBelow())
            for (const auto& child : node.Children())
                if (child->PlacementSlot() || child->WatchedBelow()) MarkChanged(*child);
    }

    // The node is being freed: its zones go with it.
    void NodeGone(Node& node) override {
        const std::uint32_t slot = node.PlacementSlot();
        if (!slot) return;
        std::vector<std::uint32_t> gone = watched[slot].zones;
        for (std::uint32_t i : gone)
            if (!zones[i]->removed) MarkRemoved(i);
    }

    void Unwatch(std::uint32_t slot) {
        Watched& w = watched[slot];
        if (w.node) w.node->UnwatchPlacement();
        w.node = nullptr;
        w.zones.clear();
        NoteZonesOf(slot);
        freeSlots.push_back(slot);
    }

    void NoteZonesOf(std::uint32_t slot) {
        Watched& w = watched[slot];
        soleZone[slot] = w.zones.size() == 1 ? w.zones.front() : kGone;
    }

    ~Impl() {
        for (Watched& w : watched)
            if (w.node) w.node->UnwatchPlacement();
    }

    // After a change through the API: the zone looks around afresh at the next step. As a zone
    // that others look for, its change shows as movement, arrival or departure.
    void Refresh(std::size_t i) {
        const Hot& h = hot[i];
        std::uint16_t drift = h.drift;
        hot[i] = HotOf(*zones[i], h.layer, h.mask);
        hot[i].drift = drift;
        looks[i].valid = false;
        sleeps[i].ok = false;
        MarkDirty(static_cast<std::uint32_t>(i));
        const TriggerListener* listener = zones[i]->listener;
        staysWanted[i] = listener && !listener->staysUnused_;
    }

    void MarkRemoved(std::size_t i) {
        Zone& z = *zones[i];
        z.removed = true;
        hot[i].on = false;
        ++removedCount;
        --liveCount;
        MarkDirty(static_cast<std::uint32_t>(i));
        if (std::uint32_t slot = states[i].slot) {
            std::vector<std::uint32_t>& mine = watched[slot].zones;
            std::erase(mine, static_cast<std::uint32_t>(i));
            if (mine.empty())
                Unwatch(slot);
            else
                NoteZonesOf(slot);
            states[i].slot = 0;
        }
    }

    // Drops removed zones and forgets their pairs, keeping everyone else's order. Until then a
    // removed zone stays in the lists, taking part in nothing, and its pairs end unheard; dropping
    // them in a batch keeps one removal from costing a pass over every zone's neighbours.
    void Compact() {
        if (removedCount < std::max<std::size_t>(32, zones.size() / 4)) return;
        removedCount = 0;
        remap.resize(zones.size());
        std::uint32_t kept = 0;
        for (std::size_t i = 0; i < zones.size(); ++i) {
            if (zones[i]->removed) {
                remap[i] = kGone;
                continue;
            }
            remap[i] = kept;
            if (kept != i) {
                zones[kept] = std::move(zones[i]);
                ids[kept] = ids[i];
                hot[kept] = hot[i];
                looks[kept] = std::move(looks[i]);
                at[kept] = at[i];
                states[kept] = states[i];
                wantsStays[kept] = wantsStays[i];
                staysWanted[kept] = staysWanted[i];
                nears[kept] = std::move(nears[i]);
                sleeps[kept] = sleeps[i];
                joinedAt[kept] = joinedAt[i];
                followers[kept] = std::move(followers[i]);
            }
            ++kept;
        }
        zones.resize(kept);
        ids.resize(kept);
        hot.resize(kept);
        looks.resize(kept);
        at.resize(kept);
        states.resize(kept);
        wantsStays.resize(kept);
        staysWanted.resize(kept);
        nears.resize(kept);
        sleeps.resize(kept);
        joinedAt.resize(kept);
        followers.resize(kept);
        for (std::size_t i = 0; i < kept; ++i) {
            Look& look = looks[i];
            std::vector<Neighbour>& near = nears[i];
            std::size_t n = 0;
            look.loud = 0;
            for (std::size_t k = 0; k < near.size(); ++k) {
                Neighbour e = near[k];
                if (remap[e.zone] == kGone) continue;
                e.zone = remap[e.zone];
                look.loud += e.since != 0 && !e.quiet;
                near[n++] = e;
            }
            near.resize(n);
        }
        auto remapList = [&](std::vector<std::uint32_t>& list) {
            std::size_t n = 0;
            for (std::uint32_t a : list)
                if (remap[a] != kGone) list[n++] = remap[a];
            list.resize(n);
        };
        remapList(lastListening);
        remapList(listening);
        remapList(dirtyZones);
        remapList(movedZones);
        for (std::vector<std::uint32_t>& f : followers) remapList(f);
        for (std::uint32_t slot = 0; slot < watched.size(); ++slot) {
            remapList(watched[slot].zones);
            NoteZonesOf(slot);
        }
    }

    // The layer's entry in the drift table, made on first use.
    std::uint16_t DriftSlotOf(std::uint32_t layer) {
        std::size_t slot = 0;
        while (slot < drifts.size() && drifts[slot].layer != layer) ++slot;
        if (slot == drifts.size()) drifts.push_back(LayerDrift{layer, 0, 0});
        return static_cast<std::uint16_t>(slot);
    }

    // Listener a's record of zone b, if b is among its neighbours (they are kept in zone order).
    Neighbour* PairOf(std::uint32_t a, std::uint32_t b) {
        std::vector<Neighbour>& near = nears[a];
        auto it = std::lower_bound(near.begin(), near.end(), b,
                                   [](const Neighbour& e, std::uint32_t zone) { return e.zone < zone; });
        return it != near.end() && it->zone == b ? &*it : nullptr;
    }

    // The zone goes on at a new pace (or stands, or takes no part): those who walk a pair ahead
    // with it look at the pair again. An enemy walking a long stretch of road has passed many traps
    // that followed it once and have forgotten it since: they are left asleep.
    [[gnu::noinline]] void LeavePace(std::uint32_t i, Vec2 step) {
        State& st = states[i];
        const std::uint32_t was = st.paces;
        st.pace = step;
        if (++st.paces == 0) st.paces = 1;
        for (std::uint32_t f : followers[i]) {
            const Neighbour* pair = PairOf(f, i);
            if (!pair || pair->pace != was) continue;
            looks[f].recount = true;
            sleeps[f].ok = false;
        }
        followers[i].clear();
    }

    // Places the zones that may stand elsewhere than in the last step (their nodes told so, or they
    // changed), with how far each moved; keeps the list of listeners; files the zones of the layers
    // someone listens for, noting how far each layer drifted, which zones joined the filed ones and
    // which layers lost one.
    void PlaceChanged() {
        for (std::uint32_t i : movedZones) states[i].moves = 0;
        movedZones.clear();
        // Most changed nodes carry one zone and nothing watched below them: those are listed here
        // without a call each; the others (parents of watched nodes, nodes with several zones) after.
        std::size_t n = dirtyZones.size();
        std::uint32_t* list = Room(dirtyZones, n + changed.size());
        State* st = states.data();
        const std::uint32_t* sole = soleZone.data();
        otherChanged.clear();
        for (Node* node : changed) {
            node->PlacementSeen();
            const std::uint32_t i = sole[node->PlacementSlot()];  // slot 0 has none
            if (i != kGone && !node->WatchedBelow()) {
                list[n] = i;
                n += !st[i].dirty;
                st[i].dirty = true;
            } else {
                otherChanged.push_back(node);
            }
        }
        dirtyZones.resize(n);
        for (Node* node : otherChanged) MarkChanged(*node);
        changed.clear();
        parents.Clear();
        for (LayerDrift& d : drifts) d.stepMovement = 0;
        arrivalCount = 0;
        arrivedLayers = 0;
        departedLayers = 0;
        // One pass: placed, listening, filed under the layers looked for until now. Should those
        // change (a listener came or went), every zone is filed again below. Everything the pass
        // reads and writes goes through locals, and its lists are filled by index, so that zones
        // do not wait on one another.
        const std::size_t count = dirtyZones.size();
        const std::uint32_t* dirtyList = dirtyZones.data();
        std::uint32_t* moved = Room(movedZones, count);
        std::uint32_t* joined = Room(arrivals, count);
        std::size_t movedCount = 0, joinedCount = 0;
        std::uint32_t joinedLayers = 0, leftLayers = 0;
        const Hot* h = hot.data();
        State* states_ = states.data();
        Extent* where = at.data();
        std::uint64_t* joinedStep = joinedAt.data();
        const std::uint64_t step = stepNumber;
        const std::uint32_t layers = wanted;
        std::array<float, 8> most{};  // per drift slot, the first few
        // Files a zone if it takes part and its layer is looked for: noting how far its layer
        // drifted, whether it joined the filed zones or its layer lost one.
        auto file = [&](std::uint32_t i, std::uint32_t layers) {
            State& st = states_[i];
            const bool now = st.placed && (h[i].layer & layers);
            if (now && st.filed) {
                const std::uint16_t slot = h[i].drift;
                if (slot < most.size()) {
                    most[slot] = std::max(most[slot], st.moves);
                } else {
                    LayerDrift& d = drifts[slot];
                    d.stepMovement = std::max(d.stepMovement, st.moves);
                }
            } else if (now) {
                joined[joinedCount++] = i;
                joinedStep[i] = step;
                joinedLayers |= h[i].layer;
            } else if (st.filed) {
                leftLayers |= h[i].layer;
            }
            st.filed = now;
        };
        bool listenersChanged = false;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t i = dirtyList[k];
            State& st = states_[i];
            st.dirty = false;
            Extent now;
            const bool placed = Place(h[i], now, parents);
            const float movement = st.placed && placed ? Movement(now, where[i]) : 0.0f;
            const Extent& then = where[i];
            const bool both = st.placed & placed;
            const Vec2 step{now.centre.x - then.centre.x, now.centre.y - then.centre.y};
            const float off = std::max(std::abs(step.x - st.pace.x), std::abs(step.y - st.pace.y));
            const bool same = (off <= kPaceSlack) & (now.box == then.box) & (now.round == then.round);
            if (!(both ? same : st.placed == placed)) [[unlikely]]
                LeavePace(i, both ? step : Vec2{0, 0});
            if (placed) where[i] = now;
            st.placed = placed;
            st.moves = movement;
            moved[movedCount] = i;
            movedCount += movement != 0;
            const bool listens = placed && h[i].listens;
            if (listens && movement != 0) sleeps[i].ok = false;  // a listener that moved is not passed over
            if (listens != st.listens) [[unlikely]] {
                st.listens = listens;
                listenersChanged = true;
                auto slot = std::lower_bound(listening.begin(), listening.end(), i);
                if (listens)
                    listening.insert(slot, i);
                else
                    listening.erase(slot);
            }
            file(i, layers);
        }
        movedZones.resize(movedCount);
        dirtyZones.clear();
        listeningCount = listening.size();
        if (listenersChanged) {
            std::uint32_t layersWanted = 0;
            for (std::uint32_t a : listening) layersWanted |= h[a].mask;
            if (layersWanted != wanted) {
                // Other layers are looked for now: every zone is filed afresh.
                wanted = layersWanted;
                joined = Room(arrivals, joinedCount + zones.size());
                for (std::uint32_t i = 0; i < zones.size(); ++i) file(i, layersWanted);
            }
        }
        arrivalCount = joinedCount;
        arrivedLayers = joinedLayers;
        departedLayers = leftLayers;
        for (std::size_t slot = 0; slot < std::min(drifts.size(), most.size()); ++slot)
            drifts[slot].stepMovement = std::max(drifts[slot].stepMovement, most[slot]);
        for (LayerDrift& d : drifts) d.total += d.stepMovement;
        masks.clear();
        gridsOfMask.clear();
    }

    MaskView& ViewOf(std::uint32_t mask, std::size_t& last) {
        if (last < masks.size() && masks[last].mask == mask) return masks[last];
        for (last = 0; last < masks.size(); ++last)
            if (masks[last].mask == mask) return masks[last];
        MaskView v;
        v.mask = mask;
        for (const LayerDrift& d : drifts)
            if (d.layer & mask) v.drift += d.total;
        masks.push_back(v);
        return masks.back();
    }

    // The grid of this layer for zones of this size, made on first use this step.
    std::uint32_t GridFor(std::uint32_t layer, float size, std::uint32_t& lastLayer,
                          std::uint32_t& lastGroup) {
        if (layer != lastLayer || grids.empty()) {
            auto it = std::find(layers.begin(), layers.end(), layer);
            lastGroup = static_cast<std::uint32_t>(it - layers.begin());
            lastLayer = layer;
            if (it == layers.end()) {
                layers.push_back(layer);
                float cell = kBaseCell;
                for (std::uint32_t k = 0; k < kSizes; ++k, cell *= 2) {
                    Grid g;
                    g.layer = layer;
                    g.cell = cell;
                    g.inverse = 1.0f / cell;
                    grids.push_back(g);
                }
            }
        }
        std::uint32_t k = 0;
        const Grid* sizes = &grids[lastGroup * kSizes];
        while (k < kSizes - 1 && size > sizes[k].cell) ++k;
        return lastGroup * kSizes + k;
    }

    // Files this step's filed zones of these layers into the grids, for the listeners that look
    // around.
    void BuildGrids(std::uint32_t layersNeeded) {
        builtLayers = layersNeeded;
        layers.clear();
        grids.clear();
        Filing* out = Room(filings, zones.size());
        std::size_t count = 0;
        std::uint32_t lastLayer = 0, lastGroup = 0;
        const Hot* h = hot.data();
        const Extent* where = at.data();
        for (std::uint32_t i = 0; i < zones.size(); ++i) {
            if (!states[i].filed || !(h[i].layer & layersNeeded)) continue;
            Vec2 bounds = where[i].Bounds();
            std::uint32_t gi = GridFor(h[i].layer, 2 * std::max(bounds.x, bounds.y), lastLayer, lastGroup);
            Grid& g = grids[gi];
            int cx = CellOf(where[i].centre.x * g.inverse);
            int cy = CellOf(where[i].centre.y * g.inverse);
            if (g.count == 0) {
                g.x0 = g.x1 = cx;
                g.y0 = g.y1 = cy;
            } else {
                g.x0 = std::min(g.x0, cx);
                g.x1 = std::max(g.x1, cx);
                g.y0 = std::min(g.y0, cy);
                g.y1 = std::max(g.y1, cy);
            }
            ++g.count;
            g.reach = {std::max(g.reach.x, bounds.x), std::max(g.reach.y, bounds.y)};
            out[count++] = Filing{i, gi, cx, cy, 0};
        }
        filedCount = count;

        std::uint32_t total = 0;
        usedGrids.clear();
        for (std::uint32_t k = 0; k < grids.size(); ++k) {
            Grid& g = grids[k];
            if (g.count == 0) continue;
            usedGrids.push_back(k);
            // Queries widen by the reach; the margin keeps rounding from dropping a touching pair.
            g.reach = {g.reach.x + g.reach.x * 1.0e-6f, g.reach.y + g.reach.y * 1.0e-6f};
            std::int64_t w = static_cast<std::int64_t>(g.x1) - g.x0 + 1;
            std::int64_t ht = static_cast<std::int64_t>(g.y1) - g.y0 + 1;
            g.dense = w * ht <= std::max<std::int64_t>(kDenseCells, 16 * static_cast<std::int64_t>(g.count));
            if (g.dense) {
                g.width = static_cast<std::uint32_t>(w);
                g.buckets = static_cast<std::uint32_t>(w * ht);
            } else {
                g.buckets = std::bit_ceil(std::max(16u, 2 * g.count));
            }
            g.first = total;
            total += g.buckets;
        }

        // Counting sort of the filed zones into their buckets.
        std::uint32_t* starts = Room(bucketStart, total + 1);
        std::fill(starts, starts + total + 1, 0u);
        for (std::size_t k = 0; k < count; ++k) {
            Filing& f = out[k];
            const Grid& g = grids[f.grid];
            f.bucket = g.first + (g.dense ? static_cast<std::uint32_t>(f.cy - g.y0) * g.width +
                                                static_cast<std::uint32_t>(f.cx - g.x0)
                                          : CellKey(f.cx, f.cy) & (g.buckets - 1));
            ++starts[f.bucket + 1];
        }
        for (std::uint32_t b = 1; b <= total; ++b) starts[b] += starts[b - 1];
        Entry* all = Room(entries, count);
        for (std::size_t k = 0; k < count; ++k) {
            const Filing& f = out[k];
            all[starts[f.bucket]++] = Entry{where[f.zone], f.zone, f.cx, f.cy};
        }
        // The scatter moved each start to its bucket's end, the next bucket's start: shift back.
        for (std::uint32_t b = total; b > 0; --b) starts[b] = starts[b - 1];
        starts[0] = 0;
    }

    // Writes every entry and keeps those near enough, so the loop has no branch to mispredict. The
    // caller has made room for every filed zone. A zone can only meet itself in its own layer.
    template <bool ownLayer>
    static Found* Near(Found* out, std::uint32_t a, const Extent& self, const Entry* from, const Entry* to) {
        for (const Entry* e = from; e != to; ++e) {
            const float distance = Distance(self, e->at);
            *out = Found{e->zone, distance};
            bool near = distance <= kLookAhead;
            if constexpr (ownLayer)
                out += (e->zone != a) & near;
            else
                out += near;
        }
        return out;
    }

    Found* Query(Found* out, std::uint32_t a, const Extent& self, std::uint32_t layer,
                 const std::uint32_t* grid, const std::uint32_t* gridEnd) const {
        // Looks as far as the look-ahead beyond touching; the small margin keeps rounding from
        // dropping a zone right at that distance.
        Vec2 bounds = self.Bounds();
        bounds = {
            bounds.x + kLookAhead + (std::abs(self.centre.x) + bounds.x + kLookAhead) * 1.0e-6f + 1.0e-6f,
            bounds.y + kLookAhead + (std::abs(self.centre.y) + bounds.y + kLookAhead) * 1.0e-6f + 1.0e-6f};
        for (; grid != gridEnd; ++grid) {
            const Grid& g = grids[*grid];
            out = g.layer == layer ? QueryGrid<true>(out, a, self, bounds, g)
                                   : QueryGrid<false>(out, a, self, bounds, g);
        }
        return out;
    }

    template <bool ownLayer>
    Found* QueryGrid(Found* out, std::uint32_t a, const Extent& self, Vec2 bounds, const Grid& g) const {
        const std::uint32_t* starts = bucketStart.data();
        const Entry* all = entries.data();
        // A zone filed here can reach this far from its centre.
        float rx = bounds.x + g.reach.x;
        float ry = bounds.y + g.reach.y;
        int qx0 = std::max(g.x0, CellOf((self.centre.x - rx) * g.inverse));
        int qx1 = std::min(g.x1, CellOf((self.centre.x + rx) * g.inverse));
        int qy0 = std::max(g.y0, CellOf((self.centre.y - ry) * g.inverse));
        int qy1 = std::min(g.y1, CellOf((self.centre.y + ry) * g.inverse));
        if (qx0 > qx1 || qy0 > qy1) return out;
        if (g.dense) {
            const std::uint32_t* row = starts + g.first + static_cast<std::uint32_t>(qy0 - g.y0) * g.width;
            const std::uint32_t* last = row + static_cast<std::uint32_t>(qy1 - qy0) * g.width;
            std::uint32_t left = static_cast<std::uint32_t>(qx0 - g.x0);
            std::uint32_t right = static_cast<std::uint32_t>(qx1 - g.x0) + 1;
            for (;; row += g.width) {
                out = Near<ownLayer>(out, a, self, all + row[left], all + row[right]);
                if (row == last) break;
            }
            return out;
        }
        std::int64_t cells =
            (static_cast<std::int64_t>(qx1) - qx0 + 1) * (static_cast<std::int64_t>(qy1) - qy0 + 1);
        if (cells > g.count)  // cheaper to read the whole grid
            return Near<ownLayer>(out, a, self, all + starts[g.first], all + starts[g.first + g.buckets]);
        for (int cy = qy0; cy <= qy1; ++cy)
            for (int cx = qx0; cx <= qx1; ++cx) {
                std::uint32_t h = g.first + (CellKey(cx, cy) & (g.buckets - 1));
                for (std::uint32_t k = starts[h]; k < starts[h + 1]; ++k) {
                    const Entry& e = all[k];
                    if (e.cx == cx && e.cy == cy) out = Near<ownLayer>(out, a, self, &e, &e + 1);
                }
            }
        return out;
    }

    // A zone has a handful of neighbours: insertion sort beats a general sort there.
    static void SortNeighbours(Found* v, std::size_t n) {
        if (n > 24) {
            std::sort(v, v + n, [](const Found& x, const Found& y) { return x.zone < y.zone; });
            return;
        }
        for (std::size_t i = 1; i < n; ++i) {
            Found key = v[i];
            std::size_t j = i;
            for (; j > 0 && v[j - 1].zone > key.zone; --j) v[j] = v[j - 1];
            v[j] = key;
        }
    }

    // Rounding in the tests of a pair is far below this (taken for anywhere the listener can get to
    // before it looks again), so a listener that keeps its neighbours only while the movement stays
    // this far inside the look-ahead keeps what a fresh look would find.
    static float RoundingAllowance(const Extent& e) {
        return 1.0e-5f * (1 + std::abs(e.centre.x) + std::abs(e.centre.y) + 2 * kLookAhead + e.box.x +
                          e.box.y + e.round);
    }

    // Whether a zone that joined a layer this step came near enough to the listener that it must
    // look again: one that keeps its neighbours must be sure every other zone stays apart from it.
    // (Neighbours are tested every step, also one that left and came back.)
    bool ArrivalNear(std::uint32_t a, std::uint32_t mask, float moved) const {
        if (arrivalCount > kArrivalsTested) return true;
        for (std::size_t k = 0; k < arrivalCount; ++k) {
            std::uint32_t b = arrivals[k];
            if ((hot[b].layer & mask) && b != a && Distance(at[a], at[b]) + moved < kLookAhead) return true;
        }
        return false;
    }

    // Files the zones of the layers this mask looks for, if the grids lack any.
    void GridsFor(std::uint32_t mask) {
        std::uint32_t needed = mask & wanted;
        if (!(needed & ~builtLayers)) return;
        BuildGrids(builtLayers | needed);
        gridsOfMask.clear();
        for (MaskView& v : masks) v.gridsKnown = false;
    }

    // Tests a pair and files what changed, an enter or a leave, and when the pair is due again.
    // `moved` is the listener's movement now (see Look).
    void Test(std::uint32_t a, Look& look, Neighbour& e, float moved, bool stood) {
        std::uint32_t b = e.zone;
        if (states[b].filed) {
            // A pair walked ahead has no use for its distance.
            const bool meets = Overlap(at[a], at[b]);
            const bool walks = WalkAhead(a, e, meets, stood);
            Judge(a, look, e, moved, meets, walks ? 0.0f : Distance(at[a], at[b]));
        } else {
            Judge(a, look, e, moved, false, kNever);  // tested again when it comes back (it then joins)
            e.pace = 0;
        }
    }

    void Judge(std::uint32_t a, Look& look, Neighbour& e, float moved, bool meets, float distance) {
        e.due = moved + std::abs(distance);
        if (meets && !e.since) {
            e.since = stepNumber;
            enters.push_back(PairKey(a, e.zone));
            look.loud += !e.quiet;
        } else if (!meets && e.since) {
            Part(a, look, e);
        }
    }

    // In how many steps from now two circles could first stand otherwise (meeting, or apart) if the
    // second goes on by `pace` each step and the first stands, up to kWalkAhead; 0 when they are too
    // near the edge to tell. The edge is widened by what rounding and the pace's slack may add up to. Worked
    // out without branches: a test's answer is not known ahead, and waiting on it would cost more.
    static std::uint32_t StepsAsTheyAre(const Extent& p, const Extent& q, Vec2 pace, bool meets) {
        const float cx = q.centre.x - p.centre.x;
        const float cy = q.centre.y - p.centre.y;
        const float r = p.round + q.round;
        const float margin = 1.0e-5f * (1 + std::abs(p.centre.x) + std::abs(p.centre.y) +
                                        std::abs(q.centre.x) + std::abs(q.centre.y) + r) +
                             1.5f * static_cast<float>(kWalkAhead) * kPaceSlack;
        const float edge = meets ? r - margin : r + margin;
        const float k = cx * cx + cy * cy - edge * edge;  // below 0 inside the edge, above 0 outside
        const float vv = pace.x * pace.x + pace.y * pace.y;
        const float cv = cx * pace.x + cy * pace.y;
        const float disc = cv * cv - vv * k;
        const float root = std::sqrt(std::max(disc, 0.0f));
        // The step at which the centre reaches the edge, in the forms that cancel nothing; a
        // denominator of (nearly) nothing stands for never.
        const bool ahead = cv >= 0;
        const float num = meets ? (ahead ? -k : root - cv) : k;
        const float den = meets ? (ahead ? cv + root : vv) : (!ahead && disc >= 0 ? root - cv : 0.0f);
        const float t = num / std::max(den, 1.0e-30f);
        const bool clear = (meets ? edge > 0 && k < 0 : k > 0) && t >= 0;  // (false for a pace beyond sense)
        // Up to step t it stands on the near side of the edge; the first step that may not is the
        // next whole one.
        return clear ? static_cast<std::uint32_t>(std::min(t, static_cast<float>(kWalkAhead - 1))) + 1 : 0;
    }

    // A pair of circles just tested, with a listener that stood: while the other keeps its pace
    // the pair needs no test until the step they could reach the edge (the next step when they are
    // near it). False when the pair is left to its due.
    bool WalkAhead(std::uint32_t a, Neighbour& e, bool meets, bool stood) {
        const Extent& p = at[a];
        const Extent& q = at[e.zone];
        const State& other = states[e.zone];
        const std::uint32_t before = e.pace;
        if (!stood || p.box.x + p.box.y + q.box.x + q.box.y != 0) {
            e.pace = 0;
            return false;
        }
        const std::uint32_t steps = StepsAsTheyAre(p, q, other.pace, meets);
        e.pace = other.paces;
        e.until = stepNumber + std::max(steps, 1u);
        if (before != other.paces) {
            // Mostly new; a listener may come back to a pace it followed already, and the list of
            // a zone that keeps its pace for long is kept free of repeats.
            std::vector<std::uint32_t>& f = followers[e.zone];
            if (f.size() < 8 || std::find(f.begin(), f.end(), a) == f.end()) f.push_back(a);
        }
        return true;
    }

    // The stays of a listener: pairs that met before this step and meet still, and are not quiet.
    void FileStays(std::uint32_t a) {
        for (Neighbour& e : nears[a])
            if (e.since && e.since < stepNumber && !e.quiet) stays.push_back(Stay{PairKey(a, e.zone), &e});
    }

    void Part(std::uint32_t a, Look& look, Neighbour& e) {
        leaves.push_back(PairKey(a, e.zone));
        look.loud -= !e.quiet;
        e.since = 0;
        e.quiet = false;
    }

    // The listener has looked around: its neighbours now are `found` (in zone order). Pairs it had
    // keep how they stood; those no longer near part. One pass in zone order, so what it is told
    // comes in that order.
    void Relook(std::uint32_t a, Look& look, const Found* found, const Found* foundEnd) {
        std::vector<Neighbour>& fresh = relookScratch;
        fresh.clear();
        std::vector<Neighbour>& near = nears[a];
        const Neighbour* old = near.data();
        const Neighbour* oldEnd = old + near.size();
        const float moved = look.allowance;
        const bool stood = states[a].moves == 0;
        float nextDue = kNever;
        std::uint64_t nextUntil = kNoStep;
        while (old != oldEnd || found != foundEnd) {
            if (found == foundEnd || (old != oldEnd && old->zone < found->zone)) {
                if (old->since) {
                    Neighbour gone = *old;
                    Part(a, look, gone);
                }
                ++old;
                continue;
            }
            if (old == oldEnd || found->zone < old->zone) {
                fresh.push_back(Neighbour{found->zone, 0, 0, 0, 0, false});
            } else {
                fresh.push_back(*old++);
                Neighbour& e = fresh.back();
                if (StillAhead(e, stood)) {
                    // Still walked ahead: they stand as they did.
                    e.due = moved + std::abs(found->distance);
                    nextUntil = std::min(nextUntil, e.until);
                    ++found;
                    continue;
                }
            }
            // The search measured the distance already; the zones found are filed.
            const bool meets = Overlap(at[a], at[found->zone]);
            Judge(a, look, fresh.back(), moved, meets, found->distance);
            WalkAhead(a, fresh.back(), meets, stood);
            ++found;
            CountDue(fresh.back(), nextDue, nextUntil);
        }
        look.nextDue = nextDue;
        look.nextUntil = nextUntil;
        look.recount = false;
        near.swap(fresh);
    }

    // When the pair is due: a step if it is walked ahead, a movement if not.
    static void CountDue(const Neighbour& e, float& nextDue, std::uint64_t& nextUntil) {
        const bool walked = e.pace != 0;
        nextUntil = std::min(nextUntil, walked ? e.until : kNoStep);
        nextDue = std::min(nextDue, walked ? kNever : e.due);
    }

    // Whether a pair walked ahead needs no test in this step: the other zone keeps the pace it had
    // then, the listener `stood` in this step and the pair's step has not come.
    bool StillAhead(const Neighbour& e, bool stood) const {
        return stood & (e.pace == states[e.zone].paces) & (stepNumber < e.until);
    }

    // It acts again once its movement could reach a due pair or the look-ahead (a hair early rather
    // than late).
    static double WakeOf(const Look& look) {
        return look.drift - look.path - look.allowance + std::min(look.nextDue, kLookAhead) - 1.0e-6;
    }

    // Tests the pairs that are due, and those whose other zone joined or left the filed zones this
    // step. A pair walked ahead is left alone while the other zone keeps its pace, the listener
    // `stood` (did not move in this step) and its step has not come; only a listener told that some
    // zone left its pace (`recount`) needs to read the paces.
    template <bool comingsAndGoings>
    void Rescan(std::uint32_t a, Look& look, float moved, bool stood) {
        if (look.recount)
            Rescan<comingsAndGoings, true>(a, look, moved, stood);
        else
            Rescan<comingsAndGoings, false>(a, look, moved, stood);
    }

    template <bool comingsAndGoings, bool recount>
    void Rescan(std::uint32_t a, Look& look, float moved, bool stood) {
        float nextDue = kNever;
        std::uint64_t nextUntil = kNoStep;
        const std::uint64_t step = stepNumber;
        const State* st = states.data();
        Neighbour* near = nears[a].data();
        const std::size_t n = nears[a].size();
        for (std::size_t k = 0; k < n; ++k) {
            Neighbour& e = near[k];
            const std::uint32_t b = e.zone;
            // Told nothing, it knows that every zone it walks with keeps its pace.
            const bool ahead = recount ? StillAhead(e, stood) : stood & (e.pace != 0) & (step < e.until);
            // One that was walked ahead and is no longer is tested now, to be walked ahead again.
            bool test = !ahead && (e.due <= moved || e.pace != 0);
            if constexpr (comingsAndGoings) test = test || joinedAt[b] == step || (e.since && !st[b].filed);
            if (test) Test(a, look, e, moved, stood);
            CountDue(e, nextDue, nextUntil);
        }
        look.nextDue = nextDue;
        look.nextUntil = nextUntil;
        look.recount = false;
    }

    // This step's enters, stays and leaves of each listening zone, sorted by receiver and then by
    // the other zone.
    void FindPairs() {
        std::size_t lastView = 0;
        const Extent* where = at.data();
        enters.clear();
        stays.clear();
        leaves.clear();
        std::copy(staysWanted.begin(), staysWanted.end(), wantsStays.begin());
        const std::uint32_t comingsAndGoings = arrivedLayers | departedLayers;
        std::uint32_t lastMask = 0;
        double lastDrift = 0;
        // Most listeners of a step stand still with no pair due: they are passed over in a first
        // walk without branches, which lists the others in zone order.
        std::uint32_t* busy = Room(busyScratch, listeningCount);
        std::size_t busyCount = 0;
        for (std::size_t k = 0; k < listeningCount; ++k) {
            const std::uint32_t a = listening[k];
            const Sleep& sleep = sleeps[a];
            if (sleep.mask != lastMask) {
                lastMask = sleep.mask;
                lastDrift = ViewOf(lastMask, lastView).drift;
            }
            const bool asleep = sleep.ok & !(sleep.mask & comingsAndGoings) & (lastDrift < sleep.wake) &
                                (stepNumber < sleep.wakeStep);
            busy[busyCount] = a;
            busyCount += !asleep;
        }
        for (std::size_t k = 0; k < busyCount; ++k) {
            std::uint32_t a = busy[k];
            // What a listener learnt lies all over the heap: ask for a later one's while this one is
            // handled.
            if (k + 2 < busyCount) {
                const std::uint32_t ahead = busy[k + 2];
                __builtin_prefetch(&looks[ahead]);
                __builtin_prefetch(nears[ahead].data());
            }
            const Sleep& sleep = sleeps[a];
            if (sleep.ok && !(sleep.mask & comingsAndGoings)) {
                if (sleep.mask != lastMask) {
                    lastMask = sleep.mask;
                    lastDrift = ViewOf(lastMask, lastView).drift;
                }
                // Still standing, with some pairs due and no need to look around: just those pairs
                // (what the full walk below would do, without its checks for arrivals and moves).
                Look& look = looks[a];
                const float moved = static_cast<float>(lastDrift - look.drift + look.path) + look.allowance;
                const bool gridsAtHand = !(lastMask & wanted & ~builtLayers);
                if (moved < (gridsAtHand ? kLookAhead * 0.5f : kLookAhead)) {
                    const bool wants = staysWanted[a];
                    Rescan<false>(a, look, moved, true);
                    // It had no loud pairs it hears, so no stays this step; a pair that has just met
                    // may give it some from the next.
                    sleeps[a] = Sleep{WakeOf(look), look.nextUntil, lastMask, !(look.loud && wants)};
                    continue;
                }
            }
            std::uint32_t mask = hot[a].mask;
            Look& look = looks[a];
            const Extent& self = where[a];
            const bool stood = states[a].moves == 0;  // (a listener that moved forgets its walks ahead)
            // How far it and the zones it looks for may have come towards each other since it looked.
            // (It listened in the last step, so it was placed then.)
            float moved = kLookAhead;
            // (One that did not listen in the last step has no valid look: see EndSilentListeners.)
            bool looks = !look.valid;
            if (!looks) {
                look.path += states[a].moves;
                moved = static_cast<float>(ViewOf(mask, lastView).drift - look.drift + look.path) +
                        look.allowance;
                looks = moved >= kLookAhead || ((mask & arrivedLayers) && ArrivalNear(a, mask, moved));
                // With the grids at hand, those halfway through their look-ahead look again too.
                looks = looks || (!(mask & wanted & ~builtLayers) && moved > kLookAhead * 0.5f);
            }
            bool wants = staysWanted[a];
            if (looks) {
                GridsFor(mask);
                MaskView& view = ViewOf(mask, lastView);
                if (!view.gridsKnown) {
                    view.firstGrid = static_cast<std::uint32_t>(gridsOfMask.size());
                    for (std::uint32_t g : usedGrids)
                        if (mask & grids[g].layer) gridsOfMask.push_back(g);
                    view.lastGrid = static_cast<std::uint32_t>(gridsOfMask.size());
                    view.gridsKnown = true;
                }
                // A zone is near another at most once.
                Found* first = Room(nearScratch, filedCount);
                const std::uint32_t* grid = gridsOfMask.data();
                Found* last =
                    Query(first, a, self, hot[a].layer, grid + view.firstGrid, grid + view.lastGrid);
                std::size_t count = static_cast<std::size_t>(last - first);
                if (count > 1) SortNeighbours(first, count);
                look.path = 0;
                look.drift = view.drift;
                look.allowance = RoundingAllowance(self);
                look.valid = true;
                Relook(a, look, first, last);
            } else if (mask & (arrivedLayers | departedLayers)) {
                Rescan<true>(a, look, moved, stood);
            } else if (look.nextDue <= moved || look.recount || stepNumber >= look.nextUntil || !stood) {
                Rescan<false>(a, look, moved, stood);
            }
            if (wants && look.loud) FileStays(a);
            sleeps[a] = Sleep{WakeOf(look), look.nextUntil, mask, look.valid && !(look.loud && wants)};
        }
        EndSilentListeners();
    }

    // Listeners of the last step that listen no more (inactive, removed, without a listener) part
    // from everything they met, and look around afresh when they listen again.
    void EndSilentListeners() {
        bool partedAny = false;
        const std::uint32_t* now = listening.data();
        const std::uint32_t* nowEnd = now + listeningCount;
        if (lastListening.size() == listeningCount && std::equal(now, nowEnd, lastListening.data())) return;
        for (std::uint32_t a : lastListening) {
            while (now != nowEnd && *now < a) ++now;
            if (now != nowEnd && *now == a) continue;
            Look& look = looks[a];
            for (Neighbour& e : nears[a])
                if (e.since) {
                    Part(a, look, e);
                    partedAny = true;
                }
            nears[a].clear();
            sleeps[a].ok = false;
            look.valid = false;
            look.recount = false;
            look.loud = 0;
            look.nextDue = kNever;
            look.nextUntil = kNoStep;
        }
        if (partedAny) std::sort(leaves.begin(), leaves.end());
        lastListening.assign(static_cast<const std::uint32_t*>(listening.data()), nowEnd);
    }

    void FindAndClassify() {
        ++stepNumber;
        PlaceChanged();
        builtLayers = 0;
        layers.clear();
        grids.clear();
        usedGrids.clear();
        filedCount = 0;
        FindPairs();
    }

    enum class Kind { Enter, Stay, Leave };

    // Listeners may add, remove or switch zones while they are told; the lists being walked are not
    // touched by that, and each zone is looked at again right before every call.
    template <Kind kind>
    void Tell(std::uint64_t key, const Neighbour* pair = nullptr) {
        Zone* self = zones[SelfOf(key)].get();
        Zone* other = zones[OtherOf(key)].get();
        TriggerListener* listener = self->listener;
        if (self->removed || other->removed || !listener) return;
        if constexpr (kind == Kind::Stay) {
            if (listener->staysUnused_) staysWanted[SelfOf(key)] = 0;
            if (listener->staysUnused_ || pair->quiet) return;
        }
        TriggerContact contact{self->id, other->id, other->node, &other->tag};
        if constexpr (kind == Kind::Enter) listener->OnTriggerEnter(contact);
        if constexpr (kind == Kind::Leave) listener->OnTriggerExit(contact);
        if constexpr (kind == Kind::Stay) {
            listener->OnTriggerStay(contact);
            // The base version has just said it has no use for them (unless the zone changed
            // hands during the call, which set the cache for the new listener).
            if (self->listener == listener && listener->staysUnused_) staysWanted[SelfOf(key)] = 0;
        }
    }

    template <Kind kind>
    void Notify(const std::vector<std::uint64_t>& pairs) {
        for (std::size_t i = 0; i < pairs.size(); ++i) Tell<kind>(pairs[i]);
    }

    // The stays of the listeners that had no use for them when the step began.
    void GatherQuietStays() {
        quietStays.clear();
        for (std::uint32_t a : lastListening) {
            if (wantsStays[a]) continue;
            for (Neighbour& e : nears[a])
                if (e.since && e.since < stepNumber && !e.quiet)
                    quietStays.push_back(Stay{PairKey(a, e.zone), &e});
        }
    }

    // The stays of listeners that want them. Once a listener has been switched during the step,
    // the quiet stays are walked too, in order, and each zone's listener at that moment decides.
    void NotifyStays(std::uint64_t switchesBefore) {
        const Stay* loud = stays.data();
        const Stay* loudEnd = loud + stays.size();
        for (; loud != loudEnd && listenerSwitches == switchesBefore; ++loud)
            Tell<Kind::Stay>(loud->key, loud->pair);
        if (listenerSwitches == switchesBefore) return;
        GatherQuietStays();
        const Stay* quiet = quietStays.data();
        const Stay* quietEnd = quiet + quietStays.size();
        if (loud != stays.data())
            quiet = std::upper_bound(quiet, quietEnd, loud[-1].key,
                                     [](std::uint64_t key, const Stay& s) { return key < s.key; });
        while (loud != loudEnd || quiet != quietEnd) {
            if (quiet == quietEnd || (loud != loudEnd && loud->key < quiet->key)) {
                Tell<Kind::Stay>(loud->key, loud->pair);
                ++loud;
            } else {
                Tell<Kind::Stay>(quiet->key, quiet->pair);
                ++quiet;
            }
        }
    }

    void Unquieten(std::size_t a) {
        Look& look = looks[a];
        sleeps[a].ok = false;  // it has stays to be told again
        for (Neighbour& e : nears[a])
            if (e.since && e.quiet) {
                e.quiet = false;
                ++look.loud;
            }
    }

    // Stops telling a's listener the stays of b until the two part.
    void Quieten(std::size_t a, std::size_t b) {
        Neighbour* pair = PairOf(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
        if (!pair || !pair->since || pair->quiet) return;
        pair->quiet = true;
        --looks[a].loud;
    }
};

TriggerZones::TriggerZones() : impl_(std::make_unique<Impl>()) {}
TriggerZones::~TriggerZones() = default;

ZoneId TriggerZones::Add(const ZoneDesc& desc) {
    auto z = std::make_unique<Zone>();
    z->id = ZoneId{impl_->nextId++};
    z->node = desc.node;
    z->shape = desc.shape;
    z->tag = desc.tag;
    z->active = desc.active;
    z->listener = desc.listener;
    ZoneId id = z->id;
    impl_->Append(std::move(z), desc.layer, desc.mask);
    ++impl_->liveCount;
    return id;
}

void TriggerZones::Remove(ZoneId id) {
    if (std::size_t i = impl_->Find(id); i != kGone) impl_->MarkRemoved(i);
}

void TriggerZones::SetActive(ZoneId id, bool active) {
    if (std::size_t i = impl_->Find(id); i != kGone) {
        impl_->zones[i]->active = active;
        impl_->Refresh(i);
    }
}

bool TriggerZones::IsActive(ZoneId id) const {
    std::size_t i = impl_->Find(id);
    return i != kGone && impl_->zones[i]->active;
}

void TriggerZones::SetShape(ZoneId id, const ZoneShape& shape) {
    if (std::size_t i = impl_->Find(id); i != kGone) {
        impl_->zones[i]->shape = shape;
        impl_->Refresh(i);
    }
}

void TriggerZones::SetListener(ZoneId id, TriggerListener* listener) {
    if (std::size_t i = impl_->Find(id); i != kGone) {
        impl_->zones[i]->listener = listener;
        impl_->Refresh(i);
        impl_->Unquieten(i);  // a new listener hears the stays of every pair
        if (impl_->stepping) ++impl_->listenerSwitches;
    }
}

void TriggerZones::QuietStays(ZoneId self, ZoneId other) {
    std::size_t a = impl_->Find(self), b = impl_->Find(other);
    if (a != kGone && b != kGone) impl_->Quieten(a, b);
}

void TriggerZones::TellStaysAgain(ZoneId self) {
    if (std::size_t a = impl_->Find(self); a != kGone) impl_->Unquieten(a);
}

void TriggerZones::RemoveZonesOf(const Node* node) {
    // Called for every node the world frees, most of which carry no zone.
    if (!node) return;
    const std::uint32_t slot = node->PlacementSlot();
    if (!slot || slot >= impl_->watched.size() || impl_->watched[slot].node != node) return;
    impl_->NodeGone(*impl_->watched[slot].node);
}

void TriggerZones::Step() {
    Impl& s = *impl_;
    if (s.stepping) return;  // a listener cannot start a step inside a step
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{s.stepping};
    s.stepping = true;

    s.Compact();
    s.FindAndClassify();
    std::uint64_t switches = s.listenerSwitches;
    s.Notify<Impl::Kind::Enter>(s.enters);
    s.NotifyStays(switches);
    s.Notify<Impl::Kind::Leave>(s.leaves);
}

std::size_t TriggerZones::ZoneCount() const {
    return impl_->liveCount;
}

std::vector<ZoneId> TriggerZones::QueryPoint(Vec2 p) const {
    std::vector<ZoneId> found;
    Extent e;
    ParentPlacements parents;
    for (std::size_t i = 0; i < impl_->zones.size(); ++i)
        if (Place(impl_->hot[i], e, parents) && Contains(e, p)) found.push_back(impl_->zones[i]->id);
    return found;
}

}  // namespace bv
