/*
 * Ranks one board with two structures that must agree: a map from player id to best value, and an
 * ordered tree that counts positions. A lookup by player takes the map's entry to rebuild the full
 * tree key.
 */
#include "board/BoardIndex.h"

#include <algorithm>

namespace gecko::board {

int64_t AroundWindowStart(int64_t _position, int64_t _size, int64_t _limit) {
  // Of 100 rows with a limit of 11, position 98 gives 93, cut to 89. The clamp to 0 comes last
  // because a board shorter than the limit makes _size - _limit negative.
  int64_t start = _position - _limit / 2;
  start = std::min(start, _size - _limit);
  return std::max<int64_t>(start, 0);
}

bool BoardIndex::Offer(const std::string& _playerId, int64_t _value, int64_t _achievedMs) {
  auto it = m_best.find(_playerId);
  if (it != m_best.end()) {
    if (_value <= it->second.value) return false;
    // Erase needs the old value and time, so it must run before the map entry is overwritten.
    m_tree.erase(RankKey{it->second.value, it->second.achieved_ms, _playerId});
    it->second = Best{_value, _achievedMs};
  } else {
    m_best.emplace(_playerId, Best{_value, _achievedMs});
  }
  m_tree.insert(RankKey{_value, _achievedMs, _playerId});
  return true;
}

std::optional<int64_t> BoardIndex::PositionOf(const std::string& _playerId) const {
  auto it = m_best.find(_playerId);
  if (it == m_best.end()) return std::nullopt;
  return static_cast<int64_t>(m_tree.order_of_key(RankKey{it->second.value, it->second.achieved_ms, _playerId}));
}

std::optional<BoardIndex::Best> BoardIndex::BestOf(const std::string& _playerId) const {
  auto it = m_best.find(_playerId);
  if (it == m_best.end()) return std::nullopt;
  return it->second;
}

std::vector<RankKey> BoardIndex::Range(int64_t _start, int64_t _count) const {
  std::vector<RankKey> out;
  if (_start < 0 || _count <= 0 || _start >= Size()) return out;
  out.reserve(static_cast<size_t>(std::min(_count, Size() - _start)));
  for (auto it = m_tree.find_by_order(static_cast<size_t>(_start)); it != m_tree.end() && _count > 0; ++it, --_count)
    out.push_back(*it);
  return out;
}

}  // namespace gecko::board
