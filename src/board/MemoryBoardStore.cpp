/*
 * Serves accounts, scores and refresh generations from maps in memory under one reader-writer
 * lock; calls that may change a map hold it exclusively, pure lookups share it. A submit passes
 * through the board's index, which decides whether the value improves, and the position is read
 * back under the same lock. Board reads take ranked keys from the index and join them with display
 * names from the accounts.
 */
#include "board/MemoryBoardStore.h"

#include <mutex>

namespace gecko::board {

std::optional<PlayerRecord> MemoryBoardStore::FindOrCreatePlayer(const std::string& _customId, bool _create,
                                                                 const std::string& _newPlayerId,
                                                                 const std::string& _displayName) {
  std::unique_lock lock(m_mutex);
  auto it = m_customIds.find(_customId);
  if (it != m_customIds.end()) return PlayerRecord{it->second, m_accounts[it->second].display_name, false};
  if (!_create) return std::nullopt;
  m_customIds.emplace(_customId, _newPlayerId);
  m_accounts[_newPlayerId] = Account{_displayName, 0};
  return PlayerRecord{_newPlayerId, _displayName, true};
}

std::optional<PlayerRecord> MemoryBoardStore::GetPlayer(const std::string& _playerId) {
  std::shared_lock lock(m_mutex);
  auto it = m_accounts.find(_playerId);
  if (it == m_accounts.end()) return std::nullopt;
  return PlayerRecord{_playerId, it->second.display_name, false};
}

std::optional<int64_t> MemoryBoardStore::RotateRefresh(const std::string& _playerId, int64_t _expected) {
  std::unique_lock lock(m_mutex);
  auto it = m_accounts.find(_playerId);
  if (it == m_accounts.end()) return std::nullopt;
  int64_t& gen = it->second.refresh_generation;
  // This test must come first, because at generation 0 the previous generation is also -1. Adding
  // 2 shuts out both older tokens: from 5 it goes to 7, and then only 7 and 6 match.
  if (_expected == -1) return gen += 2;
  if (_expected == gen) return ++gen;
  if (_expected == gen - 1) return gen;
  return std::nullopt;
}

SubmitResult MemoryBoardStore::Submit(const std::string& _board, const std::string& _playerId, int64_t _value,
                                      int64_t _achievedMs, const std::string& _runToken) {
  std::unique_lock lock(m_mutex);
  // The first submit creates the board here; the read methods use find, so asking for an unknown
  // board adds nothing.
  BoardIndex& index = m_boards[_board];
  if (!_runToken.empty()) {
    auto used = m_runTokens.find(_runToken);
    if (used != m_runTokens.end()) {
      if (used->second.value != _value) return SubmitResult{SubmitStatus::RunTokenConflict, false, -1};
      // The improved flag is the stored one, but the position is looked up now and may have moved
      // since the first answer.
      return SubmitResult{SubmitStatus::Ok, used->second.improved, index.PositionOf(_playerId).value_or(-1)};
    }
  }
  bool improved = index.Offer(_playerId, _value, _achievedMs);
  // Recorded even when the value did not improve, so the token is used up either way.
  if (!_runToken.empty()) m_runTokens[_runToken] = RunUse{_value, improved};
  return SubmitResult{SubmitStatus::Ok, improved, index.PositionOf(_playerId).value_or(-1)};
}

std::vector<BoardEntry> MemoryBoardStore::EntriesLocked(const BoardIndex& _index, int64_t _start,
                                                        int64_t _count) const {
  std::vector<BoardEntry> out;
  int64_t position = _start;
  // Range returns consecutive keys, so counting up from _start gives each row its position; a
  // start outside the board gives no rows.
  for (RankKey& key : _index.Range(_start, _count)) {
    BoardEntry e;
    e.position = position++;
    auto account = m_accounts.find(key.player_id);
    if (account != m_accounts.end()) e.display_name = account->second.display_name;
    e.value = key.value;
    e.achieved_ms = key.achieved_ms;
    // Moved out last, since the account lookup above still needs the id.
    e.player_id = std::move(key.player_id);
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<BoardEntry> MemoryBoardStore::Top(const std::string& _board, int64_t _start, int _limit) {
  std::shared_lock lock(m_mutex);
  auto it = m_boards.find(_board);
  if (it == m_boards.end()) return {};
  return EntriesLocked(it->second, _start, _limit);
}

AroundResult MemoryBoardStore::Around(const std::string& _board, const std::string& _playerId, int _limit) {
  std::shared_lock lock(m_mutex);
  AroundResult result;
  auto it = m_boards.find(_board);
  if (it == m_boards.end()) return result;
  auto position = it->second.PositionOf(_playerId);
  if (!position) return result;
  result.ranked = true;
  int64_t start = AroundWindowStart(*position, it->second.Size(), _limit);
  result.entries = EntriesLocked(it->second, start, _limit);
  return result;
}

int64_t MemoryBoardStore::Count(const std::string& _board) {
  std::shared_lock lock(m_mutex);
  auto it = m_boards.find(_board);
  return it == m_boards.end() ? 0 : it->second.Size();
}

void MemoryBoardStore::PutName(const std::string& _playerId, const std::string& _displayName) {
  std::unique_lock lock(m_mutex);
  // An unknown id gets a new account at generation 0, but no custom id leads to it.
  m_accounts[_playerId].display_name = _displayName;
}

std::optional<BoardIndex::Best> MemoryBoardStore::BestOf(const std::string& _board,
                                                         const std::string& _playerId) const {
  std::shared_lock lock(m_mutex);
  auto it = m_boards.find(_board);
  if (it == m_boards.end()) return std::nullopt;
  return it->second.BestOf(_playerId);
}

// None stands for both an unknown board and a player without a score on it.
std::optional<int64_t> MemoryBoardStore::PositionOf(const std::string& _board, const std::string& _playerId) const {
  std::shared_lock lock(m_mutex);
  auto it = m_boards.find(_board);
  if (it == m_boards.end()) return std::nullopt;
  return it->second.PositionOf(_playerId);
}

}  // namespace gecko::board
