#pragma once

#include <string_view>

#include "enemies/Enemy.h"
#include "platform/TriggerZones.h"

namespace bv {

// Whether a zone met an enemy's hit area: zones recognise enemies by their tag alone.
inline bool IsEnemyContact(const TriggerContact& contact) {
    return contact.otherNode && contact.otherTag && std::string_view(*contact.otherTag) == Enemy::kTag;
}

}  // namespace bv
