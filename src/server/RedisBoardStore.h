#pragma once
// Boards in Redis, so several gecko-server processes share them: one sorted set per board
// (score -value, member "achieved_ms:player_id", so Redis' own order is the board's order),
// and every submission is one Lua script (run token check, best, rank) run atomically.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/board/BoardStore.h"

struct redisContext;
struct redisReply;

namespace gecko::server {

class RedisBoardStore : public board::BoardStore {
 public:
  // `_address` is HOST:PORT. `_prefix` keeps the keys of separate deployments (or tests) apart.
  static std::unique_ptr<RedisBoardStore> Connect(const std::string& _address, std::string& _error,
                                                  const std::string& _prefix = "gecko");
  ~RedisBoardStore() override;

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

 private:
  struct Script {
    const char* source;
    std::string sha;
  };
  using ReplyPtr = std::unique_ptr<redisReply, void (*)(void*)>;
  RedisBoardStore() = default;
  redisContext* Acquire();
  void Release(redisContext* _ctx);
  ReplyPtr Command(const std::vector<std::string>& _args);
  ReplyPtr Eval(Script& _script, const std::vector<std::string>& _keys, const std::vector<std::string>& _args);
  std::string Key(const std::string& _what) const { return "{" + m_prefix + "}:" + _what; }
  std::vector<board::BoardEntry> ParseRows(const redisReply* _reply, size_t _from, int64_t _start) const;

  std::string m_host;
  int m_port = 0;
  std::string m_prefix;
  std::mutex m_poolMutex;
  std::vector<redisContext*> m_pool;
  Script m_submit{nullptr, {}};
  Script m_range{nullptr, {}};
  Script m_around{nullptr, {}};
  Script m_account{nullptr, {}};
  Script m_rotate{nullptr, {}};
};

}  // namespace gecko::server
