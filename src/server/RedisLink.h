#pragma once
// Connections to the Redis that holds the shared state: a plain address, a primary found through
// Sentinel (asked again after a failure), or a Cluster (MOVED and ASK followed). Every command
// has a deadline, so a stalled Redis is an error within about a second rather than a hang.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct redisContext;
struct redisReply;

namespace gecko::server {

struct RedisOptions {
  std::string address;                 // HOST:PORT of the Redis, or of one Cluster node
  std::vector<std::string> sentinels;  // HOST:PORT each; asked for the primary of `masterName`
  std::string masterName;
  bool cluster = false;
  int timeoutMs = 1000;  // connect and each reply
  // Writes are acknowledged once this many replicas have them (WAIT); fewer is a failure.
  int replicas = 0;
  int waitMs = 500;
};

// The Cluster's slot of a key (its hash tag's, when it has one).
int RedisKeySlot(const std::string& _key);

class RedisLink {
 public:
  using ReplyPtr = std::unique_ptr<redisReply, void (*)(void*)>;
  struct Script {
    const char* source = nullptr;
    std::string sha;
  };

  // Null with `_error` set when no Redis answers.
  static std::unique_ptr<RedisLink> Open(const RedisOptions& _options, std::string& _error);
  ~RedisLink();

  // One command, sent to the node of `_slotKey` on a Cluster. Null when Redis could not be
  // reached in time, for an error reply, or (with `_write`) when too few replicas took it.
  ReplyPtr Command(const std::vector<std::string>& _args, const std::string& _slotKey = {}, bool _write = false);
  // EVALSHA, loading the script again when the server lost it (restart, fail-over, other node).
  ReplyPtr Eval(Script& _script, const std::vector<std::string>& _keys, const std::vector<std::string>& _args,
                bool _write = false);
  // The last error reply or transport failure, for logs.
  std::string LastError() const;
  bool IsCluster() const { return m_options.cluster; }
  // Whether a command found Redis unreachable or stalled within the last `_ms`.
  bool FailedWithin(int64_t _ms) const;
  const RedisOptions& Options() const { return m_options; }

 private:
  explicit RedisLink(RedisOptions _options) : m_options(std::move(_options)) {}
  std::string Primary();
  bool Resolve();
  redisContext* Acquire(const std::string& _address);
  void Release(const std::string& _address, redisContext* _ctx);
  // One attempt on one node; `_transportFailed` set when no reply came.
  ReplyPtr Send(const std::string& _address, const std::vector<std::string>& _args, bool _write, bool _asking,
                bool& _transportFailed);
  void SetError(const std::string& _text);

  RedisOptions m_options;
  mutable std::mutex m_mutex;  // guards everything below
  std::string m_primary;
  std::unordered_map<std::string, std::vector<redisContext*>> m_pool;
  std::vector<std::string> m_slots;  // Cluster: node per slot, learnt from MOVED
  std::string m_lastError;
  std::atomic<int64_t> m_failedAtMs{-1};  // steady clock
};

}  // namespace gecko::server
