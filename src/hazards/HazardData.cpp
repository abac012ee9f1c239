/*
 * Converts enemy kinds, path end rules and collectible types between their enums and the names or
 * numbers used in data, replacing unknown input with a fixed default instead of failing.
 */
#include "hazards/HazardData.h"

#include <array>

namespace gecko {
namespace {
// The position is the enum value, so the order must match ENEMY_TYPE and a new kind needs an entry
// in both.
constexpr std::array<const char*, 7> kEnemyNames = {"NONE", "FIRE", "AXE", "HAND", "SNAKES", "INVASIVE_PLANT_SPECIES",
                                                    "PICKAXE"};
}

ENEMY_TYPE ParseEnemyType(std::string_view name) {
    for (size_t i = 0; i < kEnemyNames.size(); ++i)
        if (name == kEnemyNames[i]) return static_cast<ENEMY_TYPE>(i);
    return ENEMY_TYPE::NONE;
}

const char* EnemyTypeName(ENEMY_TYPE t) {
    // A negative value becomes a huge unsigned one, so the single bound check below catches both
    // ends.
    auto i = static_cast<size_t>(t);
    return i < kEnemyNames.size() ? kEnemyNames[i] : "NONE";
}

bool IsEnemyTypeName(std::string_view name) {
    for (const char* n : kEnemyNames)
        if (name == n) return true;
    return false;
}

// Lets a caller detect names that ParseEndOfPathInstruction would quietly read as Loop.
bool IsEndOfPathInstructionName(std::string_view name) { return name == "Loop" || name == "Reverse"; }

const char* EndOfPathInstructionName(END_OF_PATH_INSTRUCTION rule) {
    return rule == END_OF_PATH_INSTRUCTION::Reverse ? "Reverse" : "Loop";
}

END_OF_PATH_INSTRUCTION ParseEndOfPathInstruction(std::string_view name) {
    return name == "Reverse" ? END_OF_PATH_INSTRUCTION::Reverse : END_OF_PATH_INSTRUCTION::Loop;
}

COLLECTIBLE_TYPE CollectibleFromInt(int value) {
    if (value < 0) return COLLECTIBLE_TYPE::NONE;
    if (value > 3) return COLLECTIBLE_TYPE::ANT;
    return static_cast<COLLECTIBLE_TYPE>(value);
}

}  // namespace gecko
