#include "platform/TriggerZones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/Node.h"

namespace bv {

namespace {

// The broadphase: zones that someone listens for are filed by size into grids whose cells are 1, 2,
// 4, ... units wide, each zone in the single cell holding its centre, in the first grid whose cells
// are at least as wide as the zone. Enemies and shots (0.3 to 1.2 across) land in the 1- and
// 2-unit grids, tower ranges (3 to 5 across) in the 4- and 8-unit ones. A query widens its box by
// the largest half-size filed in a grid, so it cannot miss a zone and meets each one once.
constexpr float kBaseCell = 1.0f;
constexpr int kGrids = 8;  // the last one takes every zone wider than 64 units
// Grids whose centres spread over at most this many cells (or 16 per zone) are plain arrays read
// row by row; a sparser one, say with a zone parked far away, hashes its cells instead.
constexpr std::int64_t kDenseCells = 4096;
// Cell coordinates are clamped so that far-away zones cannot overflow the integer range.
constexpr float kCellLimit = 1.0e8f;
constexpr std::uint32_t kGone = ~0u;

struct Zone {
    ZoneId id;
    Node* node = nullptr;
    ZoneShape shape;
    std::string tag;
    std::uint32_t layer = 0;
    std::uint32_t mask = 0;
    bool active = true;
    bool removed = false;
    TriggerListener* listener = nullptr;
};

// A zone's shape where it stands in the current step, as a box with rounded corners: a circle is
// all corner, a box has none. Any two then meet by one test without branches.
struct Extent {
    Vec2 centre;
    Vec2 box;         // half size of the straight part
    float round = 0;  // corner radius
    Vec2 Bounds() const { return {box.x + round, box.y + round}; }
};

struct Body {
    Extent at;
    std::uint32_t layer = 0;
    std::uint32_t mask = 0;
    bool present = false;    // active, with a live node that is active in the hierarchy
    bool listening = false;  // has a listener and looks for some layer
    int grid = -1;           // the grid it is filed in; -1 when nobody listens for its layer
    int cx = 0, cy = 0;      // its cell there
    std::uint32_t bucket = 0;
};

// A filed zone. Entries are stored in cell order, so a query reads its neighbours from one stretch
// of memory.
struct Entry {
    Extent at;
    std::uint32_t layer;
    std::uint32_t zone;
    int cx, cy;
};

struct Grid {
    float cell = 1;
    float inverse = 1;
    std::uint32_t count = 0;
    std::uint32_t layers = 0;            // every layer filed here
    Vec2 reach;                          // the largest half size filed here
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells the centres span
    bool dense = true;
    std::uint32_t width = 0;
    std::uint32_t first = 0;  // its first bucket in the shared bucket array
    std::uint32_t buckets = 0;
};

// The node's world position and scale, as Node::WorldPosition and Node::WorldScale give them (up
// to rounding in the last bit when parents are offset), in one walk up the tree: every step places
// every zone, and walking the tree again per level is what would cost. False when the node or an
// ancestor is inactive.
bool WorldPlacement(const Node& node, Vec2& pos, Vec2& scale) {
    if (!node.activeSelf) return false;
    Vec2 p = node.localPosition;
    Vec2 s = node.localScale;
    for (const Node* n = node.Parent(); n; n = n->Parent()) {
        if (!n->activeSelf) return false;
        p = {n->localPosition.x + n->localScale.x * p.x, n->localPosition.y + n->localScale.y * p.y};
        s = {s.x * n->localScale.x, s.y * n->localScale.y};
    }
    pos = p;
    scale = s;
    return true;
}

// Fills where the zone stands this step; false (and b.present false) when it takes no part.
bool Place(const Zone& z, Body& b) {
    b.layer = z.layer;
    b.mask = z.mask;
    b.present = false;
    b.listening = false;
    b.grid = -1;
    if (z.removed || !z.active) return false;
    Vec2 pos{0, 0};
    Vec2 scale{1, 1};
    if (z.node && (z.node->IsDestroyed() || !WorldPlacement(*z.node, pos, scale))) return false;
    const ZoneShape& s = z.shape;
    Extent& e = b.at;
    e.centre = {pos.x + s.offset.x * scale.x, pos.y + s.offset.y * scale.y};
    if (s.kind == ZoneShape::Kind::Circle) {
        e.box = {0, 0};
        e.round = std::abs(s.radius) * std::max(std::abs(scale.x), std::abs(scale.y));
    } else {
        e.box = {std::abs(s.size.x * scale.x) * 0.5f, std::abs(s.size.y * scale.y) * 0.5f};
        e.round = 0;
    }
    // One sum is not finite when any part is not (or when the zone is beyond any sensible size).
    b.present = std::isfinite(e.centre.x + e.centre.y + e.box.x + e.box.y + e.round);
    b.listening = b.present && b.mask != 0 && z.listener;
    return b.present;
}

// Distance from the straight parts, squared, against the corners: the two shapes meet when their
// centres are no further apart than that. Touching counts as meeting.
inline bool Overlap(const Extent& a, const Extent& b) {
    float dx = std::max(std::abs(a.centre.x - b.centre.x) - (a.box.x + b.box.x), 0.0f);
    float dy = std::max(std::abs(a.centre.y - b.centre.y) - (a.box.y + b.box.y), 0.0f);
    float r = a.round + b.round;
    return dx * dx + dy * dy <= r * r;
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

}  // namespace

struct TriggerZones::Impl {
    // In the order they were added, which is also increasing id order. Removed zones stay (marked)
    // until the next step begins, so a step's indices and the pointers handed to listeners hold
    // for the whole step.
    std::vector<std::unique_ptr<Zone>> zones;
    std::unordered_map<const Node*, std::uint32_t> zonesPerNode;
    std::uint32_t nextId = 1;
    std::size_t liveCount = 0;
    bool anyRemoved = false;
    bool stepping = false;

