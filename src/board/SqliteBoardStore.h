#pragma once
// The default store: one SQLite file (WAL, one writer, a small read pool). Ranks come from an
// in-memory index rebuilt at open, and every acknowledged write is committed first.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "board/MemoryBoardStore.h"

struct sqlite3;

namespace gecko::board {

class SqliteBoardStore : public BoardStore {
 public:
  // None (and `_error` set) when the file cannot be opened or is not a board database.
  static std::unique_ptr<SqliteBoardStore> Open(const std::string& _path, std::string& _error, int _readers = 4);
  ~SqliteBoardStore() override;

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

 private:
  SqliteBoardStore() = default;
  bool Load(std::string& _error);
  sqlite3* AcquireReader();
  void ReleaseReader(sqlite3* _db);
  std::optional<PlayerRecord> FindByCustomId(sqlite3* _db, const std::string& _customId);

  std::mutex m_writeMutex;
  sqlite3* m_writer = nullptr;
  std::mutex m_readMutex;
  std::condition_variable m_readReady;
  std::vector<sqlite3*> m_readers;
  std::vector<sqlite3*> m_allReaders;
  MemoryBoardStore m_ranks;
};

}  // namespace gecko::board
