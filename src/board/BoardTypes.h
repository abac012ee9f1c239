#pragma once
// Plain records shared by every board store and by whoever reads a board.
#include <cstdint>
#include <string>
#include <vector>

namespace gecko::board {

struct BoardEntry {
  int64_t position = 0;  // 0-based
  std::string player_id;
  std::string display_name;
  int64_t value = 0;
  int64_t achieved_ms = 0;  // when the best value was reached (ms since the epoch)
};

struct AroundResult {
  std::vector<BoardEntry> entries;
  bool ranked = false;
};

enum class SubmitStatus { Ok, RunTokenConflict, StorageError };

struct SubmitResult {
  SubmitStatus status = SubmitStatus::Ok;
  bool improved = false;
  int64_t position = -1;
};

struct PlayerRecord {
  std::string player_id;
  std::string display_name;
  bool created = false;
};

// The one order of every board: value descending, then time achieved ascending, then player id.
struct RankKey {
  int64_t value = 0;
  int64_t achieved_ms = 0;
  std::string player_id;
};

struct RankOrder {
  bool operator()(const RankKey& _a, const RankKey& _b) const {
    if (_a.value != _b.value) return _a.value > _b.value;
    if (_a.achieved_ms != _b.achieved_ms) return _a.achieved_ms < _b.achieved_ms;
    return _a.player_id < _b.player_id;
  }
};

// First position of a window of `_limit` rows centred on `_position` in a board of `_size`
// rows, shifted so that it stays inside the board at both edges.
int64_t AroundWindowStart(int64_t _position, int64_t _size, int64_t _limit);

}  // namespace gecko::board
