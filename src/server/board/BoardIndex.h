#pragma once
// Exact ranks in O(log n): SQL rank-by-counting is far too slow on big boards, so every store
// that keeps its rows elsewhere rebuilds one of these at start.
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/board/BoardTypes.h"

#if __has_include(<ext/pb_ds/assoc_container.hpp>)
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
namespace gecko::board {
using RankTree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, RankOrder, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
}
#else
namespace gecko::board {
// Without libstdc++'s order-statistics tree (the browser build's libc++): a sorted vector with
// the same calls. Ranks stay O(log n); an insert is O(n), fine for the board of one device.
class RankTree {
 public:
  using const_iterator = std::vector<RankKey>::const_iterator;
  size_t size() const { return m_keys.size(); }
  void insert(const RankKey& _key) { m_keys.insert(LowerBound(_key), _key); }
  void erase(const RankKey& _key) {
    auto it = LowerBound(_key);
    if (it != m_keys.end() && !RankOrder{}(_key, *it)) m_keys.erase(it);
  }
  size_t order_of_key(const RankKey& _key) const { return static_cast<size_t>(LowerBound(_key) - m_keys.begin()); }
  const_iterator find_by_order(size_t _order) const { return m_keys.begin() + static_cast<std::ptrdiff_t>(std::min(_order, size())); }
  const_iterator end() const { return m_keys.end(); }

 private:
  const_iterator LowerBound(const RankKey& _key) const {
    return std::lower_bound(m_keys.begin(), m_keys.end(), _key, RankOrder{});
  }
  std::vector<RankKey> m_keys;
};
}  // namespace gecko::board
#endif

namespace gecko::board {

class BoardIndex {
 public:
  struct Best {
    int64_t value = 0;
    int64_t achieved_ms = 0;
  };

  // Keeps the better of the player's current best and this value; true when it improved
  // (a first entry always does; an equal value does not).
  bool Offer(const std::string& _playerId, int64_t _value, int64_t _achievedMs);
  std::optional<int64_t> PositionOf(const std::string& _playerId) const;
  std::optional<Best> BestOf(const std::string& _playerId) const;
  // Up to `_count` keys from `_start` on, in board order.
  std::vector<RankKey> Range(int64_t _start, int64_t _count) const;
  int64_t Size() const { return static_cast<int64_t>(m_tree.size()); }

 private:
  RankTree m_tree;
  std::unordered_map<std::string, Best> m_best;
};

}  // namespace gecko::board
