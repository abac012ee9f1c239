/*
 * Declares a store that gives each board name its own rank index and keeps accounts, custom ids
 * and used run tokens beside it. On top of the store interface it lets another store put in names
 * and ask for one player's best or position.
 */
#pragma once
// Everything in memory: the store of tests and quick local play, and the rank cache of the
// SQLite store.
#include <map>
#include <shared_mutex>
#include <unordered_map>

#include "board/BoardIndex.h"
#include "board/BoardStore.h"

namespace gecko::board {

class MemoryBoardStore : public BoardStore {
 public:
  std::optional<PlayerRecord> FindOrCreatePlayer(const std::string& _customId, bool _create,
                                                 const std::string& _newPlayerId,
                                                 const std::string& _displayName) override;
  std::optional<PlayerRecord> GetPlayer(const std::string& _playerId) override;
  std::optional<int64_t> RotateRefresh(const std::string& _playerId, int64_t _expected) override;
  SubmitResult Submit(const std::string& _board, const std::string& _playerId, int64_t _value,
                      int64_t _achievedMs, const std::string& _runToken) override;
  std::vector<BoardEntry> Top(const std::string& _board, int64_t _start, int _limit) override;
  AroundResult Around(const std::string& _board, const std::string& _playerId, int _limit) override;
  int64_t Count(const std::string& _board) override;

  // For stores that keep the rows elsewhere and only rank here.
  void PutName(const std::string& _playerId, const std::string& _displayName);
  std::optional<BoardIndex::Best> BestOf(const std::string& _board, const std::string& _playerId) const;
  std::optional<int64_t> PositionOf(const std::string& _board, const std::string& _playerId) const;

 private:
  struct Account {
    std::string display_name;
    int64_t refresh_generation = 0;
  };
  // The first outcome of a run token, kept so that a replay can be told from a conflict.
  struct RunUse {
    int64_t value = 0;
    bool improved = false;
  };
  // The caller must already hold m_mutex, shared or exclusive; locking it again on the same thread
  // is not allowed.
  std::vector<BoardEntry> EntriesLocked(const BoardIndex& _index, int64_t _start, int64_t _count) const;

  // Guards all the maps below; mutable so that the const lookups can lock it.
  mutable std::shared_mutex m_mutex;
  std::map<std::string, BoardIndex> m_boards;
  std::unordered_map<std::string, std::string> m_customIds;  // custom id -> player id
  std::unordered_map<std::string, Account> m_accounts;
  std::unordered_map<std::string, RunUse> m_runTokens;
};

}  // namespace gecko::board
