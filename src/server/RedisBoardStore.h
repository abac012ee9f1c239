#pragma once
// Boards in Redis, so several gecko-server processes share them: one sorted set per board
// (score -value, member "achieved_ms:player_id", so Redis' own order is the board's order),
// and every submission is one Lua script (run token check, best, rank) run atomically.
// A board's keys share the hash tag of its name ("prefix:{board}:..."), so boards spread over a
// Cluster's nodes; the accounts live under "{prefix}:...".
#include <memory>
#include <string>
#include <vector>

#include "server/RedisLink.h"
#include "board/BoardStore.h"

struct redisReply;

namespace gecko::server {

class RedisBoardStore : public board::BoardStore {
 public:
  // `_prefix` keeps the keys of separate deployments (or tests) apart. Boards written by an
  // earlier version (all under "{prefix}") are moved to their own tags on a single Redis.
  static std::unique_ptr<RedisBoardStore> Connect(const RedisOptions& _options, std::string& _error,
                                                  const std::string& _prefix = "gecko");
  // `_address` is HOST:PORT.
  static std::unique_ptr<RedisBoardStore> Connect(const std::string& _address, std::string& _error,
                                                  const std::string& _prefix = "gecko");
  ~RedisBoardStore() override;

  // Every method throws board::StoreUnavailable when Redis does not answer in time.
  std::optional<board::PlayerRecord> FindOrCreatePlayer(const std::string& _customId, bool _create,
                                                        const std::string& _newPlayerId,
                                                        const std::string& _displayName) override;
  std::optional<board::PlayerRecord> GetPlayer(const std::string& _playerId) override;
  std::optional<int64_t> RotateRefresh(const std::string& _playerId, int64_t _expected) override;
  board::SubmitResult Submit(const std::string& _board, const std::string& _playerId, int64_t _value,
                             int64_t _achievedMs, const std::string& _runToken) override;
  std::vector<board::BoardEntry> Top(const std::string& _board, int64_t _start, int _limit) override;
  board::AroundResult Around(const std::string& _board, const std::string& _playerId, int _limit) override;
  int64_t Count(const std::string& _board) override;

  // The connection, for the event store and the shared rate limits.
  const std::shared_ptr<RedisLink>& Link() const { return m_link; }
  // Keys of one board and of the accounts.
  std::string BoardKey(const std::string& _board, const std::string& _what) const {
    return m_prefix + ":{" + _board + "}:" + _what;
  }
  std::string AccountKey(const std::string& _what) const { return "{" + m_prefix + "}:" + _what; }

 private:
  RedisBoardStore() = default;
  using ReplyPtr = RedisLink::ReplyPtr;
  void MigrateLegacyKeys();
  ReplyPtr Need(ReplyPtr _reply) const;
  std::vector<board::BoardEntry> Rows(const redisReply* _rows, size_t _from, int64_t _start);

  std::shared_ptr<RedisLink> m_link;
  std::string m_prefix;
  RedisLink::Script m_submit, m_around, m_account, m_rotate;
};

// SHA-1 in hex, as Redis names scripts.
std::string Sha1Hex(const std::string& _text);

}  // namespace gecko::server
