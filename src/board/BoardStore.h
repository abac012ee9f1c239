#pragma once
// Where boards and accounts live. Every implementation passes the same conformance suite
// (tests/server/BoardConformanceTest.cpp); callers validate board names, ids and values first.
#include <optional>
#include <stdexcept>
#include <string>

#include "board/BoardTypes.h"

namespace gecko::board {

// Thrown by a store that cannot answer now (unreachable, timed out, not replicated): callers
// answer "try again later", never "no such player" or an empty board.
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;

  // The account of `_customId`; when there is none and `_create` is set, a new one with
  // `_newPlayerId` and `_displayName` (`created` tells which happened). None when absent.
  virtual std::optional<PlayerRecord> FindOrCreatePlayer(const std::string& _customId, bool _create,
                                                         const std::string& _newPlayerId,
                                                         const std::string& _displayName) = 0;
  virtual std::optional<PlayerRecord> GetPlayer(const std::string& _playerId) = 0;

  // Refresh tokens carry a generation. The current one moves the generation on and returns the
  // new one; the one before it still returns the current one (its answer may never have
  // arrived) until the current one is used; -1 (a fresh login) skips past both. None otherwise.
  virtual std::optional<int64_t> RotateRefresh(const std::string& _playerId, int64_t _expected) = 0;

  // Operator "best". A non-empty `_runToken` is single use: a replay with the same value
  // answers as the first time did and changes nothing, with another value it is a conflict.
  virtual SubmitResult Submit(const std::string& _board, const std::string& _playerId, int64_t _value,
                              int64_t _achievedMs, const std::string& _runToken) = 0;

  virtual std::vector<BoardEntry> Top(const std::string& _board, int64_t _start, int _limit) = 0;
  virtual AroundResult Around(const std::string& _board, const std::string& _playerId, int _limit) = 0;
  virtual int64_t Count(const std::string& _board) = 0;
};

}  // namespace gecko::board
