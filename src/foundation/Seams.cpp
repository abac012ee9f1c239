/*
 * Gives each seam type a process-wide index and keeps its object in the running registry's vector
 * at that index.
 */
#include "foundation/Seams.h"

#include <atomic>

#include "foundation/GameStateManager.h"

namespace gecko::seams_detail {

size_t NextId() {
    static std::atomic<size_t> next{0};
    return next++;
}

void* Find(size_t _id) {
    GameStateManager* g = GameStateManager::Instance();
    if (!g || _id >= g->m_seams.size()) return nullptr;
    return g->m_seams[_id].get();
}

void Set(GameStateManager& _registry, size_t _id, std::shared_ptr<void> _seam) {
    // Registering id 3 first grows the vector to 4, leaving slots 0 to 2 null.
    if (_registry.m_seams.size() <= _id) _registry.m_seams.resize(_id + 1);
    _registry.m_seams[_id] = std::move(_seam);
}

}  // namespace gecko::seams_detail
