#include "platform/TriggerZones.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/Node.h"

namespace bv {

namespace {

// Edge of a grid cell in world units. An enemy or a shot (0.3 to 1.2 across) lands in one to four
// cells, a tower range (3 to 5 across) in sixteen to thirty-six.
constexpr float kCellSize = 1.0f;
// A zone covering more cells than this (a wide end zone, a screen-sized trigger) stays out of the
// grid and is tested against every zone directly, so one huge zone cannot flood the buckets.
constexpr std::int64_t kMaxCellsInGrid = 64;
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

// Where a zone stands in the current step.
struct Body {
    Vec2 centre;
    Vec2 half;  // half extents of the box, or of the circle's bounding box
    float radius = 0;
    std::uint32_t layer = 0;
    std::uint32_t mask = 0;
    bool circle = true;
    bool present = false;  // active, with a live node that is active in the hierarchy
    bool large = false;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
};

Body Place(const Zone& z) {
    Body b;
    b.layer = z.layer;
    b.mask = z.mask;
    if (z.removed || !z.active) return b;
    Vec2 pos{0, 0};
    Vec2 scale{1, 1};
    if (z.node) {
        if (z.node->IsDestroyed() || !z.node->ActiveInHierarchy()) return b;
        pos = z.node->WorldPosition();
        scale = z.node->WorldScale();
    }
    const ZoneShape& s = z.shape;
    b.centre = {pos.x + s.offset.x * scale.x, pos.y + s.offset.y * scale.y};
    if (s.kind == ZoneShape::Kind::Circle) {
        b.circle = true;
        b.radius = std::abs(s.radius) * std::max(std::abs(scale.x), std::abs(scale.y));
        b.half = {b.radius, b.radius};
    } else {
        b.circle = false;
        b.half = {std::abs(s.size.x * scale.x) * 0.5f, std::abs(s.size.y * scale.y) * 0.5f};
    }
    b.present = std::isfinite(b.centre.x) && std::isfinite(b.centre.y) && std::isfinite(b.half.x) &&
                std::isfinite(b.half.y);
    return b;
}

bool Contains(const Body& b, Vec2 p) {
    float dx = p.x - b.centre.x;
    float dy = p.y - b.centre.y;
    if (b.circle) return dx * dx + dy * dy <= b.radius * b.radius;
    return std::abs(dx) <= b.half.x && std::abs(dy) <= b.half.y;
}

bool CircleMeetsBox(const Body& c, const Body& box) {
    float nx = std::clamp(c.centre.x, box.centre.x - box.half.x, box.centre.x + box.half.x);
    float ny = std::clamp(c.centre.y, box.centre.y - box.half.y, box.centre.y + box.half.y);
    float dx = c.centre.x - nx;
    float dy = c.centre.y - ny;
    return dx * dx + dy * dy <= c.radius * c.radius;
}

// Touching counts as overlapping.
bool Overlap(const Body& a, const Body& b) {
    if (a.circle && b.circle) {
        float dx = a.centre.x - b.centre.x;
        float dy = a.centre.y - b.centre.y;
        float r = a.radius + b.radius;
        return dx * dx + dy * dy <= r * r;
    }
    if (!a.circle && !b.circle)
        return std::abs(a.centre.x - b.centre.x) <= a.half.x + b.half.x &&
               std::abs(a.centre.y - b.centre.y) <= a.half.y + b.half.y;
    return a.circle ? CircleMeetsBox(a, b) : CircleMeetsBox(b, a);
}

int CellOf(float v) {
    return static_cast<int>(std::clamp(std::floor(v / kCellSize), -kCellLimit, kCellLimit));
}

// Distinct cells may share a bucket; that only adds candidates, which the exact test rejects.
std::uint32_t BucketOf(int ix, int iy, std::uint32_t bucketMask) {
    std::uint32_t h =
        static_cast<std::uint32_t>(ix) * 0x9E3779B1u ^ static_cast<std::uint32_t>(iy) * 0x85EBCA77u;
    h ^= h >> 15;
    return h & bucketMask;
}

// A directed pair: the zone told (high half) and the zone it meets (low half), as indices into the
// zone list. Sorting the keys sorts by the order the zones were added.
std::uint64_t PairKey(std::uint32_t self, std::uint32_t other) {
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
    std::vector<std::uint32_t> stamp;  // last receiver that looked at each zone this step
    std::uint32_t stampValue = 0;
    std::vector<std::uint32_t> bucketStart;
    std::vector<std::uint32_t> bucketFill;
    std::uint32_t bucketMaskValue = 0;
    std::vector<std::uint32_t> cellEntries;
    std::vector<std::uint32_t> large;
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

    std::uint32_t NextStamp() {
        if (++stampValue == 0) {
            std::fill(stamp.begin(), stamp.end(), 0u);
            stampValue = 1;
        }
        return stampValue;
    }

    void PlaceAll() {
        std::size_t n = zones.size();
        bodies.resize(n);
        stamp.resize(n, 0u);
        large.clear();
        std::size_t entries = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Body& b = bodies[i];
            b = Place(*zones[i]);
            if (!b.present) continue;
            b.ix0 = CellOf(b.centre.x - b.half.x);
            b.ix1 = CellOf(b.centre.x + b.half.x);
            b.iy0 = CellOf(b.centre.y - b.half.y);
            b.iy1 = CellOf(b.centre.y + b.half.y);
            std::int64_t cells = (static_cast<std::int64_t>(b.ix1) - b.ix0 + 1) *
                                 (static_cast<std::int64_t>(b.iy1) - b.iy0 + 1);
            if (cells > kMaxCellsInGrid) {
                b.large = true;
                large.push_back(static_cast<std::uint32_t>(i));
            } else {
                entries += static_cast<std::size_t>(cells);
            }
        }

        // Counting sort of (cell, zone) entries into buckets.
        std::uint32_t buckets = 64;
        while (buckets < entries * 2) buckets *= 2;
        std::uint32_t mask = buckets - 1;
        if (bucketStart.size() < buckets + 1) bucketStart.resize(buckets + 1);
        if (bucketFill.size() < buckets) bucketFill.resize(buckets);
        std::fill(bucketStart.begin(), bucketStart.begin() + buckets + 1, 0u);
        cellEntries.resize(entries);
        for (std::size_t i = 0; i < n; ++i) {
            const Body& b = bodies[i];
            if (!b.present || b.large) continue;
            for (int iy = b.iy0; iy <= b.iy1; ++iy)
                for (int ix = b.ix0; ix <= b.ix1; ++ix) ++bucketStart[BucketOf(ix, iy, mask) + 1];
        }
        for (std::uint32_t h = 1; h <= buckets; ++h) bucketStart[h] += bucketStart[h - 1];
        std::copy(bucketStart.begin(), bucketStart.begin() + buckets, bucketFill.begin());
        for (std::size_t i = 0; i < n; ++i) {
            const Body& b = bodies[i];
            if (!b.present || b.large) continue;
            for (int iy = b.iy0; iy <= b.iy1; ++iy)
                for (int ix = b.ix0; ix <= b.ix1; ++ix)
                    cellEntries[bucketFill[BucketOf(ix, iy, mask)]++] = static_cast<std::uint32_t>(i);
        }
        bucketMaskValue = mask;
    }