    // Scratch kept between steps so that a step allocates nothing once the load is steady.
    std::vector<Body> bodies;
    std::array<Grid, kGrids> grids;
    std::array<std::uint8_t, kGrids> usedGrids{};
    int usedCount = 0;
    std::vector<std::uint32_t> bucketStart;
    std::vector<std::uint32_t> bucketFill;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> remap;
    std::vector<std::uint64_t> previous, current, enters, stays, leaves;

    Zone* Find(ZoneId id) const {
        auto it =
            std::lower_bound(zones.begin(), zones.end(), id.value,
                             [](const std::unique_ptr<Zone>& z, std::uint32_t v) { return z->id.value < v; });
        if (it == zones.end() || (*it)->id != id || (*it)->removed) return nullptr;
        return it->get();
    }

    void MarkRemoved(Zone& z) {
        z.removed = true;
        anyRemoved = true;
        --liveCount;
        if (z.node) {
            auto it = zonesPerNode.find(z.node);
            if (it != zonesPerNode.end() && --it->second == 0) zonesPerNode.erase(it);
        }
    }

    // Drops removed zones and forgets their pairs, keeping everyone else's order.
    void Compact() {
        if (!anyRemoved) return;
        anyRemoved = false;
        remap.resize(zones.size());
        std::uint32_t kept = 0;
        for (std::size_t i = 0; i < zones.size(); ++i) {
            if (zones[i]->removed) {
                remap[i] = kGone;
                continue;
            }
            remap[i] = kept;
            if (kept != i) zones[kept] = std::move(zones[i]);
            ++kept;
        }
        zones.resize(kept);
        std::size_t out = 0;
        for (std::uint64_t key : previous) {
            std::uint32_t self = remap[key >> 32];
            std::uint32_t other = remap[key & 0xffffffffu];
            if (self != kGone && other != kGone) previous[out++] = PairKey(self, other);
        }
        previous.resize(out);
    }

