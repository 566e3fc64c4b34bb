#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace bv {

class Node;
class TriggerZones;

struct ZoneId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ZoneId&) const = default;
};

// What a zone learns about the zone it meets.
struct TriggerContact {
    ZoneId self;
    ZoneId other;
    Node* otherNode = nullptr;
    const std::string* otherTag = nullptr;
};

class TriggerListener {
  public:
    virtual ~TriggerListener() = default;
    virtual void OnTriggerEnter(const TriggerContact&) {}
    virtual void OnTriggerExit(const TriggerContact&) {}

  private:
    friend class TriggerZones;
    // Most listeners (traps, shots, the level's zones) only care when something arrives or goes,
    // and a busy level has hundreds of stays a step. The base version does nothing but note that
    // this listener has no use for stays, and the zones stop telling it. Being private, it cannot
    // be called from an override, so a listener that overrides it is told every stay.
    virtual void OnTriggerStay(const TriggerContact&) { staysUnused_ = true; }
    bool staysUnused_ = false;
};

struct ZoneShape {
    enum class Kind { Circle, Box } kind = Kind::Circle;
    float radius = 0.5f;  // circle
    Vec2 size{1, 1};      // box, axis-aligned
    Vec2 offset{0, 0};    // centre relative to the node's world position (scaled with the node)
};

struct ZoneDesc {
    Node* node = nullptr;  // the zone follows this node's world position and scale
    ZoneShape shape;
    std::string tag;
    std::uint32_t layer = 1;   // bit of this zone
    std::uint32_t mask = ~0u;  // layers this zone reports meeting
    bool active = true;
    TriggerListener* listener = nullptr;  // may be null (a zone that is only found by others)
};

// Trigger zones: circles and boxes that report enter, stay and leave once per physics step, with no
// collision response. A pair is reported to a zone when its mask has the other's layer bit.
class TriggerZones {
  public:
    TriggerZones();
    ~TriggerZones();
    TriggerZones(const TriggerZones&) = delete;

    ZoneId Add(const ZoneDesc& desc);
    // Removing a zone reports no leave to anyone; its pairs are forgotten.
    void Remove(ZoneId id);
    // Activating a zone reports what already overlaps it as enters in the next step; deactivating
    // it reports leaves for its current pairs in the next step.
    void SetActive(ZoneId id, bool active);
    bool IsActive(ZoneId id) const;
    void SetShape(ZoneId id, const ZoneShape& shape);
    void SetListener(ZoneId id, TriggerListener* listener);
    // Stops telling self's listener the stays of other until the two part or self gets another
    // listener: for a listener that has learnt all it needs of that pair.
    void QuietStays(ZoneId self, ZoneId other);
    // Tells self's listener the stays of all its pairs again.
    void TellStaysAgain(ZoneId self);
    // Zones whose node is being destroyed are removed with it.
    void RemoveZonesOf(const Node* node);

    // One physics step: read positions, find overlaps, then notify. Within a step, enters come
    // before stays, stays before leaves; each kind in the order the zones were added.
    void Step();

    std::size_t ZoneCount() const;
    // Zones overlapping a point right now (queries between steps; for tests and tools).
    std::vector<ZoneId> QueryPoint(Vec2 p) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bv
