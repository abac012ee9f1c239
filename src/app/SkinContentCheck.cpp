/*
 * Walks the skin list once and collects every problem instead of stopping at the first, so one
 * skin can add several entries. Each pairs the JSON path of the faulty value with a message, and
 * an empty result means that no check failed.
 */
#include "app/SkinContentCheck.h"

#include "progression/SkinsManager.h"

namespace gecko {

std::vector<SkinRecordProblem> CheckSkinRecords(const SkinsManager& skins) {
    std::vector<SkinRecordProblem> out;
    const auto& list = skins.GetSkins();
    if (list.empty()) out.push_back({"/m_skinsSO", kEmptySkinList});
    for (size_t i = 0; i < list.size(); ++i) {
        const SkinSO& s = list[i];
        const std::string at = "/m_skinsSO/" + std::to_string(i);
        const std::string name = "skin " + std::to_string(s.m_skinID) + " (" + s.m_skinLabel + ")";
        if (s.m_price < 0) out.push_back({at + "/m_price", name + " has a negative price: " + std::to_string(s.m_price)});
        // Written as a negation so that a NaN size, which fails every comparison, is reported
        // along with zero and negative ones.
        if (!(s.m_size > 0.f)) out.push_back({at + "/m_size", name + " has a size of " + std::to_string(s.m_size) +
                                                                  ": the gecko would vanish"});
        // The gallery and the stored flags find a skin by its id as a list position.
        if (s.m_skinID != static_cast<int>(i))
            out.push_back({at + "/m_skinID", name + " is at position " + std::to_string(i) + "; ids must equal positions"});
    }
    // The emptiness test must come first, because front() on an empty vector is undefined.
    if (!list.empty() && !(list.front().m_unlockMode == SKIN_UNLOCK_MODE::NONE && list.front().m_price == 0))
        out.push_back({"/m_skinsSO/0", "the first skin is the default one every player wears: it must be free from the "
                                       "start (m_unlockMode 0, m_price 0)"});
    return out;
}

}  // namespace gecko