    // Places every zone and files those someone listens for. Layers nobody listens for stay out of
    // the grids: the tower ranges, say, which look for enemies but are looked for by no one.
    void FileAll() {
        std::size_t n = zones.size();
        bodies.resize(n);
        std::uint32_t wanted = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (Place(*zones[i], bodies[i]) && bodies[i].listening) wanted |= bodies[i].mask;

        float cell = kBaseCell;
        for (Grid& g : grids) {
            g = Grid{};
            g.cell = cell;
            g.inverse = 1.0f / cell;
            cell *= 2;
        }
        for (std::size_t i = 0; i < n; ++i) {
            Body& b = bodies[i];
            if (!b.present || !(b.layer & wanted)) continue;
            Vec2 bounds = b.at.Bounds();
            float size = 2 * std::max(bounds.x, bounds.y);
            int k = 0;
            while (k < kGrids - 1 && size > grids[k].cell) ++k;
            Grid& g = grids[k];
            b.grid = k;
            b.cx = CellOf(b.at.centre.x * g.inverse);
            b.cy = CellOf(b.at.centre.y * g.inverse);
            if (g.count == 0) {
                g.x0 = g.x1 = b.cx;
                g.y0 = g.y1 = b.cy;
            } else {
                g.x0 = std::min(g.x0, b.cx);
                g.x1 = std::max(g.x1, b.cx);
                g.y0 = std::min(g.y0, b.cy);
                g.y1 = std::max(g.y1, b.cy);
            }
            ++g.count;
            g.layers |= b.layer;
            g.reach = {std::max(g.reach.x, bounds.x), std::max(g.reach.y, bounds.y)};
        }

        std::uint32_t total = 0;
        usedCount = 0;
        for (int k = 0; k < kGrids; ++k) {
            Grid& g = grids[static_cast<std::size_t>(k)];
            if (g.count == 0) continue;
            usedGrids[static_cast<std::size_t>(usedCount++)] = static_cast<std::uint8_t>(k);
            std::int64_t w = static_cast<std::int64_t>(g.x1) - g.x0 + 1;
            std::int64_t h = static_cast<std::int64_t>(g.y1) - g.y0 + 1;
            g.dense = w * h <= std::max<std::int64_t>(kDenseCells, 16 * static_cast<std::int64_t>(g.count));
            if (g.dense) {
                g.width = static_cast<std::uint32_t>(w);
                g.buckets = static_cast<std::uint32_t>(w * h);
            } else {
                g.buckets = 16;
                while (g.buckets < 2 * g.count) g.buckets *= 2;
            }
            g.first = total;
            total += g.buckets;
        }

        // Counting sort of the filed zones into their buckets.
        if (bucketStart.size() < total + 1) bucketStart.resize(total + 1);
        if (bucketFill.size() < total) bucketFill.resize(total);
        std::fill(bucketStart.begin(), bucketStart.begin() + total + 1, 0u);
        std::size_t filed = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Body& b = bodies[i];
            if (b.grid < 0) continue;
            const Grid& g = grids[static_cast<std::size_t>(b.grid)];
            b.bucket = g.first + (g.dense ? static_cast<std::uint32_t>(b.cy - g.y0) * g.width +
                                                static_cast<std::uint32_t>(b.cx - g.x0)
                                          : CellKey(b.cx, b.cy) & (g.buckets - 1));
            ++bucketStart[b.bucket + 1];
            ++filed;
        }
        for (std::uint32_t h = 1; h <= total; ++h) bucketStart[h] += bucketStart[h - 1];
        std::copy(bucketStart.begin(), bucketStart.begin() + total, bucketFill.begin());
        entries.resize(filed);
        for (std::size_t i = 0; i < n; ++i) {
            const Body& b = bodies[i];
            if (b.grid < 0) continue;
            entries[bucketFill[b.bucket]++] = Entry{b.at, b.layer, static_cast<std::uint32_t>(i), b.cx, b.cy};
        }
    }