    // The pairs each listening zone has this step, sorted by receiver and then by the other zone.
    void FindPairs() {
        current.clear();
        std::uint32_t n = static_cast<std::uint32_t>(zones.size());
        for (std::uint32_t a = 0; a < n; ++a) {
            const Body& self = bodies[a];
            if (!self.present || self.mask == 0 || !zones[a]->listener) continue;
            std::size_t first = current.size();
            if (self.large) {
                for (std::uint32_t b = 0; b < n; ++b) {
                    const Body& other = bodies[b];
                    if (b != a && other.present && (self.mask & other.layer) && Overlap(self, other))
                        current.push_back(PairKey(a, b));
                }
            } else {
                std::uint32_t seen = NextStamp();
                stamp[a] = seen;
                for (int iy = self.iy0; iy <= self.iy1; ++iy)
                    for (int ix = self.ix0; ix <= self.ix1; ++ix) {
                        std::uint32_t h = BucketOf(ix, iy, bucketMaskValue);
                        for (std::uint32_t k = bucketStart[h]; k < bucketStart[h + 1]; ++k) {
                            std::uint32_t b = cellEntries[k];
                            if (stamp[b] == seen) continue;
                            stamp[b] = seen;
                            const Body& other = bodies[b];
                            if ((self.mask & other.layer) && Overlap(self, other))
                                current.push_back(PairKey(a, b));
                        }
                    }
                for (std::uint32_t b : large) {
                    const Body& other = bodies[b];
                    if (b != a && (self.mask & other.layer) && Overlap(self, other))
                        current.push_back(PairKey(a, b));
                }
            }
            std::sort(current.begin() + static_cast<std::ptrdiff_t>(first), current.end());
        }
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

    // Listeners may add, remove or switch zones while they are told; the lists being walked are not
    // touched by that, and each zone is looked at again right before every call.
    void Notify(const std::vector<std::uint64_t>& pairs,
                void (TriggerListener::*call)(const TriggerContact&)) {
        for (std::uint64_t key : pairs) {
            Zone* self = zones[key >> 32].get();
            Zone* other = zones[key & 0xffffffffu].get();
            if (self->removed || other->removed || !self->listener) continue;
            TriggerContact contact{self->id, other->id, other->node, &other->tag};
            (self->listener->*call)(contact);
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
    s.PlaceAll();
    s.FindPairs();
    s.Classify();
    s.Notify(s.enters, &TriggerListener::OnTriggerEnter);
    s.Notify(s.stays, &TriggerListener::OnTriggerStay);
    s.Notify(s.leaves, &TriggerListener::OnTriggerExit);
}

std::size_t TriggerZones::ZoneCount() const {
    return impl_->liveCount;
}

std::vector<ZoneId> TriggerZones::QueryPoint(Vec2 p) const {
    std::vector<ZoneId> found;
    for (const auto& z : impl_->zones) {
        Body b = Place(*z);
        if (b.present && Contains(b, p)) found.push_back(z->id);
    }
    return found;
}

}  // namespace bv
