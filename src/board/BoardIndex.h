#pragma once
// Exact ranks in O(log n): SQL rank-by-counting is far too slow on big boards, so every store
// that keeps its rows elsewhere rebuilds one of these at start.
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <optional>
#include <unordered_map>

#include "board/BoardTypes.h"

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
  using Tree = __gnu_pbds::tree<RankKey, __gnu_pbds::null_type, RankOrder, __gnu_pbds::rb_tree_tag,
                                __gnu_pbds::tree_order_statistics_node_update>;
  Tree m_tree;
  std::unordered_map<std::string, Best> m_best;
};

}  // namespace gecko::board