    // Writes every candidate and keeps those that meet, so the loop has no branch to mispredict.
    // The caller has made room for every filed zone.
    static std::uint64_t* Meet(std::uint64_t* out, std::uint32_t a, const Body& self, const Entry* from,
                               const Entry* to) {
        std::uint64_t mine = PairKey(a, 0);
        for (const Entry* e = from; e != to; ++e) {
            *out = mine | e->zone;
            out += ((self.mask & e->layer) != 0) & (e->zone != a) & Overlap(self.at, e->at);
        }
        return out;
    }

    std::uint64_t* Query(std::uint64_t* out, std::uint32_t a, const Body& self) const {
        const std::uint32_t* starts = bucketStart.data();
        const Entry* all = entries.data();
        Vec2 bounds = self.at.Bounds();
        for (int u = 0; u < usedCount; ++u) {
            const Grid& g = grids[usedGrids[static_cast<std::size_t>(u)]];
            if (!(self.mask & g.layers)) continue;
            // A zone filed here can reach this far from its centre; the small margin keeps rounding
            // from dropping a pair that only just touches.
            float rx = bounds.x + g.reach.x;
            float ry = bounds.y + g.reach.y;
            rx += (std::abs(self.at.centre.x) + rx) * 1.0e-6f + 1.0e-6f;
            ry += (std::abs(self.at.centre.y) + ry) * 1.0e-6f + 1.0e-6f;
            int qx0 = std::max(g.x0, CellOf((self.at.centre.x - rx) * g.inverse));
            int qx1 = std::min(g.x1, CellOf((self.at.centre.x + rx) * g.inverse));
            int qy0 = std::max(g.y0, CellOf((self.at.centre.y - ry) * g.inverse));
            int qy1 = std::min(g.y1, CellOf((self.at.centre.y + ry) * g.inverse));
            if (qx0 > qx1 || qy0 > qy1) continue;
            if (g.dense) {
                std::uint32_t row = g.first + static_cast<std::uint32_t>(qy0 - g.y0) * g.width;
                std::uint32_t left = static_cast<std::uint32_t>(qx0 - g.x0);
                std::uint32_t right = static_cast<std::uint32_t>(qx1 - g.x0) + 1;
                for (int cy = qy0; cy <= qy1; ++cy, row += g.width)
                    out = Meet(out, a, self, all + starts[row + left], all + starts[row + right]);
                continue;
            }
            std::int64_t cells =
                (static_cast<std::int64_t>(qx1) - qx0 + 1) * (static_cast<std::int64_t>(qy1) - qy0 + 1);
            if (cells > g.count) {  // cheaper to read the whole grid
                out = Meet(out, a, self, all + starts[g.first], all + starts[g.first + g.buckets]);
                continue;
            }
            for (int cy = qy0; cy <= qy1; ++cy)
                for (int cx = qx0; cx <= qx1; ++cx) {
                    std::uint32_t h = g.first + (CellKey(cx, cy) & (g.buckets - 1));
                    for (std::uint32_t k = starts[h]; k < starts[h + 1]; ++k) {
                        const Entry& e = all[k];
                        if (e.cx == cx && e.cy == cy) out = Meet(out, a, self, &e, &e + 1);
                    }
                }
        }
        return out;
    }

    // A zone meets a handful of others: insertion sort beats a general sort there.
    static void SortPartners(std::uint64_t* v, std::size_t n) {
        if (n > 24) {
            std::sort(v, v + n);
            return;
        }
        for (std::size_t i = 1; i < n; ++i) {
            std::uint64_t key = v[i];
            std::size_t j = i;
            for (; j > 0 && v[j - 1] > key; --j) v[j] = v[j - 1];
            v[j] = key;
        }
    }

