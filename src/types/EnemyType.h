#pragma once

namespace bv {

// The integer values are stored in the "EnemiesTypeList" table, so they never change.
enum class EnemyType : int { Green = 0, Red = 1, Blue = 2, Brown = 3, Purple = 4, Shield = 5 };

// The member name, as written in logs and in the snapshot; "Unknown" for a value read from a damaged
// store.
inline const char* EnemyTypeName(EnemyType type) {
    switch (type) {
        case EnemyType::Green:
            return "Green";
        case EnemyType::Red:
            return "Red";
        case EnemyType::Blue:
            return "Blue";
        case EnemyType::Brown:
            return "Brown";
        case EnemyType::Purple:
            return "Purple";
        case EnemyType::Shield:
            return "Shield";
    }
    return "Unknown";
}

}  // namespace bv
