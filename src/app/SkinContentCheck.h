#pragma once

#include <string>
#include <vector>

namespace gecko {

class SkinsManager;

struct SkinRecordProblem {
    std::string path;     // JSON path in Config/SkinsManager.json ("/m_skinsSO/3/m_price")
    std::string message;  // names the record
};

inline constexpr const char* kEmptySkinList = "the skin list is empty: the gallery and the shop have no skin to show";

// The skin records the game cannot use as they stand.
std::vector<SkinRecordProblem> CheckSkinRecords(const SkinsManager& skins);

}  // namespace gecko