    // The pairs each listening zone has this step, sorted by receiver and then by the other zone.
    void FindPairs() {
        std::size_t found = 0;
        std::uint32_t n = static_cast<std::uint32_t>(zones.size());
        for (std::uint32_t a = 0; a < n; ++a) {
            const Body& self = bodies[a];
            if (!self.listening) continue;
            // A zone meets each filed zone at most once.
            if (current.size() < found + entries.size())
                current.resize(std::max(found + entries.size(), 2 * current.size()));
            std::uint64_t* first = current.data() + found;
            std::uint64_t* last = Query(first, a, self);
            std::size_t count = static_cast<std::size_t>(last - first);
            if (count > 1) SortPartners(first, count);
            found += count;
        }
        current.resize(found);
    }

    void Classify() {
        enters.clear();
        stays.clear();
        leaves.clear();
        std::size_t i = 0, j = 0;
        while (i < previous.size() && j < current.size()) {
            if (previous[i] < current[j]) {
                leaves.push_back(previous[i++]);
            } else if (current[j] < previous[i]) {
                enters.push_back(current[j++]);
            } else {
                stays.push_back(current[j]);
                ++i;
                ++j;
            }
        }
        leaves.insert(leaves.end(), previous.begin() + static_cast<std::ptrdiff_t>(i), previous.end());
        enters.insert(enters.end(), current.begin() + static_cast<std::ptrdiff_t>(j), current.end());
        previous.swap(current);
    }

    enum class Kind { Enter, Stay, Leave };

    // Listeners may add, remove or switch zones while they are told; the lists being walked are not
    // touched by that, and each zone is looked at again right before every call.
    template <Kind kind>
    void Notify(const std::vector<std::uint64_t>& pairs) {
        for (std::uint64_t key : pairs) {
            Zone* self = zones[key >> 32].get();
            Zone* other = zones[key & 0xffffffffu].get();
            if (self->removed || other->removed || !self->listener) continue;
            TriggerContact contact{self->id, other->id, other->node, &other->tag};
            if constexpr (kind == Kind::Enter) self->listener->OnTriggerEnter(contact);
            if constexpr (kind == Kind::Stay) self->listener->OnTriggerStay(contact);
            if constexpr (kind == Kind::Leave) self->listener->OnTriggerExit(contact);
        }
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
    z->layer = desc.layer;
    z->mask = desc.mask;
    z->active = desc.active;
    z->listener = desc.listener;
    ZoneId id = z->id;
    if (z->node) ++impl_->zonesPerNode[z->node];
    impl_->zones.push_back(std::move(z));
    ++impl_->liveCount;
    return id;
}

void TriggerZones::Remove(ZoneId id) {
    if (Zone* z = impl_->Find(id)) impl_->MarkRemoved(*z);
}

void TriggerZones::SetActive(ZoneId id, bool active) {
    if (Zone* z = impl_->Find(id)) z->active = active;
}

bool TriggerZones::IsActive(ZoneId id) const {
    const Zone* z = impl_->Find(id);
    return z && z->active;
}

void TriggerZones::SetShape(ZoneId id, const ZoneShape& shape) {
    if (Zone* z = impl_->Find(id)) z->shape = shape;
}

void TriggerZones::SetListener(ZoneId id, TriggerListener* listener) {
    if (Zone* z = impl_->Find(id)) z->listener = listener;
}

void TriggerZones::RemoveZonesOf(const Node* node) {
    // Called for every node the world frees, most of which carry no zone.
    if (!node || !impl_->zonesPerNode.contains(node)) return;
    for (auto& z : impl_->zones)
        if (z->node == node && !z->removed) impl_->MarkRemoved(*z);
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
    s.FileAll();
    s.FindPairs();
    s.Classify();
    s.Notify<Impl::Kind::Enter>(s.enters);
    s.Notify<Impl::Kind::Stay>(s.stays);
    s.Notify<Impl::Kind::Leave>(s.leaves);
}

std::size_t TriggerZones::ZoneCount() const {
    return impl_->liveCount;
}

std::vector<ZoneId> TriggerZones::QueryPoint(Vec2 p) const {
    std::vector<ZoneId> found;
    Body b;
    for (const auto& z : impl_->zones)
        if (Place(*z, b) && Contains(b.at, p)) found.push_back(z->id);
    return found;
}

}  // namespace bv
