#pragma once

#include <cstdint>

#include "platform/TriggerZones.h"

namespace bv {

class Component;

// The zone layer of every tower range, whether it belongs to the tower or to one of its muzzles.
inline constexpr std::uint32_t kTowerRangeLayer = 1u << 4;

// Adds the range circle around the owner's node; it meets only enemies' hit areas and tells the
// listener about them.
ZoneId AddTowerRangeZone(const Component& owner, float radius, TriggerListener& listener);

}  // namespace bv
